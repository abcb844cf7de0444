#pragma once

#include "clirunner.h"

#include <QtTest>

namespace CFAdaptor {

// What the tool printed on each stream, byte for byte, and its exit status.
inline void compareOutcome(const CliOutcome &outcome, const QByteArray &standardOutput, const QByteArray &standardError,
                           int exitStatus)
{
    QCOMPARE(outcome.standardOutput, standardOutput);
    QCOMPARE(outcome.standardError, standardError);
    QCOMPARE(outcome.exitStatus, exitStatus);
}

// What a run must print and return, for test tables.
struct ExpectedOutcome
{
    QByteArray standardOutput;
    QByteArray standardError;
    int exitStatus;
};

inline ExpectedOutcome success(const QByteArray &standardOutput)
{
    return ExpectedOutcome{standardOutput, QByteArray(), 0};
}

inline ExpectedOutcome failure(const QByteArray &standardError)
{
    return ExpectedOutcome{QByteArray(), standardError, 1};
}

inline void compareOutcome(const CliOutcome &outcome, const ExpectedOutcome &expected)
{
    compareOutcome(outcome, expected.standardOutput, expected.standardError, expected.exitStatus);
}

} // namespace CFAdaptor

Q_DECLARE_METATYPE(CFAdaptor::ExpectedOutcome)
