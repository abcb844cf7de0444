#include "agentscenario.h"

#include "peerrun.h"
#include "sampleagent.h"

namespace CFAdaptor {

ScenarioStep succeeds(const QStringList &arguments, const QByteArray &standardOutput, const QByteArray &input)
{
    return ScenarioStep{arguments, input, success(standardOutput)};
}

ScenarioStep fails(const QStringList &arguments, const QByteArray &standardError, const QByteArray &input)
{
    return ScenarioStep{arguments, input, failure(standardError)};
}

void runScenario(const QList<ScenarioStep> &steps, const QStringList &agentArguments)
{
    SampleAgent agent;
    QVERIFY(agent.start(agentArguments));
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    for (const ScenarioStep &step : steps) {
        const CliOutcome outcome = runCli(step.arguments, step.input, environment, peerRunTimeoutMs);
        const QByteArray context = step.arguments.join(' ').toUtf8();
        QVERIFY2(outcome.standardOutput == step.expected.standardOutput, context + ": " + outcome.standardOutput);
        QVERIFY2(outcome.standardError == step.expected.standardError, context + ": " + outcome.standardError);
        QVERIFY2(outcome.exitStatus == step.expected.exitStatus, context.constData());
    }
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

} // namespace CFAdaptor
