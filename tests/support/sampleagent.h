#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The sample agent in a process of its own, listening in a private folder and logging every
// request it receives.
class SampleAgent
{
public:
    SampleAgent();
    ~SampleAgent();
    SampleAgent(const SampleAgent &) = delete;
    SampleAgent &operator=(const SampleAgent &) = delete;

    // Starts the agent with `arguments` added to its socket and log options; false when it
    // does not reach listening.
    bool start(const QStringList &arguments = QStringList());

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    QString socketPath() const { return m_socketPath; }
    QString folder() const { return m_folder.path(); }

    // The requests received so far, in order.
    QList<QJsonObject> requests() const;

    // Stops the agent as a service manager would (SIGTERM); true when it ended cleanly: exit
    // status 0 and nothing on standard error (where a sanitizer would report).
    bool stop();
    // The same, with `expectedStandardError` instead of nothing on standard error.
    bool stop(const QByteArray &expectedStandardError);
    QByteArray standardError() const { return m_standardError; }

private:
    QTemporaryDir m_folder;
    QString m_socketPath;
    QString m_logPath;
    QProcess m_process;
    QByteArray m_standardError;
};
