// The JSON output form of the tag commands, against scripted peers.

#include "agentfixtures.h"
#include "devicetags.h"
#include "scriptedpeer.h"
#include "testenvironment.h"
#include "wiremessages.h"

#include <QJsonArray>
#include <QtTest>

using namespace CFAdaptor;

namespace {

QJsonObject tagReply(const QString &cmd, int res, const QJsonArray &fields, const QString &errorText)
{
    return withKey(replyObject(cmd, res, fields, errorText, QStringLiteral("t")), "cfTags",
                   QJsonArray{QJsonObject{{"id", 14}, {"name", "PCI Scope"}}});
}

} // namespace

class TestDeviceTags : public QObject
{
    Q_OBJECT

private slots:
    void listingJsonOutput_data();
    void listingJsonOutput();
    void changeJsonOutput_data();
    void changeJsonOutput();
};

void TestDeviceTags::listingJsonOutput_data()
{
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<int>("res");

    QTest::newRow("tag-get") << true << 0;
    QTest::newRow("tag-get refused") << true << 2;
    QTest::newRow("tag-options") << false << 0;
    QTest::newRow("tag-options refused") << false << 1;
}

// A listing reply is written back as read; a refused one gives its error text alone, in the
// JSON form too.
void TestDeviceTags::listingJsonOutput()
{
    QFETCH(bool, assigned);
    QFETCH(int, res);

    const QString cmd = assigned ? QStringLiteral("tag-getlist-assigned") : QStringLiteral("tag-getlist-available");
    const QJsonObject reply = tagReply(cmd, res, QJsonArray(), QStringLiteral("Denied"));
    ScriptedPeer peer;
    QVERIFY(peer.start(answering({compactJson(reply)})));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const CommandResult result = assigned ? ipcTagGet(JsonOutput) : ipcTagGetAll(JsonOutput);
    QVERIFY(peer.finish());

    QCOMPARE(result.code, res == 0 ? 0 : 1);
    QCOMPARE(result.output.toUtf8(), res == 0 ? compactJson(reply) : QByteArray("Denied"));
}

void TestDeviceTags::changeJsonOutput_data()
{
    QTest::addColumn<bool>("assign");
    QTest::addColumn<int>("res");

    QTest::newRow("tag-set") << true << 0;
    QTest::newRow("tag-set refused") << true << 2;
    QTest::newRow("tag-clear") << false << 0;
    QTest::newRow("tag-clear refused") << false << 1;
}

// Under JSON output the change reply is written back as read, its field values kept.
void TestDeviceTags::changeJsonOutput()
{
    QFETCH(bool, assign);
    QFETCH(int, res);

    const QString lookupCmd = assign ? QStringLiteral("tag-getlist-available-internal")
                                     : QStringLiteral("tag-getlist-assigned-internal");
    const QString cmd = assign ? QStringLiteral("tag-set") : QStringLiteral("tag-clear");
    const QJsonObject change = tagReply(cmd, res, QJsonArray{fieldDefinition("assetowner", "TEXT", "Jane")},
                                        QStringLiteral("Denied"));
    ScriptedPeer peer;
    QVERIFY(peer.start(answering({compactJson(tagReply(lookupCmd, 0, QJsonArray(), QString())), compactJson(change)})));
    const ScopedEnvironment socketName("CF_IPC_TEST_SOCKET", peer.socketPath().toUtf8());
    const QString name = QStringLiteral("pci scope");
    const CommandResult result = assign ? ipcTagSet(name, JsonOutput) : ipcTagClear(name, JsonOutput);
    QVERIFY(peer.finish());

    QCOMPARE(result.code, res == 0 ? 0 : 1);
    QCOMPARE(result.output.toUtf8(), compactJson(change));
    const WireMessages wire = splitWireMessages(peer.received());
    QVERIFY(wire.wellFormed);
    QCOMPARE(commandsOf(wire.objects), (QStringList{lookupCmd, cmd}));
}

QTEST_GUILESS_MAIN(TestDeviceTags)
#include "tst_devicetags.moc"
