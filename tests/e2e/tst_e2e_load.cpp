// Writers and readers in bursts against one sample agent, round after round.

#include "agentfixtures.h"
#include "heldclients.h"
#include "outcomecheck.h"
#include "sampleagent.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::HeldClient;
using CFAdaptor::runAtOnce;

namespace {

const int fieldsPerBank = 200;
const int rounds = 3;
// Time for the last client started to reach its read of standard input.
const int settleMs = 3000;
const int runTimeoutMs = 60000;

// Two banks of fields: each round writes one bank while it reads the other, which the round
// before wrote, so that every reader knows the one value it must see.
QString fieldName(int bank, int index)
{
    return QStringLiteral("load%1field%2").arg(bank).arg(index);
}

QString initialValue(int bank, int index)
{
    return QStringLiteral("initial %1.%2").arg(bank).arg(index);
}

QString writtenValue(int round, int index)
{
    return QStringLiteral("round %1 value %2").arg(round).arg(index);
}

// A data set of both banks of writable text fields, in the sample agent's form.
bool writeDataSet(const QString &path)
{
    QJsonArray fields;
    for (int bank = 0; bank < 2; ++bank) {
        for (int index = 0; index < fieldsPerBank; ++index) {
            QJsonObject field = fieldDefinition(fieldName(bank, index), "TEXT", initialValue(bank, index));
            const int serial = bank * fieldsPerBank + index;
            field.insert("attributeId", 5000 + serial);
            field.insert("valueId", 9000 + serial);
            fields.append(field);
        }
    }
    const QByteArray text = QJsonDocument(QJsonObject{{"user", "owner@example.com"}, {"fields", fields}}).toJson();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// One client of a round and what it must print.
struct LoadClient
{
    HeldClient client;
    QByteArray standardOutput;
};

LoadClient writer(int bank, int index, const QString &value)
{
    return LoadClient{{{"set", "--stdin", fieldName(bank, index)}, value.toUtf8()}, "\n"};
}

LoadClient reader(int bank, int index, const QString &value)
{
    return LoadClient{{{"get", "--stdin", fieldName(bank, index)}, QByteArray()}, value.toUtf8() + "\n"};
}

// Round `round` writes bank round % 2 and reads the other bank; the round after the last reads
// only, what the last round wrote.
QList<LoadClient> roundClients(int round)
{
    const int readBank = (round + 1) % 2;
    QList<LoadClient> clients;
    for (int index = 0; index < fieldsPerBank; ++index) {
        if (round < rounds)
            clients.append(writer(round % 2, index, writtenValue(round, index)));
        const QString expected = round == 0 ? initialValue(readBank, index) : writtenValue(round - 1, index);
        clients.append(reader(readBank, index, expected));
    }
    return clients;
}

} // namespace

class TestE2eLoad : public QObject
{
    Q_OBJECT

private slots:
    void writersBesideReaders();
};

// Each round lets 200 writers, each on its own field, and 200 readers reach the agent at once:
// every client succeeds with nothing on standard error, every write is read back in the next
// round, and the agent stays up to the end.
void TestE2eLoad::writersBesideReaders()
{
    const QTemporaryDir folder;
    const QString dataSet = folder.filePath("load-data.json");
    QVERIFY(writeDataSet(dataSet));
    SampleAgent agent;
    QVERIFY(agent.start({"--data", dataSet}));
    const QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());

    for (int round = 0; round <= rounds; ++round) {
        const QList<LoadClient> clients = roundClients(round);
        QList<HeldClient> held;
        for (const LoadClient &client : clients)
            held.append(client.client);
        const QList<CliOutcome> outcomes = runAtOnce(held, environment, settleMs, runTimeoutMs);
        int asExpected = 0;
        for (int i = 0; i < clients.size(); ++i) {
            const CliOutcome &outcome = outcomes.at(i);
            if (outcome.standardOutput == clients.at(i).standardOutput && outcome.standardError.isEmpty()
                && outcome.exitStatus == 0)
                ++asExpected;
            else
                qWarning("round %d, %s: exit status %d, output %s, error %s", round,
                         qPrintable(clients.at(i).client.arguments.join(' ')), outcome.exitStatus,
                         outcome.standardOutput.constData(), outcome.standardError.constData());
        }
        QCOMPARE(asExpected, clients.size());
        QVERIFY2(agent.isRunning(), qPrintable(QStringLiteral("the agent ended in round %1").arg(round)));
    }
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eLoad)
#include "tst_e2e_load.moc"
