#include "agentserver.h"

#include "listeningsocket.h"

#include <QJsonDocument>
#include <QLocalSocket>

namespace CFAdaptor {

AgentServer::AgentServer(AgentService &service, const QString &logPath)
    : m_service(service)
    , m_log(logPath)
{
    connect(&m_server, &QLocalServer::newConnection, this, &AgentServer::acceptConnections);
}

bool AgentServer::listen(const QString &path, QString &error)
{
    error.clear();
    if (!m_log.fileName().isEmpty() && !m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("cannot open the log %1: %2").arg(m_log.fileName(), m_log.errorString());
        return false;
    }
    QString reason;
    const int descriptor = openListeningSocket(path, reason);
    if (descriptor < 0) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, reason);
        return false;
    }
    // Taking over a listening descriptor fails only on a server that listens already.
    m_server.listen(descriptor);
    return true;
}

void AgentServer::acceptConnections()
{
    while (QLocalSocket *connection = m_server.nextPendingConnection()) {
        m_splitters.insert(connection, RequestSplitter());
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { readRequests(connection); });
        connect(connection, &QLocalSocket::disconnected, this, [this, connection] {
            m_splitters.remove(connection);
            connection->deleteLater();
        });
    }
}

void AgentServer::readRequests(QLocalSocket *connection)
{
    const auto splitter = m_splitters.find(connection);
    if (splitter == m_splitters.end())
        return;
    splitter->append(connection->readAll());
    QByteArray document;
    while (splitter->takeDocument(document))
        answer(connection, document);
    if (splitter->isBroken()) {
        // No request can be found in the rest of the stream: say so once and hang up.
        // A new message holds the token of the agent's own environment, which never goes out.
        CFOperation undefined;
        undefined.secureChainToken.clear();
        send(connection, undefined);
        connection->disconnectFromServer();
    }
}

void AgentServer::answer(QLocalSocket *connection, const QByteArray &document)
{
    const QJsonDocument request = QJsonDocument::fromJson(document);
    if (m_log.isOpen() && !request.isNull()) {
        m_log.write(request.toJson(QJsonDocument::Compact) + '\n');
        m_log.flush();
    }
    // Anything but an object carries no command, and is answered as such.
    send(connection, m_service.answer(CFOperation::fromJson(request.object())));
}

void AgentServer::send(QLocalSocket *connection, const CFOperation &reply)
{
    connection->write(QJsonDocument(reply.toJson(false)).toJson(QJsonDocument::Compact));
}

} // namespace CFAdaptor
