#include "agentchannel.h"

#include "jsoncompletion.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace CFAdaptor {

namespace {

const int connectTimeoutMs = 100;
const int replyWaitMs = 500;
const int replyWaits = 60;

const char fallbackServerName[] = "/tmp/cfipc_nonroot0";

// Anyone may bind a socket under /tmp first; only root or this user may receive our requests.
bool isTrustedPeer(const QLocalSocket &socket, const QString &name, QString &refusal)
{
    refusal.clear();
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    const bool known = getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && length == sizeof credentials;
    if (!known) {
        refusal = QStringLiteral("the credentials of the process listening on %1 cannot be read").arg(name);
        return false;
    }
    if (credentials.uid == 0 || credentials.uid == geteuid())
        return true;
    refusal = QStringLiteral("the process listening on %1 runs as uid %2, which is neither root nor the current user")
                  .arg(name, QString::number(credentials.uid));
    return false;
}

// One connection attempt; a refused peer is disconnected before anything is written to it.
bool connectTo(QLocalSocket &socket, const QString &name, QString &refusal)
{
    socket.connectToServer(name, QIODevice::ReadWrite);
    socket.waitForConnected(connectTimeoutMs);
    if (!socket.isOpen())
        return false;
    QString reason;
    if (isTrustedPeer(socket, name, reason))
        return true;
    refusal = reason;
    socket.abort();
    return false;
}

} // namespace

QString ipcServerName()
{
    const QByteArray name = qgetenv("CF_IPC_TEST_SOCKET");
    return name.isEmpty() ? QStringLiteral("/tmp/cfipc0") : QString::fromUtf8(name);
}

bool createIPCChannel(QLocalSocket &socket, QString &failure)
{
    failure.clear();
    QString refusal;
    if (connectTo(socket, ipcServerName(), refusal))
        return true;
    // A first attempt still pending (the listener's queue is full) would keep the socket
    // from starting the second one: each name gets an attempt of its own.
    socket.abort();
    if (connectTo(socket, QString::fromLatin1(fallbackServerName), refusal))
        return true;
    failure = refusal.isEmpty() ? socket.errorString() : refusal;
    return false;
}

QJsonObject readFullSocketResponseSync(QLocalSocket &socket)
{
    // One deadline for the whole reply: a large reply may take any number of reads.
    const QDeadlineTimer deadline(qint64(replyWaits) * replyWaitMs);
    ReplyBuffer reply;
    for (;;) {
        if (socket.bytesAvailable() > 0 && reply.append(socket.readAll()))
            return reply.object();
        // Once the agent has closed the connection, nothing more can arrive.
        if (socket.state() != QLocalSocket::ConnectedState)
            return QJsonObject();
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return QJsonObject();
        socket.waitForReadyRead(static_cast<int>(qMin<qint64>(remaining, replyWaitMs)));
    }
}

} // namespace CFAdaptor
