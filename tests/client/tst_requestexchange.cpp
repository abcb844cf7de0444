// The shape shared by every flow (connect step, exchange, result rendering), and the reading
// flows that no command word reaches, in-process against scripted peers and the sample agent.

#include "devicefieldreading.h"
#include "requestexchange.h"
#include "sampleagent.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QtTest>

using namespace CFAdaptor;

namespace {

// Each record carries the token "t", so an expected JSON text has to include it, as the
// unknown-command row of rendering_data does.
CFOperation message(CFOperation::OperationType cmd, int res, const QString &errorText = QString())
{
    CFOperation operation;
    operation.cmd = cmd;
    operation.res = res;
    operation.errorText = errorText;
    operation.secureChainToken = QStringLiteral("t");
    return operation;
}

} // namespace

// QTest::addColumn and QFETCH pass values through QVariant, which needs the type declared. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CFAdaptor::CFOperation)

class TestRequestExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectStepFailure();
    void twoExchangesOnOneConnection();
    void rendering_data();
    void rendering();
    void requestAndRenderHasNoChecks();
    void getAllWithFilter_data();
    void getAllWithFilter();
    void infoShowsEveryProperty();
    void getChecksComeFirstInJsonOutput();
    void getInJsonOutput();
};

// Runs once before the first test, so that a token inherited from the calling shell cannot get
// into the requests the flows build.
void TestRequestExchange::initTestCase()
{
    qunsetenv("CORVANE_SECURE_CHAIN_TOKEN");
}

void TestRequestExchange::connectStepFailure()
{
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", missingSocketPath().toUtf8());
    QLocalSocket socket;
    const CommandResult result = connectToAgent(socket);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.output,
             QStringLiteral("Unable to establish IPC to the agent: QLocalSocket::connectToServer: Invalid name"));
    const CommandResult viaFlow = ipcInfo(QStringLiteral("x"), TextOutput);
    QCOMPARE(viaFlow.code, 1);
    QCOMPARE(viaFlow.output, result.output);
}

// A second request leaves only after the first reply is complete, on the same connection.
void TestRequestExchange::twoExchangesOnOneConnection()
{
    const QByteArray firstReply = compactJson({{"cmd", "getinternal"}, {"res", 0}, {"secureChainToken", "from-agent"}});
    const QByteArray secondReply = compactJson({{"cmd", "set"}, {"res", 0}});
    ScriptedPeer peer;
    QVERIFY(
        peer.start({ScriptedPeer::read(), ScriptedPeer::send(firstReply.left(10)), ScriptedPeer::pause(200),
                    ScriptedPeer::send(firstReply.mid(10)), ScriptedPeer::read(), ScriptedPeer::send(secondReply)}));
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());

    QLocalSocket socket;
    QCOMPARE(connectToAgent(socket).code, 0);
    const CFOperation lookup = message(CFOperation::GetInternal, 0);
    CFOperation reply = exchange(socket, lookup);
    QCOMPARE(reply.cmd, CFOperation::GetInternal);
    QCOMPARE(reply.secureChainToken, QStringLiteral("from-agent"));
    reply.cmd = CFOperation::Set;
    const CFOperation second = exchange(socket, reply);
    QCOMPARE(second.cmd, CFOperation::Set);
    QCOMPARE(second.res, 0);
    socket.abort();
    QVERIFY(peer.finish());
    QCOMPARE(peer.received(), compactJson(lookup.toJson(false)) + compactJson(reply.toJson(false)));
}

void TestRequestExchange::rendering_data()
{
    QTest::addColumn<CFOperation>("reply");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");

    CFOperation templates = message(CFOperation::Templates, 0);
    templates.templates = {CDTemplate{"1", "Alpha"}, CDTemplate{"2", "Beta"}};
    CFOperation failedTemplates = templates;
    failedTemplates.res = 2;
    failedTemplates.errorText = QStringLiteral("partly");

    QTest::newRow("text") << templates << int(TextOutput) << QString() << 0 << "1=Alpha\n2=Beta";
    QTest::newRow("text, keys") << templates << int(TextOutput) << "keys" << 0 << "1\n2";
    QTest::newRow("text, values") << templates << int(TextOutput) << "values" << 0 << "Alpha\nBeta";
    QTest::newRow("any other format is text") << templates << 7 << QString() << 0 << "1=Alpha\n2=Beta";
    QTest::newRow("res 1 shows its text")
        << message(CFOperation::Templates, 1, " no access ") << int(TextOutput) << QString() << 1 << " no access ";
    QTest::newRow("res 2 renders like success, code 1")
        << failedTemplates << int(TextOutput) << QString() << 1 << "1=Alpha\n2=Beta";
    QTest::newRow("json") << templates << int(JsonOutput) << "keys" << 0
                          << QString::fromUtf8(compactJson(templates.toJson(false)));
    QTest::newRow("json of a failure") << failedTemplates << int(JsonOutput) << QString() << 1
                                       << QString::fromUtf8(compactJson(failedTemplates.toJson(false)));
    // The code follows the record's res; the written form says res 1.
    QTest::newRow("json of an unknown command")
        << message(CFOperation::Undefined, 0) << int(JsonOutput) << QString() << 0
        << QString::fromUtf8(compactJson({{"cmd", "undefined"},
                                          {"cmdParams", QJsonArray()},
                                          {"res", 1},
                                          {"errorText", "Unable to fill operation type"},
                                          {"secureChainToken", "t"}}));
}

void TestRequestExchange::rendering()
{
    QFETCH(CFOperation, reply);
    QFETCH(int, format);
    QFETCH(QString, filter);
    QFETCH(int, code);
    QFETCH(QString, output);

    // Works on a record built in memory, so these rows need neither a socket nor a peer.
    const CommandResult result = renderResult(reply, static_cast<OutFormat>(format), filter);
    QCOMPARE(result.code, code);
    QCOMPARE(result.output, output);
}

void TestRequestExchange::requestAndRenderHasNoChecks()
{
    const QByteArray reply = compactJson(
        {{"cmd", "options"},
         {"res", 0},
         {"fields",
          QJsonArray{QJsonObject{{"scriptPermission", "WRITE_ONLY"},
                                 {"valueOptions", QJsonArray{QJsonObject{{"uid", "u"}, {"name", "n"}}}}}}}});
    ScriptedPeer peer;
    QVERIFY(peer.start({ScriptedPeer::read(), ScriptedPeer::send(reply)}));
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const CommandResult result = requestAndRender(message(CFOperation::Options, 0), TextOutput);
    QVERIFY(peer.finish());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.output, QStringLiteral("u=n"));
}

// The three rows view the same fields as whole lines, names or values: "rackunits=4" becomes
// "rackunits" or "4". Only the first three lines and the last are fixed, so fields in between can
// change without touching the table.
void TestRequestExchange::getAllWithFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("firstLines");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("whole lines") << QString() << QStringList{"assetowner=Jane Doe", "backupenabled=1", "rackunits=4"}
                                 << "organizationcode=NWT-EU";
    QTest::newRow("keys") << "keys" << QStringList{"assetowner", "backupenabled", "rackunits"} << "organizationcode";
    QTest::newRow("values") << "values" << QStringList{"Jane Doe", "1", "4"} << "NWT-EU";
}

void TestRequestExchange::getAllWithFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, firstLines);
    QFETCH(QString, lastLine);

    SampleAgent agent;
    QVERIFY(agent.start());
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", agent.socketPath().toUtf8());
    const CommandResult result = ipcGetAll(TextOutput, filter);
    QCOMPARE(result.code, 0);
    const QStringList lines = result.output.split('\n');
    QCOMPARE(lines.mid(0, 3), firstLines);
    QCOMPARE(lines.last(), lastLine);
    QCOMPARE(agent.requests().value(0).value("cmd").toString(), QStringLiteral("getall"));
    QCOMPARE(agent.requests().value(0).value("fields"), QJsonValue(QJsonValue::Undefined));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestRequestExchange::infoShowsEveryProperty()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", agent.socketPath().toUtf8());
    const CommandResult result = ipcInfo(QStringLiteral(" Environment "), TextOutput);
    QCOMPARE(result.code, 0);
    QCOMPARE(result.output,
             QStringLiteral("Attribute Id: 1017\n"
                            "Attribute Name: environment\n"
                            "Attribute Scope: GLOBAL\n"
                            "Attribute Type: dropdown\n"
                            "Entity Type: NODE\n"
                            "Script Permission: READ_WRITE\n"
                            "ValueByType: b7e0c1d2-0001\n"
                            "ValueRaw: b7e0c1d2-0001\n"
                            "Value Id: 6017\n"
                            "Advanced Settings: {}\n"
                            "Value Options: b7e0c1d2-0001=Production; b7e0c1d2-0002=Staging; "
                            "b7e0c1d2-0003=Development\n"
                            "Value Update Time: 1733900000"));
    const QJsonObject request = agent.requests().value(0);
    QCOMPARE(request.value("cmd").toString(), QStringLiteral("info"));
    QCOMPARE(request.value("fields").toArray().at(0).toObject().value("attributeName").toString(),
             QStringLiteral("Environment"));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestRequestExchange::getChecksComeFirstInJsonOutput()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", agent.socketPath().toUtf8());
    const CommandResult writeOnly = ipcGetCF(QStringLiteral("enrolmentsecret"), JsonOutput);
    QCOMPARE(writeOnly.code, 1);
    QCOMPARE(writeOnly.output, QStringLiteral("Unable to read write-only attribute"));
    const CommandResult unknown = ipcGetCF(QStringLiteral("nosuch"), JsonOutput);
    QCOMPARE(unknown.code, 1);
    QCOMPARE(unknown.output, QStringLiteral("Unknown custom field 'nosuch'"));
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// The JSON output is the reply as the tool read it: keys it does not read are gone.
void TestRequestExchange::getInJsonOutput()
{
    const QJsonObject field{
        {"attributeName", "a"}, {"attributeType", "TEXT"}, {"value", "v"}, {"updateTime", 5}, {"unknownKey", true}};
    const QByteArray reply = compactJson({{"cmd", "get"}, {"res", 0}, {"fields", QJsonArray{field}}, {"extra", 1}});
    ScriptedPeer peer;
    QVERIFY(peer.start({ScriptedPeer::read(), ScriptedPeer::send(reply)}));
    const ScopedEnvironment variable("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const CommandResult result = ipcGetCF(QStringLiteral("a"), JsonOutput);
    QVERIFY(peer.finish());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.output,
             QString::fromUtf8(
                 compactJson(CFOperation::fromJson(QJsonDocument::fromJson(reply).object()).toJson(false))));
    QVERIFY(!result.output.contains(QLatin1String("unknownKey")));
    QVERIFY(!result.output.contains(QLatin1String("extra")));
    QVERIFY(result.output.contains(QLatin1String("\"value\":\"v\"")));
}

// Creates a QCoreApplication without a GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRequestExchange)
#include "tst_requestexchange.moc"
