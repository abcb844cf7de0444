// A reply too large to be decoded through a second, wider copy of itself.

#include "clirunner.h"
#include "outcomecheck.h"
#include "scriptedpeer.h"

#include <QtTest>

using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::runCli;

namespace {

// Three bytes of decoded text per character of this string do not fit one byte array.
const int paddingSize = 720 << 20;
const int runTimeoutMs = 120000;

// A get reply with a string of `paddingSize` bytes, one of them malformed, under a key that
// the tool does not read; made in place, as one copy.
QByteArray paddedReply()
{
    const QByteArray head(R"({"cmd":"get","res":0,"fields":[{"attributeName":"assetowner","attributeType":"TEXT",)"
                          R"("scriptPermission":"READ_WRITE","value":"Jane Doe"}],"padding":")");
    const QByteArray tail(R"("})");
    QByteArray reply;
    reply.reserve(head.size() + paddingSize + tail.size());
    reply.append(head).append(paddingSize, 'p').append(tail);
    reply[head.size() + 1000] = '\xFF';
    return reply;
}

} // namespace

class TestE2eLargeReply : public QObject
{
    Q_OBJECT

private slots:
    void hugeReplyWithOneMalformedByte();
};

void TestE2eLargeReply::hugeReplyWithOneMalformedByte()
{
    ScriptedPeer peer;
    QVERIFY(peer.start({ScriptedPeer::read(), peer.sendLarge(paddedReply())}));
    compareOutcome(runCli({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(peer.socketPath()), runTimeoutMs),
                   "Jane Doe\n", "", 0);
    QVERIFY(peer.finish());
}

QTEST_GUILESS_MAIN(TestE2eLargeReply)
#include "tst_e2e_largereply.moc"
