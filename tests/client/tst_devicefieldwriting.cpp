// The pre-write check and the computed-value lookup on a caller's connection, and the JSON
// output form of set and clear, against scripted peers.

#include "agentfixtures.h"
#include "devicefieldwriting.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QLocalSocket>
#include <QtTest>

using namespace CFAdaptor;

namespace {

const QString token = QStringLiteral("t");

QByteArray reply(const QString &cmd, int res, const QJsonArray &fields = QJsonArray(),
                 const QString &errorText = QString())
{
    return replyBytes(cmd, res, fields, errorText, token);
}

} // namespace

class TestDeviceFieldWriting : public QObject
{
    Q_OBJECT

private slots:
    void checkRewritesCallersRecord();
    void checkRefusalLeavesRecordAndConnection_data();
    void checkRefusalLeavesRecordAndConnection();
    void computeFieldLeavesPlainValues_data();
    void computeFieldLeavesPlainValues();
    void computeFieldRewritesValue();
    void jsonOutput_data();
    void jsonOutput();
};

// The caller's record travels in the lookup as it is, comes back as the agent's definition with
// the validated value, and the connection stays open for the caller's next check.
void TestDeviceFieldWriting::checkRewritesCallersRecord()
{
    const QJsonObject rack = fieldDefinition("rackunits", "NUMERIC", 4);
    const QJsonObject owner = fieldDefinition("assetowner", "TEXT", "Jane");
    ScriptedPeer peer;
    QVERIFY(peer.start(answering({reply("getinternal", 0, {rack}), reply("getinternal", 0, {owner}),
                                  reply("get", 0, {fieldDefinition("serialnumber", "TEXT", "SN-1")})})));
    QLocalSocket socket;
    socket.connectToServer(peer.socketPath());
    QVERIFY(socket.waitForConnected(1000));

    CFAttribute first = CFAttribute::fromJson(
        QJsonObject{{"attributeName", "RackUnits"}, {"value", "7"}, {"attributeId", 55}, {"updateTime", 12}});
    const QJsonObject firstAsPassed = first.toJson();
    QCOMPARE(ipcCheckCF(socket, first, QStringLiteral(" +12 ")).code, 0);
    QCOMPARE(first.toJson(), withValue(rack, 12));

    CFAttribute second;
    second.attributeName = QStringLiteral("assetowner");
    const QJsonObject secondAsPassed = second.toJson();
    const CommandResult result = ipcCheckCF(socket, second, QStringLiteral("__serialnumber__"));
    QCOMPARE(result.code, 0);
    QCOMPARE(result.output, QString());
    QCOMPARE(second.toJson(), withValue(owner, "SN-1"));
    QVERIFY(socket.state() == QLocalSocket::ConnectedState);
    socket.disconnectFromServer();

    QVERIFY(peer.finish());
    const WireMessages wire = splitWireMessages(peer.received());
    QVERIFY(wire.wellFormed);
    QCOMPARE(commandsOf(wire.objects), (QStringList{"getinternal", "getinternal", "get"}));
    QCOMPARE(wire.objects.at(0).value("fields").toArray(), QJsonArray{firstAsPassed});
    QCOMPARE(wire.objects.at(1).value("fields").toArray(), QJsonArray{secondAsPassed});
}

void TestDeviceFieldWriting::checkRefusalLeavesRecordAndConnection_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("recordChanged");

    QTest::newRow("lookup refused") << "x" << QList<QByteArray>{reply("getinternal", 1, {}, "No such field")}
                                    << "No such field" << false;
    QTest::newRow("read-only") << "x"
                               << QList<QByteArray>{reply("getinternal", 0,
                                                          {fieldDefinition("f", "TEXT", "", "READ_ONLY")})}
                               << "Unable to update read-only attribute" << false;
    QTest::newRow("computed field write-only")
        << "__secret__"
        << QList<QByteArray>{reply("getinternal", 0, {fieldDefinition("f", "TEXT")}),
                             reply("get", 0, {fieldDefinition("secret", "TEXT", "", "WRITE_ONLY")})}
        << "Unable to get write-only compute field" << false;
    QTest::newRow("value refused") << "many"
                                   << QList<QByteArray>{reply("getinternal", 0, {fieldDefinition("f", "NUMERIC")})}
                                   << "Wrong value format for field 'f': Value should be Integer between -2147483648 "
                                      "and 2147483647"
                                   << true;
}

// A refusal before the definition is copied leaves the caller's record as it was; every refusal
// leaves the connection open and sends nothing more.
void TestDeviceFieldWriting::checkRefusalLeavesRecordAndConnection()
{
    QFETCH(QString, value);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QString, message);
    QFETCH(bool, recordChanged);

    ScriptedPeer peer;
    QVERIFY(peer.start(answering(answers)));
    QLocalSocket socket;
    socket.connectToServer(peer.socketPath());
    QVERIFY(socket.waitForConnected(1000));

    CFAttribute target;
    target.attributeName = QStringLiteral("f");
    const QJsonObject asPassed = target.toJson();
    const CommandResult result = ipcCheckCF(socket, target, value);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.output, message);
    QCOMPARE(target.toJson() != asPassed, recordChanged);
    QVERIFY(socket.state() == QLocalSocket::ConnectedState);
    socket.disconnectFromServer();
    QVERIFY(peer.finish());
    QCOMPARE(splitWireMessages(peer.received()).objects.size(), answers.size());
}

void TestDeviceFieldWriting::computeFieldLeavesPlainValues_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "plain";
    QTest::newRow("empty") << "";
    QTest::newRow("one underscore") << "_";
    // The marks have to stand at both ends for a value to count as computed; one pair alone leaves
    // it plain.
    QTest::newRow("opening marks only") << "__name";
    QTest::newRow("closing marks only") << "name__";
    QTest::newRow("blank before") << " __name__";
    // A pattern ending in $ would also match before a final newline, so this row holds the check
    // to the real end of the text. The blank in the row above is likewise not trimmed away.
    QTest::newRow("newline after") << "__name__\n";
}

// A value that is not computed is left as it is and nothing is sent.
void TestDeviceFieldWriting::computeFieldLeavesPlainValues()
{
    QFETCH(QString, value);

    ScriptedPeer peer;
    QVERIFY(peer.start({}));
    QLocalSocket socket;
    socket.connectToServer(peer.socketPath());
    QVERIFY(socket.waitForConnected(1000));
    QString attributeValue = value;
    // Starts as the wrong answer, so the test fails if the call leaves the flag alone.
    bool isComputed = true;
    const CommandResult result = ipcGetComputeField(socket, attributeValue, isComputed);
    QCOMPARE(result.code, 0);
    QCOMPARE(result.output, QString());
    QCOMPARE(isComputed, false);
    QCOMPARE(attributeValue, value);
    socket.disconnectFromServer();
    QVERIFY(peer.finish());
    QCOMPARE(peer.received(), QByteArray());
}

// The caller's text loses its marks even when the lookup fails, and takes the value text on success.
void TestDeviceFieldWriting::computeFieldRewritesValue()
{
    ScriptedPeer peer;
    QVERIFY(peer.start(
        answering({reply("get", 1, {}, "Unknown"), reply("get", 0, {fieldDefinition("d", "DATE", 86400000)})})));
    QLocalSocket socket;
    socket.connectToServer(peer.socketPath());
    QVERIFY(socket.waitForConnected(1000));

    QString attributeValue = QStringLiteral("__No__Such__");
    bool isComputed = true;
    CommandResult result = ipcGetComputeField(socket, attributeValue, isComputed);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.output, QStringLiteral("Unknown"));
    QCOMPARE(isComputed, false);
    QCOMPARE(attributeValue, QStringLiteral("NoSuch"));

    attributeValue = QStringLiteral("__d__");
    result = ipcGetComputeField(socket, attributeValue, isComputed);
    QCOMPARE(result.code, 0);
    QCOMPARE(isComputed, true);
    QCOMPARE(attributeValue, QStringLiteral("86400"));
    socket.disconnectFromServer();

    QVERIFY(peer.finish());
    const WireMessages wire = splitWireMessages(peer.received());
    QCOMPARE(commandsOf(wire.objects), (QStringList{"get", "get"}));
    QCOMPARE(wire.objects.at(0).value("fields").toArray().at(0).toObject().value("attributeName"),
             QJsonValue("nosuch"));
}

void TestDeviceFieldWriting::jsonOutput_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("res");
    QTest::addColumn<QJsonValue>("shownValue");

    QTest::newRow("set shows the returned value") << false << 0 << QJsonValue("Jane");
    QTest::newRow("set refused") << false << 1 << QJsonValue("Jane");
    QTest::newRow("clear blanks the returned value") << true << 0 << QJsonValue(QJsonValue::Null);
    QTest::newRow("clear refused") << true << 2 << QJsonValue(QJsonValue::Null);
}

// Under JSON output the change reply is written back as read; set leaves its values, clear
// blanks them.
void TestDeviceFieldWriting::jsonOutput()
{
    QFETCH(bool, clear);
    QFETCH(int, res);
    QFETCH(QJsonValue, shownValue);

    const QString cmd = clear ? QStringLiteral("clear") : QStringLiteral("set");
    const QJsonObject owner = fieldDefinition("assetowner", "TEXT", "Jane");
    ScriptedPeer peer;
    QVERIFY(peer.start(answering({reply("getinternal", 0, {owner}), reply(cmd, res, {owner}, "Denied")})));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const CommandResult result = clear ? ipcClearCF(QStringLiteral("assetowner"), JsonOutput)
                                       : ipcSetCF(QStringLiteral("assetowner"), QStringLiteral("x"), JsonOutput);
    QVERIFY(peer.finish());

    QCOMPARE(result.code, res == 0 ? 0 : 1);
    QJsonObject expected{{"cmd", cmd},
                         {"res", res},
                         {"cmdParams", QJsonArray()},
                         {"secureChainToken", token},
                         {"fields", QJsonArray{withValue(owner, shownValue)}},
                         {"errorText", "Denied"}};
    QCOMPARE(result.output.toUtf8(), compactJson(expected));
}

QTEST_GUILESS_MAIN(TestDeviceFieldWriting)
#include "tst_devicefieldwriting.moc"
