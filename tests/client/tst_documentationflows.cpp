// The documentation flows that no command word reaches, and the JSON output form of the
// documentation flows, in-process against scripted peers and the sample agent.

#include "agentfixtures.h"
#include "customfieldsadaptor.h"
#include "documentationfieldreading.h"
#include "documentationfieldwriting.h"
#include "peerrun.h"
#include "requestchecks.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace CFAdaptor;

namespace {

using Flow = CommandResult (*)();

QJsonObject coreSwitch()
{
    return documentInstance("101", "Core Switch", true, "1", "Network Devices");
}

QJsonArray coreSwitchFields(const QString &vlanPermission = QStringLiteral("READ_WRITE"))
{
    return QJsonArray{documentationField(fieldDefinition("firmware", "TEXT", "16.12.4"), coreSwitch()),
                      documentationField(fieldDefinition("vlan", "NUMERIC", 120, vlanPermission), coreSwitch())};
}

// The reply as the tool reads it and writes it again.
QString asRead(const QJsonObject &reply)
{
    return QString::fromUtf8(compactJson(CFOperation::fromJson(reply).toJson(false)));
}

// Runs `flow` against a peer that answers each request with one of `answers`; false when the
// peer did not serve it. `run` holds the messages that the flow wrote and the seconds it took.
bool runFlow(Flow flow, const QList<QByteArray> &answers, CommandResult &result, PeerRun &run)
{
    ScriptedPeer peer;
    if (!peer.start(answering(answers)))
        return false;
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    run.startSecs = QDateTime::currentSecsSinceEpoch();
    result = flow();
    run.endSecs = QDateTime::currentSecsSinceEpoch();
    if (!peer.finish())
        return false;
    const WireMessages wire = splitWireMessages(peer.received());
    run.messages = wire.objects;
    return wire.wellFormed;
}

} // namespace

Q_DECLARE_METATYPE(Flow)

class TestDocumentationFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flowsNoRowReaches_data();
    void flowsNoRowReaches();
    void flowsNoRowReachesAgainstSampleAgent();
    void jsonOutput_data();
    void jsonOutput();
};

void TestDocumentationFlows::initTestCase()
{
    qunsetenv("CORVANE_SECURE_CHAIN_TOKEN");
}

void TestDocumentationFlows::flowsNoRowReaches_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("attributeName");
    QTest::addColumn<QJsonObject>("instance");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");

    const Flow byId = [] {
        return ipcIGetByDocumentIdCF(QStringLiteral(" 101 "), QStringLiteral(" Vlan "), TextOutput);
    };
    const QJsonObject byIdRecord = documentInstance("101", "", false, "", "");
    const QJsonObject vlan = documentationField(fieldDefinition("vlan", "NUMERIC", 120), coreSwitch());
    // clang-format off
    QTest::newRow("one field by document id, names trimmed, case kept")
            << byId << "docs-getbyid" << "Vlan" << byIdRecord << documentationReply("docs-getbyid", 0, {vlan}) << 0
            << "120";
    QTest::newRow("by document id: write-only refused")
            << byId << "docs-getbyid" << "Vlan" << byIdRecord
            << documentationReply("docs-getbyid", 0, {coreSwitchFields("WRITE_ONLY").at(1), vlan}) << 1
            << "Unable to read write-only attribute";
    QTest::newRow("by document id: no documentation fields")
            << byId << "docs-getbyid" << "Vlan" << byIdRecord << replyObject("docs-getbyid", 0) << 1 << "Undefined field";
    QTest::newRow("by document id: res 2 gives its text")
            << byId << "docs-getbyid" << "Vlan" << byIdRecord
            << documentationReply("docs-getbyid", 2, {vlan}, "Unknown document id '101'") << 1
            << "Unknown document id '101'";

    const Flow allById = [] { return ipcIGetAllByIdCF(QStringLiteral(" 101\t"), TextOutput); };
    QTest::newRow("all fields by document id")
            << allById << "docs-getallbyid" << "" << byIdRecord
            << documentationReply("docs-getallbyid", 0, coreSwitchFields()) << 0 << "firmware=16.12.4\nvlan=120";
    QTest::newRow("all fields by document id: no checks")
            << allById << "docs-getallbyid" << "" << byIdRecord
            << documentationReply("docs-getallbyid", 2, coreSwitchFields("WRITE_ONLY"), "partly") << 1
            << "firmware=16.12.4\nvlan=120";

    const Flow allByName = [] {
        return ipcIGetAllByNameCF(QStringLiteral(" Network Devices "), QStringLiteral(" Core Switch "), TextOutput);
    };
    QTest::newRow("all fields by name: the template argument in the template's id alone")
            << allByName << "docs-getallbyname" << ""
            << documentInstance("", "Core Switch", false, "Network Devices", "")
            << documentationReply("docs-getallbyname", 0, coreSwitchFields()) << 0 << "firmware=16.12.4\nvlan=120";
    const Flow allByNumber = [] { return ipcIGetAllByNameCF(QStringLiteral("0"), QStringLiteral("Core Switch"), TextOutput); };
    QTest::newRow("all fields by name: any argument is the id")
            << allByNumber << "docs-getallbyname" << "" << documentInstance("", "Core Switch", false, "0", "")
            << documentationReply("docs-getallbyname", 1, {}, "Unknown documentation template '0'") << 1
            << "Unknown documentation template '0'";
    // clang-format on
}

// One request with the record of the flow's form, and the reply rendered by its own command.
void TestDocumentationFlows::flowsNoRowReaches()
{
    QFETCH(Flow, flow);
    QFETCH(QString, cmd);
    QFETCH(QString, attributeName);
    QFETCH(QJsonObject, instance);
    QFETCH(QJsonObject, reply);
    QFETCH(int, code);
    QFETCH(QString, output);

    CommandResult result;
    PeerRun run;
    QVERIFY(runFlow(flow, {compactJson(reply)}, result, run));
    QCOMPARE(result.code, code);
    QCOMPARE(result.output, output);
    QCOMPARE(run.messages.size(), 1);
    compareFreshDocumentationRequest(run.messages.at(0), cmd, QString(""), attributeName, instance, run);
}

void TestDocumentationFlows::flowsNoRowReachesAgainstSampleAgent()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", agent.socketPath().toUtf8());
    const QString coreSwitchLines = QStringLiteral(
        "firmware=16.12.4\nvlan=120\nmanaged=1\nlayer=c3a1-01\nadminpassword=Sw1tch-Admin\nchassisserial=FOC2231X0AB");

    const CommandResult byId = ipcIGetByDocumentIdCF(QStringLiteral("201"), QStringLiteral("owner"), TextOutput);
    QCOMPARE(byId.code, 0);
    QCOMPARE(byId.output, QStringLiteral("Platform team"));
    const CommandResult allById = ipcIGetAllByIdCF(QStringLiteral("101"), TextOutput);
    QCOMPARE(allById.code, 0);
    QCOMPARE(allById.output, coreSwitchLines);
    const CommandResult allByName = ipcIGetAllByNameCF(QStringLiteral("1"), QStringLiteral("Core Switch"), TextOutput);
    QCOMPARE(allByName.code, 0);
    QCOMPARE(allByName.output, coreSwitchLines);
    const CommandResult unknownId = ipcIGetByDocumentIdCF(QStringLiteral("999"), QStringLiteral("owner"), TextOutput);
    QCOMPARE(unknownId.code, 1);
    QCOMPARE(unknownId.output, QStringLiteral("Unknown document id '999'"));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestDocumentationFlows::jsonOutput_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");

    const QJsonObject owner = fieldDefinition("owner", "TEXT", "Platform team");
    const QJsonObject runbook = documentInstance("201", "Runbook", true, "2", "Server Runbook");
    const QJsonObject lookup = documentationReply("docs-getbytemplatename-internal", 0,
                                                  {documentationField(owner, runbook)}, QString(), "t");
    const QJsonObject stored = withKey(documentationReply("docs-setbytemplatename", 0,
                                                          {documentationField(withValue(owner, "Ops"), runbook)}),
                                       "fields", QJsonArray{fieldDefinition("a", "TEXT", "device value")});
    const QJsonObject refusedClear = withKey(withKey(stored, "cmd", "docs-clearbyname"), "res", 2);

    QTest::newRow("set: the stored values shown")
        << Flow([] { return ipcISetByTemplateNameCF("2", "owner", "Ops", JsonOutput); })
        << QList<QByteArray>{compactJson(lookup), compactJson(stored)} << 0 << asRead(stored);
    QTest::newRow("clear refused: the values shown, code 1")
        << Flow([] { return ipcIClearByDocumentNameCF("2", "Runbook", "owner", JsonOutput); })
        << QList<QByteArray>{compactJson(lookup), compactJson(refusedClear)} << 1 << asRead(refusedClear);
    QTest::newRow("set: the checks come first")
        << Flow([] { return ipcISetByDocumentNameCF("2", "Runbook", "owner", "x", JsonOutput); })
        << QList<QByteArray>{compactJson(
               withKey(lookup, "cdFields",
                       QJsonArray{documentationField(withKey(owner, "scriptPermission", "READ_ONLY"), runbook)}))}
        << 1 << "Unable to update read-only attribute";
    const QJsonObject value = documentationReply("docs-getbyname", 0, {documentationField(owner, runbook)});
    QTest::newRow("get: the reply as read")
        << Flow([] { return ipcIGetByDocumentNameCF("2", "Runbook", "owner", JsonOutput); })
        << QList<QByteArray>{compactJson(withKey(value, "unknownKey", 1))} << 0 << asRead(value);
    QTest::newRow("get: the checks come first")
        << Flow([] { return ipcIGetByTemplateNameCF("2", "owner", JsonOutput); })
        << QList<QByteArray>{compactJson(withKey(value, "cdFields", QJsonArray()))} << 1 << "Undefined field";
    const QJsonObject templates = withKey(replyObject("templates", 0), "templates",
                                          QJsonArray{QJsonObject{{"id", "7"}, {"name", "a=b"}}});
    QTest::newRow("templates: no filter on the JSON form")
        << Flow([] { return ipcTemplatesCF(JsonOutput, "keys"); }) << QList<QByteArray>{compactJson(templates)} << 0
        << asRead(templates);
    const QJsonObject options = withKey(value, "cmd", "docs-optionsbytemplatename");
    QTest::newRow("options: res 2 in the JSON form")
        << Flow([] { return ipcIOptionsByTemplateNameCF("2", "owner", JsonOutput); })
        << QList<QByteArray>{compactJson(withKey(options, "res", 2))} << 1 << asRead(withKey(options, "res", 2));
}

// Under JSON output every reply is written back as the tool read it, nothing blanked; the
// checks of a flow still come first.
void TestDocumentationFlows::jsonOutput()
{
    QFETCH(Flow, flow);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, code);
    QFETCH(QString, output);

    CommandResult result;
    PeerRun run;
    QVERIFY(runFlow(flow, answers, result, run));
    QCOMPARE(result.code, code);
    QCOMPARE(result.output, output);
    QCOMPARE(run.messages.size(), answers.size());
}

QTEST_GUILESS_MAIN(TestDocumentationFlows)
#include "tst_documentationflows.moc"
