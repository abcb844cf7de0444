// The connect step's second name when the first one's listener cannot take the connection.

#include "clirunner.h"
#include "outcomecheck.h"
#include "scriptedpeer.h"
#include "testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::runCli;

namespace {

// A listener that never accepts, with a queue of one already taken: a further connection
// attempt can neither succeed nor be refused, it stays pending.
class FullListener
{
public:
    // A failed socket() leaves -1 in its member; the calls after it then fail too, and isFull()
    // stays false.
    explicit FullListener(const QString &path)
        : m_listener(socket(AF_UNIX, SOCK_STREAM, 0))
        , m_pending(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The encoded name needs a variable of its own, because constData() points into it until
        // the copy below.
        const QByteArray name = QFile::encodeName(path);
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        const auto *generic = reinterpret_cast<const sockaddr *>(&address);
        // The order matters: a socket must be bound before it listens, and the connection that
        // fills the queue needs the listener. On Linux a backlog of 0 still holds one waiting
        // connection, which m_pending takes.
        m_full = bind(m_listener, generic, sizeof address) == 0 && listen(m_listener, 0) == 0
            && ::connect(m_pending, generic, sizeof address) == 0;
    }
    ~FullListener()
    {
        close(m_pending);
        close(m_listener);
    }
    // The object owns two descriptors, and a copy would close them a second time.
    FullListener(const FullListener &) = delete;
    FullListener &operator=(const FullListener &) = delete;

    bool isFull() const { return m_full; }

private:
    int m_listener;
    int m_pending;
    bool m_full = false;
};

} // namespace

class TestE2eConnectFallback : public QObject
{
    Q_OBJECT

private slots:
    void pendingFirstAttemptGivesWayToSecondName();
};

void TestE2eConnectFallback::pendingFirstAttemptGivesWayToSecondName()
{
    // The second name is one fixed path for the whole machine, so a listener already there would
    // answer instead of the scripted peer.
    SKIP_UNLESS_FALLBACK_NAME_FREE();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Declared after the folder, so the sockets are closed before the folder with the socket file
    // is removed.
    const FullListener first(folder.filePath(QStringLiteral("full.sock")));
    QVERIFY(first.isFull());
    ScriptedPeer second;
    second.setSocketPath(fallbackSocketName());
    const QByteArray reply(R"({"cmd":"get","res":0,"fields":[{"attributeName":"assetowner",)"
                           R"("attributeType":"TEXT","scriptPermission":"READ_WRITE","value":"second name"}]})");
    QVERIFY(second.start({ScriptedPeer::read(), ScriptedPeer::send(reply)}));

    compareOutcome(runCli({"get", "assetowner"}, QByteArray(), cliEnvironmentFor(folder.filePath("full.sock"))),
                   "second name\n", "", 0);
    QVERIFY(second.finish());
    // The value printed already came from the second peer; this confirms that it was also sent a
    // proper get request.
    QCOMPARE(QJsonDocument::fromJson(second.received()).object().value("cmd"), QJsonValue("get"));
}

QTEST_GUILESS_MAIN(TestE2eConnectFallback)
#include "tst_e2e_connectfallback.moc"
