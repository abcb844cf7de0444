#include "agentchannel.h"
#include "scriptedpeer.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtTest>

#include <unistd.h>

using namespace CFAdaptor;

// Qt Test needs the enum registered as a meta type before it can serve as a data column.
Q_DECLARE_METATYPE(QLocalSocket::LocalSocketError)

namespace {

const QByteArray request("{\"cmd\":\"get\",\"res\":0}");
// No case but waiting out the 30 s reply deadline comes near this, even on a loaded machine.
const int wellWithinDeadlineMs = 10000;

// The text around the value takes 45 bytes, so largeReply(690) is 735 bytes long.
QByteArray largeReply(int valueSize)
{
    return "{\"cmd\":\"get\",\"fields\":[{\"value\":\"" + QByteArray(valueSize, 'v') + "\"}],\"res\":0}";
}

} // namespace

class TestAgentChannel : public QObject
{
    Q_OBJECT

private slots:
    void serverName_data();
    void serverName();
    void readsReply_data();
    void readsReply();
    void largeReplyInManyReads();
    void connectFailureReportsLastError();
    void fallsBackToNonRootName();
    void refusesPeerOfAnotherUser();
};

void TestAgentChannel::serverName_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("name");

    QTest::newRow("unset") << false << QByteArray() << QStringLiteral("/tmp/cfipc0");
    // A variable that is set but empty must lead to the default name, just like one that is not
    // set.
    QTest::newRow("empty") << true << QByteArray() << QStringLiteral("/tmp/cfipc0");
    QTest::newRow("path") << true << QByteArray("/run/test/agent.sock") << QStringLiteral("/run/test/agent.sock");
    // The bytes C3 A9 are one character in UTF-8; read as Latin-1 they would become two.
    QTest::newRow("UTF-8 path") << true << QByteArray("/tmp/caf\xC3\xA9") << QStringLiteral("/tmp/caf\u00e9");
}

void TestAgentChannel::serverName()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(QString, name);

    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET");
    if (set)
        qputenv("CF_IPC_TEST_SOCKET", value);
    QCOMPARE(ipcServerName(), name);
}

void TestAgentChannel::readsReply_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QLocalSocket::LocalSocketError>("error");

    const QJsonObject getReply{{"cmd", "get"}, {"res", 0}};
    const QByteArray getText("{\"cmd\":\"get\",\"res\":0}");
    const auto read = ScriptedPeer::read();
    const auto close = ScriptedPeer::close();
    const auto none = QLocalSocket::UnknownSocketError;

    QTest::newRow("one piece") << QStringList{read, ScriptedPeer::send(getText)} << getReply << none;
    QTest::newRow("pieces with pauses") << (QStringList{read} + ScriptedPeer::inPieces(getText, 5, 30)) << getReply
                                        << none;
    QTest::newRow("character split across pieces")
        << QStringList{read, ScriptedPeer::send("{\"cmd\":\"get\",\"t\":\"caf\xC3"), ScriptedPeer::pause(50),
                       ScriptedPeer::send("\xA9\"}")}
        << QJsonObject{{"cmd", "get"}, {"t", QStringLiteral("caf\u00e9")}} << none;
    QTest::newRow("trailing white space")
        << QStringList{read, ScriptedPeer::send(getText + " \r\n\t")} << getReply << none;
    QTest::newRow("reply then close") << QStringList{read, ScriptedPeer::send(getText), close} << getReply << none;
    QTest::newRow("trailing other bytes, then close")
        << QStringList{read, ScriptedPeer::send(getText + " x"), ScriptedPeer::pause(300), close} << QJsonObject()
        << QLocalSocket::PeerClosedError;
    QTest::newRow("array at once") << QStringList{read, ScriptedPeer::send("[{\"cmd\":\"get\"}]")} << QJsonObject()
                                   << none;
    QTest::newRow("close without answer") << QStringList{read, close} << QJsonObject() << QLocalSocket::PeerClosedError;
    QTest::newRow("close before reading") << QStringList{close} << QJsonObject() << QLocalSocket::PeerClosedError;
    QTest::newRow("part of a reply, then close")
        << QStringList{read, ScriptedPeer::send("{\"cmd\":\"ge"), ScriptedPeer::pause(100), close} << QJsonObject()
        << QLocalSocket::PeerClosedError;
    QTest::newRow("70 pieces") << (QStringList{read} + ScriptedPeer::inPieces(largeReply(690), 10, 15))
                               << QJsonDocument::fromJson(largeReply(690)).object() << none;
}

void TestAgentChannel::readsReply()
{
    QFETCH(QStringList, steps);
    QFETCH(QJsonObject, reply);
    QFETCH(QLocalSocket::LocalSocketError, error);

    ScriptedPeer peer;
    QVERIFY(peer.start(steps));
    const QByteArray socketName = peer.socketPath().toUtf8();
    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET", socketName);

    QLocalSocket socket;
    QString failure;
    QVERIFY(createIPCChannel(socket, failure));
    QCOMPARE(failure, QString());
    socket.write(request);
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(readFullSocketResponseSync(socket), reply);
    QVERIFY2(elapsed.elapsed() < wellWithinDeadlineMs, QByteArray::number(elapsed.elapsed()));
    if (error != QLocalSocket::UnknownSocketError)
        QCOMPARE(socket.error(), error);
    socket.abort();
    QVERIFY(peer.finish());
    if (!steps.startsWith(ScriptedPeer::close()))
        QCOMPARE(peer.received(), request);
}

void TestAgentChannel::largeReplyInManyReads()
{
    // Far more than 60 reads of a stream socket, and complete well within the deadline.
    const QByteArray text = largeReply(24 << 20);
    ScriptedPeer peer;
    QVERIFY(peer.start({ScriptedPeer::read(), peer.sendLarge(text)}));
    const QByteArray socketName = peer.socketPath().toUtf8();
    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET", socketName);

    QLocalSocket socket;
    QString failure;
    QVERIFY(createIPCChannel(socket, failure));
    socket.write(request);
    const QJsonObject reply = readFullSocketResponseSync(socket);
    const QJsonArray fields = reply.value("fields").toArray();
    QCOMPARE(fields.size(), 1);
    QCOMPARE(fields.at(0).toObject().value("value").toString().size(), 24 << 20);
    socket.abort();
    QVERIFY(peer.finish());
}

void TestAgentChannel::connectFailureReportsLastError()
{
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    // The first name fails otherwise than the second: a file that is no socket.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString notASocket = folder.filePath(QStringLiteral("plain-file"));
    QFile file(notASocket);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray firstName = notASocket.toUtf8();
    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET", firstName);

    QLocalSocket socket;
    QString failure = QStringLiteral("stale");
    QVERIFY(!createIPCChannel(socket, failure));
    QVERIFY(!socket.isOpen());
    QCOMPARE(failure, QStringLiteral("QLocalSocket::connectToServer: Invalid name"));
}

void TestAgentChannel::fallsBackToNonRootName()
{
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    ScriptedPeer peer;
    peer.setSocketPath(fallbackSocketName());
    QVERIFY(peer.start({ScriptedPeer::read(), ScriptedPeer::send("{\"cmd\":\"options\"}")}));
    const QByteArray missing("/tmp/corvane-no-such-folder/agent.sock");
    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET", missing);

    QLocalSocket socket;
    QString failure;
    QVERIFY(createIPCChannel(socket, failure));
    QCOMPARE(socket.fullServerName(), fallbackSocketName());
    socket.write(request);
    QCOMPARE(readFullSocketResponseSync(socket), (QJsonObject{{"cmd", "options"}}));
    socket.abort();
    QVERIFY(peer.finish());
    QCOMPARE(peer.received(), request);
    QVERIFY(!QFileInfo::exists(fallbackSocketName()));
}

void TestAgentChannel::refusesPeerOfAnotherUser()
{
    if (geteuid() != 0)
        QSKIP("starting a peer under another uid needs root");
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    ScriptedPeer peer;
    // A name with place markers in it is shown as it is.
    peer.setSocketPath(QFileInfo(peer.socketPath()).path() + QStringLiteral("/peer%2%1.sock"));
    QVERIFY(peer.startAsNobody({ScriptedPeer::read(), ScriptedPeer::send("{\"cmd\":\"get\"}")}));
    const QByteArray socketName = peer.socketPath().toUtf8();
    const ScopedEnvironment environment("CF_IPC_TEST_SOCKET", socketName);

    QLocalSocket socket;
    QString failure;
    QVERIFY(!createIPCChannel(socket, failure));
    QVERIFY(!socket.isOpen());
    QCOMPARE(failure,
             QStringLiteral("the process listening on ") + peer.socketPath()
                 + QStringLiteral(" runs as uid 65534, which is neither root nor the current user"));
    QVERIFY(peer.finish());
    QCOMPARE(peer.received(), QByteArray());
}

QTEST_GUILESS_MAIN(TestAgentChannel)
#include "tst_agentchannel.moc"
