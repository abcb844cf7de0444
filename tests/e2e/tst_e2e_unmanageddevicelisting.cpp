// unmanaged-get runs as the real corvane-cli against scripted peers and the sample agent.

#include "agentfixtures.h"
#include "clirunner.h"
#include "devicefixtures.h"
#include "outcomecheck.h"
#include "peerrun.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::cliEnvironment;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::ExpectedOutcome;
using CFAdaptor::failure;
using CFAdaptor::PeerRun;
using CFAdaptor::peerRunTimeoutMs;
using CFAdaptor::runAgainstPeer;
using CFAdaptor::runCli;
using CFAdaptor::success;
using CFAdaptor::withToken;

namespace {

QJsonObject listingRequest(const QJsonArray &devices, const QString &token = QString(""))
{
    QJsonObject request{{"cmd", "unmanaged-get"}, {"cmdParams", QJsonArray()}, {"res", 0}, {"secureChainToken", token}};
    if (!devices.isEmpty())
        request.insert("cfUnmanagedDevices", devices);
    return request;
}

QJsonArray filterDevice(const QString &role, const QString &relation, int id)
{
    return QJsonArray{requestFormDevice(QJsonObject{{"role", role}, {"relation", relation}, {"id", id}})};
}

// A device with custom fields of the types that the display form writes in their own way.
QJsonObject mixedDevice()
{
    return QJsonObject{{"id", 7},
                       {"name", "Rack PDU"},
                       {"role", "Power"},
                       {"relation", "Rack 4"},
                       {"assetStatus", "In use"},
                       {"purchaseDate", "2024-02-29"},
                       {"purchaseAmount", 312.75},
                       {"assignToDeviceUser", true},
                       {"customFieldValues",
                        QJsonArray{QJsonObject{{"attributeName", "Warranty"},
                                               {"attributeType", "DATE"},
                                               {"value", qint64(1709164800000)}},
                                   QJsonObject{{"attributeName", "lastaudit"},
                                               {"attributeType", "DATE_TIME"},
                                               {"value", qint64(1730817000000)}},
                                   QJsonObject{{"attributeName", ""},
                                               {"attributeId", 17},
                                               {"attributeType", "TEXT"},
                                               {"value", "\u00dcn\u00efcode"}}}}};
}

const QByteArray mixedDeviceShown("{\n"
                                  "    \"assetId\": \"\",\n"
                                  "    \"assetSerialNumber\": \"\",\n"
                                  "    \"assetStatus\": \"In use\",\n"
                                  "    \"customFieldValues\": {\n"
                                  "        \"17\": \"\xc3\x9cn\xc3\xaf"
                                  "code\",\n"
                                  "        \"lastaudit\": \"2024-11-05T14:30:00Z\",\n"
                                  "        \"warranty\": \"2024-02-29\"\n"
                                  "    },\n"
                                  "    \"endOfLifeDate\": \"\",\n"
                                  "    \"expectedLifetime\": \"\",\n"
                                  "    \"id\": 7,\n"
                                  "    \"name\": \"Rack PDU\",\n"
                                  "    \"purchaseAmount\": 312.75,\n"
                                  "    \"purchaseDate\": \"2024-02-29\",\n"
                                  "    \"relation\": \"Rack 4\",\n"
                                  "    \"role\": \"Power\",\n"
                                  "    \"warrantyEndDate\": \"\",\n"
                                  "    \"warrantyStartDate\": \"\"\n"
                                  "}\n");

// A device with an impossible date and an amount above the cap.
QJsonObject oddDevice()
{
    return QJsonObject{{"id", -3},
                       {"name", "Spare"},
                       {"purchaseDate", "2024-02-30"},
                       {"purchaseAmount", 2e15},
                       {"futureKey", "dropped"}};
}

const QByteArray oddDeviceInArray("    {\n"
                                  "        \"assetId\": \"\",\n"
                                  "        \"assetSerialNumber\": \"\",\n"
                                  "        \"assetStatus\": \"\",\n"
                                  "        \"endOfLifeDate\": \"\",\n"
                                  "        \"expectedLifetime\": \"\",\n"
                                  "        \"id\": -3,\n"
                                  "        \"name\": \"Spare\",\n"
                                  "        \"purchaseAmount\": 1000000000000000,\n"
                                  "        \"purchaseDate\": \"\",\n"
                                  "        \"relation\": \"\",\n"
                                  "        \"role\": \"\",\n"
                                  "        \"warrantyEndDate\": \"\",\n"
                                  "        \"warrantyStartDate\": \"\"\n"
                                  "    }\n");

// The sample agent's devices in the display form.
QJsonObject sampleDisplay(int id)
{
    const QJsonObject empty{{"assetId", ""},       {"assetSerialNumber", ""}, {"assetStatus", ""},
                            {"endOfLifeDate", ""}, {"expectedLifetime", ""},  {"purchaseAmount", 0},
                            {"purchaseDate", ""},  {"warrantyEndDate", ""},   {"warrantyStartDate", ""}};
    QJsonObject device = empty;
    const auto set = [&](const QJsonObject &members) {
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            device.insert(it.key(), it.value());
    };
    switch (id) {
    case 1:
        set({{"id", 1},
             {"name", "Conference Room Display"},
             {"role", "Display"},
             {"relation", "Meeting Room 2"},
             {"assetId", "DSP-0007"},
             {"assetStatus", "In use"},
             {"assetSerialNumber", "LG55-88213"},
             {"expectedLifetime", "5 years"},
             {"purchaseDate", "2023-02-14"},
             {"warrantyStartDate", "2023-02-14"},
             {"warrantyEndDate", "2026-02-13"},
             {"endOfLifeDate", "2028-02-14"},
             {"purchaseAmount", 1299},
             {"customFieldValues", QJsonObject{{"assetowner", "Facilities"}}}});
        break;
    case 2:
        set({{"id", 2},
             {"name", "Lab Printer"},
             {"role", "Printer"},
             {"relation", "Lab 1"},
             {"assetStatus", "Maintenance"},
             {"assetSerialNumber", "HP-M479-5521"},
             {"expectedLifetime", "4 years"},
             {"purchaseDate", "2022-06-01"},
             {"purchaseAmount", 649.5}});
        break;
    default:
        set({{"id", 3},
             {"name", "Spare Laptop"},
             {"role", "Laptop"},
             {"relation", "IT Storage"},
             {"assetStatus", "Inventory"},
             {"expectedLifetime", "3 years"}});
        break;
    }
    return device;
}

// What unmanaged-get prints for the sample agent's devices `ids`: the indented text, then the
// line break that ends every output.
QByteArray shownSampleDevices(const QList<int> &ids)
{
    if (ids.isEmpty())
        return "\n";
    if (ids.size() == 1)
        return QJsonDocument(sampleDisplay(ids.first())).toJson(QJsonDocument::Indented) + "\n";
    QJsonArray devices;
    for (int id : ids)
        devices.append(sampleDisplay(id));
    return QJsonDocument(devices).toJson(QJsonDocument::Indented) + "\n";
}

} // namespace

class TestE2eUnmanagedDeviceListing : public QObject
{
    Q_OBJECT

private slots:
    void filterWords_data();
    void filterWords();
    void wordCount_data();
    void wordCount();
    void displayShapes_data();
    void displayShapes();
    void failedReplies_data();
    void failedReplies();
    void connectFailure();
    void againstSampleAgent_data();
    void againstSampleAgent();
};

void TestE2eUnmanagedDeviceListing::filterWords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonArray>("devices");

    const QString noToken("");
    QTest::newRow("no filter word: no device") << QStringList{"unmanaged-get"} << noToken << QJsonArray();
    QTest::newRow("role") << QStringList{"unmanaged-get", "--role=Printer"} << noToken
                          << filterDevice("Printer", "", 0);
    QTest::newRow("relation and id") << QStringList{"unmanaged-get", "--relation=Lab 1", "--id=12"} << noToken
                                     << filterDevice("", "Lab 1", 12);
    QTest::newRow("blanks around the texts trimmed")
        << QStringList{"unmanaged-get", "--role= \tPrinter  ", "--relation=  Lab 1 "} << noToken
        << filterDevice("Printer", "Lab 1", 0);
    QTest::newRow("double quotes removed") << QStringList{"unmanaged-get", "--relation=\"Lab \"1\"", "--role=\"\"a\""}
                                           << noToken << filterDevice("a", "Lab 1", 0);
    QTest::newRow("a role of blanks alone: a filter device, its role empty")
        << QStringList{"unmanaged-get", "--role=\" \""} << noToken << filterDevice("", "", 0);
    QTest::newRow("an id that is no number: id 0")
        << QStringList{"unmanaged-get", "--id=abc"} << noToken << filterDevice("", "", 0);
    QTest::newRow("an id beyond 32 bits: its low 32 bits")
        << QStringList{"unmanaged-get", "--id=4294967298"} << noToken << filterDevice("", "", 2);
    QTest::newRow("an id whose low 32 bits are negative")
        << QStringList{"unmanaged-get", "--id=2147483648"} << noToken << filterDevice("", "", -2147483647 - 1);
    QTest::newRow("an id in quotes") << QStringList{"unmanaged-get", "--id=\"7\""} << noToken
                                     << filterDevice("", "", 7);
    QTest::newRow("capital prefix alone: no device")
        << QStringList{"unmanaged-get", "--ROLE=Printer"} << noToken << QJsonArray();
    QTest::newRow("capital prefix ignored beside another")
        << QStringList{"unmanaged-get", "--Relation=Lab 1", "--id=3"} << noToken << filterDevice("", "", 3);
    QTest::newRow("a later word replaces an earlier one")
        << QStringList{"unmanaged-get", "--role=Printer", "--role=Laptop"} << noToken << filterDevice("Laptop", "", 0);
    QTest::newRow("texts all empty: no device")
        << QStringList{"unmanaged-get", "--role=", "--id=\"\""} << noToken << QJsonArray();
    QTest::newRow("other words ignored") << QStringList{"unmanaged-get", "printers", "--relation=Lab"} << noToken
                                         << filterDevice("", "Lab", 0);
    QTest::newRow("the environment's token")
        << QStringList{"unmanaged-get", "--id=1"} << "chain-\u00e9" << filterDevice("", "", 1);
}

// One listing request: no device, or one filter device in the request form.
void TestE2eUnmanagedDeviceListing::filterWords()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, token);
    QFETCH(QJsonArray, devices);

    PeerRun run;
    QVERIFY(runAgainstPeer(arguments, answering({deviceReply("unmanaged-get", 0)}), run, QByteArray(),
                           token.isEmpty() ? QProcessEnvironment() : withToken(token)));
    compareOutcome(run.outcome, "\n", "", 0);
    QCOMPARE(run.messages, (QList<QJsonObject>{listingRequest(devices, token)}));
}

void TestE2eUnmanagedDeviceListing::wordCount_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("three filter words") << QStringList{"unmanaged-get", "--role=a", "--relation=b", "--id=1"}
                                        << QByteArray("Wrong params count: 4 / unmanaged-get --role=a --relation=b "
                                                      "--id=1\n");
    QTest::newRow("four words of any kind") << QStringList{"unmanaged-get", "a", "", "b  c", "d"}
                                            << QByteArray("Wrong params count: 5 / unmanaged-get a  b  c d\n");
    QTest::newRow("the standard-input modifier counts") << QStringList{"unmanaged-get", "--stdin", "--id=1", "x"}
                                                        << QByteArray("Wrong params count: 4 / unmanaged-get --stdin "
                                                                      "--id=1 x\n");
}

// More than three words, the command word included, are refused before anything connects.
void TestE2eUnmanagedDeviceListing::wordCount()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer server;
    QVERIFY(server.listen(folder.filePath(QStringLiteral("agent.sock"))));
    const CliOutcome outcome = runCli(arguments, "{}", cliEnvironmentFor(server.fullServerName()), peerRunTimeoutMs);
    compareOutcome(outcome, "", message, 1);
    QVERIFY(!server.waitForNewConnection(0));
}

void TestE2eUnmanagedDeviceListing::displayShapes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("standardOutput");

    QTest::newRow("no device: an empty line") << deviceReply("unmanaged-get", 0) << QByteArray("\n");
    QTest::newRow("devices given as an object: none")
        << compactJson(withKey(replyObject("unmanaged-get", 0), "cfUnmanagedDevices", mixedDevice()))
        << QByteArray("\n");
    QTest::newRow("one device: the object alone")
        << deviceReply("unmanaged-get", 0, {mixedDevice()}) << mixedDeviceShown + "\n";
    QByteArray mixedInArray;
    for (const QByteArray &line : mixedDeviceShown.split('\n')) {
        if (!line.isEmpty())
            mixedInArray += "    " + line + "\n";
    }
    mixedInArray.chop(1);
    QTest::newRow("two devices: an array in reply order")
        << deviceReply("unmanaged-get", 0, {mixedDevice(), oddDevice()})
        << "[\n" + mixedInArray + ",\n" + oddDeviceInArray + "]\n\n";
    QTest::newRow("rendered whatever command the reply names")
        << deviceReply("templates", 0, {oddDevice(), oddDevice(), oddDevice()})
        << "[\n" + oddDeviceInArray.left(oddDeviceInArray.size() - 1) + ",\n"
            + oddDeviceInArray.left(oddDeviceInArray.size() - 1) + ",\n" + oddDeviceInArray + "]\n\n";
}

// The reply's devices in the display form, indented by four blanks; the indented text ends with
// its own line break before the one that ends the output.
void TestE2eUnmanagedDeviceListing::displayShapes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, standardOutput);

    PeerRun run;
    QVERIFY(runAgainstPeer({"unmanaged-get"}, answering({reply}), run));
    compareOutcome(run.outcome, standardOutput, "", 0);
    QCOMPARE(commandsOf(run.messages), QStringList{"unmanaged-get"});
}

void TestE2eUnmanagedDeviceListing::failedReplies_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("standardError");

    const QString read = ScriptedPeer::read();
    const QByteArray unfilled("Unable to fill operation type\n");
    QTest::newRow("res 1: the error text alone")
        << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 1, {mixedDevice()}, "No access"))}
        << QByteArray("No access\n");
    QTest::newRow("res 2 without a text: an empty line")
        << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 2, {mixedDevice()}))} << QByteArray("\n");
    QTest::newRow("no command") << QStringList{read,
                                               ScriptedPeer::send(compactJson(withKey(replyObject("unmanaged-get", 0),
                                                                                      "cmd", QJsonValue::Undefined)))}
                                << unfilled;
    QTest::newRow("closed without a reply") << QStringList{read, ScriptedPeer::close()} << unfilled;
    QTest::newRow("half a reply, then closed")
        << QStringList{read, ScriptedPeer::send(deviceReply("unmanaged-get", 0, {mixedDevice()}).left(30)),
                       ScriptedPeer::close()}
        << unfilled;
}

// A reply with a non-zero res prints its error text alone on standard error, with status 1.
void TestE2eUnmanagedDeviceListing::failedReplies()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, standardError);

    PeerRun run;
    QVERIFY(runAgainstPeer({"unmanaged-get", "--id=7"}, steps, run));
    compareOutcome(run.outcome, "", standardError, 1);
    QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
}

void TestE2eUnmanagedDeviceListing::connectFailure()
{
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    compareOutcome(runCli({"unmanaged-get", "--role=x"}, QByteArray(), cliEnvironmentFor(missingSocketPath()),
                          peerRunTimeoutMs),
                   "", missingSocketMessage(), 1);
}

void TestE2eUnmanagedDeviceListing::againstSampleAgent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("every device") << QStringList{"unmanaged-get"} << QList<int>{1, 2, 3};
    QTest::newRow("by id") << QStringList{"unmanaged-get", "--id=3"} << QList<int>{3};
    QTest::newRow("by role in another letter case") << QStringList{"unmanaged-get", "--role= printer"} << QList<int>{2};
    QTest::newRow("by relation and id") << QStringList{"unmanaged-get", "--relation=\"Meeting Room 2\"", "--id=1"}
                                        << QList<int>{1};
    QTest::newRow("relation and id of different devices")
        << QStringList{"unmanaged-get", "--relation=Lab 1", "--id=1"} << QList<int>{};
    QTest::newRow("unknown id") << QStringList{"unmanaged-get", "--id=99"} << QList<int>{};
}

void TestE2eUnmanagedDeviceListing::againstSampleAgent()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, ids);

    SampleAgent agent;
    QVERIFY(agent.start());
    compareOutcome(runCli(arguments, QByteArray(), cliEnvironmentFor(agent.socketPath()), peerRunTimeoutMs),
                   shownSampleDevices(ids), "", 0);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

QTEST_GUILESS_MAIN(TestE2eUnmanagedDeviceListing)
#include "tst_e2e_unmanageddevicelisting.moc"
