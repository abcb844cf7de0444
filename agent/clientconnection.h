#pragma once

#include "requestsplitter.h"

#include <QByteArray>
#include <QSocketNotifier>

namespace CFAdaptor {

// One accepted client: its requests as they arrive and the one reply being sent to it. It owns
// the descriptor. Times are milliseconds of the server's clock.
class ClientConnection
{
public:
    // `serial` tells connections apart by age: a later one has a higher number.
    ClientConnection(int descriptor, quint64 serial, qint64 now);
    ~ClientConnection();
    ClientConnection(const ClientConnection &) = delete;
    ClientConnection &operator=(const ClientConnection &) = delete;

    QSocketNotifier &readable() { return m_readable; }
    QSocketNotifier &writable() { return m_writable; }
    RequestSplitter &requests() { return m_requests; }
    quint64 serial() const { return m_serial; }

    // Whether a request, or the end of a stream that holds none, is to be answered now: never
    // while a reply is still being sent.
    bool hasRequestToAnswer() const;

    // Reads what has arrived; false when the client has gone.
    bool receive(qint64 now);

    // Starts sending `reply` and sends what the socket takes; false when the client has gone.
    bool startReply(const QByteArray &reply, qint64 now);
    // Sends more of the reply; false when the client has gone.
    bool sendMore(qint64 now);
    qint64 unsentBytes() const { return m_reply.size() - m_sent; }

    // Reads only while nothing waits to be answered or sent: a client that does not take its
    // replies gets no more of them.
    void updateReading(qint64 now);

    // The connection ends once the reply being sent is out.
    void hangUpAfterReply() { m_hangingUp = true; }
    bool isHangingUp() const { return m_hangingUp; }

    qint64 lastActivity() const { return m_lastActivity; }

    // Whether a request has been arriving, or the reply has not moved, for `limitMs`.
    bool isStalled(qint64 now, qint64 limitMs) const;

private:
    int m_descriptor;
    quint64 m_serial;
    QSocketNotifier m_readable;
    QSocketNotifier m_writable;
    RequestSplitter m_requests;
    QByteArray m_reply;
    qint64 m_sent = 0;
    qint64 m_lastActivity;
    qint64 m_requestSince = -1;
    qint64 m_replyMovedAt = -1;
    bool m_hangingUp = false;
};

} // namespace CFAdaptor
