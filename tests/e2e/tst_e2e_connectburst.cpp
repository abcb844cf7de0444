// Many clients connecting to the sample agent at the same moment.

#include "heldclients.h"
#include "sampleagent.h"

#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::HeldClient;
using CFAdaptor::runAtOnce;

namespace {

const int clients = 200;
// Time for the last client started to reach its read of standard input.
const int settleMs = 2000;
const int runTimeoutMs = 60000;

} // namespace

class TestE2eConnectBurst : public QObject
{
    Q_OBJECT

private slots:
    void everyClientOfABurstIsServed();
};

// Each client waits on its standard input before it connects, so that closing the inputs
// one after the other lets all of them connect at once.
void TestE2eConnectBurst::everyClientOfABurstIsServed()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    QList<HeldClient> burst;
    for (int i = 0; i < clients; ++i)
        burst.append(HeldClient{{"get", "--stdin", "assetowner"}, QByteArray()});
    const QList<CliOutcome> outcomes = runAtOnce(burst, cliEnvironmentFor(agent.socketPath()), settleMs, runTimeoutMs);

    int served = 0;
    for (int i = 0; i < clients; ++i) {
        const CliOutcome &outcome = outcomes.at(i);
        const bool ok = outcome.standardOutput == "Jane Doe\n" && outcome.standardError.isEmpty()
            && outcome.exitStatus == 0;
        if (ok)
            ++served;
        else
            qWarning("client %d: exit status %d, error %s", i, outcome.exitStatus, outcome.standardError.constData());
    }
    QCOMPARE(served, clients);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eConnectBurst)
#include "tst_e2e_connectburst.moc"
