#pragma once

#include "agentservice.h"
#include "requestsplitter.h"

#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QObject>

class QLocalSocket;

namespace CFAdaptor {

// Serves the agent's socket: every connection may carry any number of requests, each
// answered with one reply.
class AgentServer : public QObject
{
    Q_OBJECT

public:
    // With a non-empty `logPath`, every request received is appended there as one JSON line.
    AgentServer(AgentService &service, const QString &logPath);

    bool listen(const QString &path, QString &error);

private:
    void acceptConnections();
    void readRequests(QLocalSocket *connection);
    void answer(QLocalSocket *connection, const QByteArray &document);
    void send(QLocalSocket *connection, const CFOperation &reply);

    AgentService &m_service;
    QFile m_log;
    // Declared before the server: the server's connections report their end while it goes.
    QHash<QLocalSocket *, RequestSplitter> m_splitters;
    QLocalServer m_server;
};

} // namespace CFAdaptor
