#include "clientconnection.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace CFAdaptor {

namespace {

const int readChunkSize = 64 << 10;
// Read at once at most, so that one client does not hold up the others.
const int readChunksAtOnce = 16;

bool isTransient(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

ClientConnection::ClientConnection(int descriptor, quint64 serial, qint64 now)
    : m_descriptor(descriptor)
    , m_serial(serial)
    , m_readable(descriptor, QSocketNotifier::Read)
    , m_writable(descriptor, QSocketNotifier::Write)
    , m_lastActivity(now)
{
    m_writable.setEnabled(false);
}

ClientConnection::~ClientConnection()
{
    m_readable.setEnabled(false);
    m_writable.setEnabled(false);
    close(m_descriptor);
}

bool ClientConnection::receive(qint64 now)
{
    char chunk[readChunkSize];
    for (int read = 0; read < readChunksAtOnce && !m_requests.hasDocument() && !m_requests.isBroken(); ++read) {
        const ssize_t received = recv(m_descriptor, chunk, sizeof(chunk), 0);
        if (received < 0)
            return isTransient(errno);
        if (received == 0)
            return false;
        m_lastActivity = now;
        m_requests.append(QByteArray::fromRawData(chunk, int(received)));
    }
    return true;
}

bool ClientConnection::startReply(const QByteArray &reply, qint64 now)
{
    m_reply = reply;
    m_sent = 0;
    m_replyMovedAt = now;
    return sendMore(now);
}

bool ClientConnection::sendMore(qint64 now)
{
    while (m_sent < m_reply.size()) {
        const ssize_t sent = send(m_descriptor, m_reply.constData() + m_sent, size_t(m_reply.size() - m_sent),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            m_sent += sent;
            m_lastActivity = now;
            m_replyMovedAt = now;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            return false;
        }
    }
    if (m_sent == m_reply.size()) {
        m_reply = QByteArray();
        m_sent = 0;
    }
    m_writable.setEnabled(unsentBytes() > 0);
    return true;
}

bool ClientConnection::hasRequestToAnswer() const
{
    return unsentBytes() == 0 && !m_hangingUp && (m_requests.hasDocument() || m_requests.isBroken());
}

void ClientConnection::updateReading(qint64 now)
{
    const bool reading = unsentBytes() == 0 && !m_hangingUp && !m_requests.hasDocument() && !m_requests.isBroken();
    m_readable.setEnabled(reading);
    // Only the time spent reading counts against a request.
    if (!reading || !m_requests.isInsideDocument())
        m_requestSince = -1;
    else if (m_requestSince < 0)
        m_requestSince = now;
}

bool ClientConnection::isStalled(qint64 now, qint64 limitMs) const
{
    const bool requestStalled = m_requestSince >= 0 && now - m_requestSince >= limitMs;
    const bool replyStalled = unsentBytes() > 0 && now - m_replyMovedAt >= limitMs;
    return requestStalled || replyStalled;
}

} // namespace CFAdaptor
