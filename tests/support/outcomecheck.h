#pragma once

#include "clirunner.h"

#include <QtTest>

namespace CFAdaptor {

// What the tool printed on each stream, byte for byte, and its exit status.
inline void compareOutcome(const CliOutcome &outcome, const QByteArray &standardOutput,
                           const QByteArray &standardError, int exitStatus)
{
    QCOMPARE(outcome.standardOutput, standardOutput);
    QCOMPARE(outcome.standardError, standardError);
    QCOMPARE(outcome.exitStatus, exitStatus);
}

} // namespace CFAdaptor
