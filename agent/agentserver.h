#pragma once

#include "agentservice.h"
#include "clientconnection.h"
#include "listeningsocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <vector>

namespace CFAdaptor {

// Serves the agent's socket: every connection may carry any number of requests, each
// answered with one reply. It stays up under clients that misbehave: it goes on accepting
// whatever accepting fails with, holds a bounded number of connections, and bounds what waits
// to be sent.
class AgentServer : public QObject
{
    Q_OBJECT

public:
    // At the cap, the longest-idle connection is closed to admit a new one.
    static constexpr int maximumConnections = 512;
    // While more than this waits to be sent, no further request is answered.
    static constexpr qint64 maximumUnsentBytes = qint64(64) << 20;
    // A request still arriving, or a reply not moving, after this long ends its connection.
    static constexpr qint64 stallLimitMs = 10000;

    // With a non-empty `logPath`, every request received is appended there as one JSON line.
    AgentServer(AgentService &service, const QString &logPath);

    bool listen(const QString &path, QString &error);

private:
    void acceptConnections();
    bool goOnAfterAcceptFailure(int error);
    void logOnce(int error, const char *remedy);
    void admit(int descriptor);
    void readFrom(ClientConnection *connection);
    void writeTo(ClientConnection *connection);
    void queue(ClientConnection *connection);
    void answerSoon();
    void answerNext();
    bool answerOne(ClientConnection *connection);
    QByteArray answer(const QByteArray &document);
    void drop(ClientConnection *connection);
    void dropStalled();
    ClientConnection *longestIdle() const;
    qint64 unsentBytes() const;
    qint64 now() const { return m_clock.elapsed(); }
    void releaseMemorySoon();

    AgentService &m_service;
    QFile m_log;
    QElapsedTimer m_clock;
    ListeningSocket m_listener;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer m_acceptPause;
    QSet<int> m_loggedAcceptErrors;
    quint64 m_admitted = 0;
    std::vector<std::unique_ptr<ClientConnection>> m_connections;
    // Connections with a request to answer, in no order.
    QList<ClientConnection *> m_waiting;
    QTimer m_answerTurn;
    QTimer m_stallCheck;
    QTimer m_memoryRelease;
};

} // namespace CFAdaptor
