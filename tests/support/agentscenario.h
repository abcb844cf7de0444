#pragma once

#include "outcomecheck.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace CFAdaptor {

// One command of a scenario with its standard input and what it must print.
struct ScenarioStep
{
    QStringList arguments;
    QByteArray input;
    ExpectedOutcome expected;
};

ScenarioStep succeeds(const QStringList &arguments, const QByteArray &standardOutput,
                      const QByteArray &input = QByteArray());
ScenarioStep fails(const QStringList &arguments, const QByteArray &standardError,
                   const QByteArray &input = QByteArray());

// Runs the steps in turn against a fresh sample agent started with `agentArguments`, which must
// then stop cleanly; a failing step names its command line.
void runScenario(const QList<ScenarioStep> &steps, const QStringList &agentArguments = QStringList());

} // namespace CFAdaptor

Q_DECLARE_METATYPE(QList<CFAdaptor::ScenarioStep>)
