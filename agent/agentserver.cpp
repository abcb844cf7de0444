#include "agentserver.h"

#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace CFAdaptor {

namespace {

// Accepted a few at a time, so that those accepted are read before a long burst passes them by.
const int acceptBatch = 64;
const int acceptPauseMs = 100;
const int stallCheckMs = 1000;
// Giving memory back at most once a second: pages given back cost a fault when used again.
const int memoryReleaseDelayMs = 1000;

QByteArray messageBytes(const CFOperation &message)
{
    return QJsonDocument(message.toJson(false)).toJson(QJsonDocument::Compact);
}

} // namespace

AgentServer::AgentServer(AgentService &service, const QString &logPath)
    : m_service(service)
    , m_log(logPath)
{
    m_clock.start();
    m_acceptPause.setSingleShot(true);
    m_acceptPause.setInterval(acceptPauseMs);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] { m_accepting->setEnabled(true); });
    m_answerTurn.setSingleShot(true);
    m_answerTurn.setInterval(0);
    connect(&m_answerTurn, &QTimer::timeout, this, &AgentServer::answerNext);
    m_stallCheck.setInterval(stallCheckMs);
    connect(&m_stallCheck, &QTimer::timeout, this, &AgentServer::dropStalled);
    m_memoryRelease.setSingleShot(true);
    m_memoryRelease.setInterval(memoryReleaseDelayMs);
    // Freed buffers stay with the process until the allocator is asked to give them back.
    connect(&m_memoryRelease, &QTimer::timeout, this, [] { malloc_trim(0); });
}

bool AgentServer::listen(const QString &path, QString &error)
{
    error.clear();
    if (!m_log.fileName().isEmpty() && !m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("cannot open the log %1: %2").arg(m_log.fileName(), m_log.errorString());
        return false;
    }
    QString reason;
    if (!m_listener.listen(path, reason)) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, reason);
        return false;
    }
    m_accepting = std::make_unique<QSocketNotifier>(m_listener.descriptor(), QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &AgentServer::acceptConnections);
    return true;
}

void AgentServer::acceptConnections()
{
    for (int attempt = 0; attempt < acceptBatch; ++attempt) {
        const int descriptor = m_listener.acceptClient();
        if (descriptor >= 0)
            admit(descriptor);
        else if (!goOnAfterAcceptFailure(errno))
            break;
    }
    answerSoon();
}

// Whatever accepting fails with, the agent goes on listening.
bool AgentServer::goOnAfterAcceptFailure(int error)
{
    if (error == EAGAIN || error == EWOULDBLOCK)
        return false;
    // The client gave up while it waited, or a signal came between.
    if (error == EINTR || error == ECONNABORTED || error == EPROTO)
        return true;
    if ((error == EMFILE || error == ENFILE) && !m_connections.empty()) {
        logOnce(error, "closing the longest-idle connection for each new one");
        drop(longestIdle());
        return true;
    }
    logOnce(error, "trying again shortly");
    m_accepting->setEnabled(false);
    m_acceptPause.start();
    return false;
}

void AgentServer::logOnce(int error, const char *remedy)
{
    if (m_loggedAcceptErrors.contains(error))
        return;
    m_loggedAcceptErrors.insert(error);
    std::fprintf(stderr, "corvane-sample-agent: cannot accept a connection: %s; %s\n", std::strerror(error), remedy);
}

void AgentServer::admit(int descriptor)
{
    if (int(m_connections.size()) >= maximumConnections)
        drop(longestIdle());
    m_connections.push_back(std::make_unique<ClientConnection>(descriptor, m_admitted++, now()));
    ClientConnection *connection = m_connections.back().get();
    connect(&connection->readable(), &QSocketNotifier::activated, this, [this, connection] { readFrom(connection); });
    connect(&connection->writable(), &QSocketNotifier::activated, this, [this, connection] { writeTo(connection); });
    if (!m_stallCheck.isActive())
        m_stallCheck.start();
}

void AgentServer::readFrom(ClientConnection *connection)
{
    if (connection->receive(now()))
        queue(connection);
    else
        drop(connection);
    answerSoon();
}

void AgentServer::writeTo(ClientConnection *connection)
{
    if (!connection->sendMore(now()) || (connection->isHangingUp() && connection->unsentBytes() == 0)) {
        drop(connection);
    } else if (connection->unsentBytes() == 0) {
        releaseMemorySoon();
        queue(connection);
    }
    answerSoon();
}

// A request waits its turn; until it is answered, nothing more is read from its client.
void AgentServer::queue(ClientConnection *connection)
{
    if (connection->hasRequestToAnswer() && !m_waiting.contains(connection))
        m_waiting.append(connection);
    connection->updateReading(now());
}

void AgentServer::answerSoon()
{
    if (!m_waiting.isEmpty() && !m_answerTurn.isActive() && unsentBytes() <= maximumUnsentBytes)
        m_answerTurn.start();
}

// One request a pass of the event loop, so that new clients and requests are read in between.
// The newest connection first: while output is backed up, a client that has just come (one run
// of the tool) waits for one reply to drain, not for everyone who asked before it.
void AgentServer::answerNext()
{
    if (m_waiting.isEmpty() || unsentBytes() > maximumUnsentBytes)
        return;
    const auto newest = std::max_element(m_waiting.begin(), m_waiting.end(),
                                         [](const ClientConnection *a, const ClientConnection *b) {
                                             return a->serial() < b->serial();
                                         });
    ClientConnection *connection = *newest;
    m_waiting.erase(newest);
    if (answerOne(connection))
        queue(connection);
    answerSoon();
}

// False when the connection has ended.
bool AgentServer::answerOne(ClientConnection *connection)
{
    QByteArray document;
    QByteArray reply;
    if (connection->requests().takeDocument(document)) {
        reply = answer(document);
    } else {
        // No request can be found in the rest of the stream: say so once and hang up.
        // A new message holds the token of the agent's own environment, which never goes out.
        CFOperation undefined;
        undefined.secureChainToken.clear();
        reply = messageBytes(undefined);
        connection->hangUpAfterReply();
    }
    if (connection->startReply(reply, now()) && !(connection->isHangingUp() && connection->unsentBytes() == 0))
        return true;
    drop(connection);
    return false;
}

QByteArray AgentServer::answer(const QByteArray &document)
{
    const QJsonDocument request = QJsonDocument::fromJson(document);
    if (m_log.isOpen() && !request.isNull()) {
        m_log.write(request.toJson(QJsonDocument::Compact) + '\n');
        m_log.flush();
    }
    // Anything but an object carries no command, and is answered as such.
    return messageBytes(m_service.answer(CFOperation::fromJson(request.object())));
}

void AgentServer::drop(ClientConnection *connection)
{
    m_waiting.removeOne(connection);
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const auto &held) { return held.get() == connection; });
    m_connections.erase(found);
    if (m_connections.empty())
        m_stallCheck.stop();
    releaseMemorySoon();
}

void AgentServer::dropStalled()
{
    const qint64 time = now();
    std::vector<ClientConnection *> stalled;
    for (const auto &connection : m_connections) {
        if (connection->isStalled(time, stallLimitMs))
            stalled.push_back(connection.get());
    }
    for (ClientConnection *connection : stalled)
        drop(connection);
    answerSoon();
}

ClientConnection *AgentServer::longestIdle() const
{
    const auto oldest = std::min_element(m_connections.begin(), m_connections.end(), [](const auto &a, const auto &b) {
        return a->lastActivity() < b->lastActivity();
    });
    return oldest->get();
}

qint64 AgentServer::unsentBytes() const
{
    qint64 total = 0;
    for (const auto &connection : m_connections)
        total += connection->unsentBytes();
    return total;
}

void AgentServer::releaseMemorySoon()
{
    if (!m_memoryRelease.isActive())
        m_memoryRelease.start();
}

} // namespace CFAdaptor
