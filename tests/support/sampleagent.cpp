/*
 * Drives the agent as a child process: its standard output tells when it is ready, its log file
 * what it was asked, and its exit status and standard error how it ended. The socket and the log
 * share one temporary folder that lives as long as the object.
 */
#include "sampleagent.h"

#include <QFile>
#include <QJsonDocument>

namespace {

const int startTimeoutMs = 10000;
const int stopTimeoutMs = 30000;

} // namespace

SampleAgent::SampleAgent()
    : m_folder(QStringLiteral("/tmp/corvane-agent-XXXXXX"))
    , m_socketPath(m_folder.filePath(QStringLiteral("agent.sock")))
    , m_logPath(m_folder.filePath(QStringLiteral("requests.log")))
{
}

SampleAgent::~SampleAgent()
{
    // The members, and the folder with them, are destroyed after this body, so the agent is ended
    // before its files are removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(startTimeoutMs);
    }
}

bool SampleAgent::start(const QStringList &arguments)
{
    m_process.start(QStringLiteral(CORVANE_SAMPLE_AGENT),
                    QStringList{QStringLiteral("--socket"), m_socketPath, QStringLiteral("--log"), m_logPath}
                        + arguments);
    if (!m_process.waitForStarted(startTimeoutMs))
        return false;
    // A chunk may end in mid-line, so this waits for a whole one. The timeout applies to each
    // wait, not to their sum.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(startTimeoutMs))
            return false;
    }
    return m_process.readLine().startsWith("listening on ");
}

QList<QJsonObject> SampleAgent::requests() const
{
    QList<QJsonObject> requests;
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    for (const QByteArray &line : log.readAll().split('\n')) {
        // The newline after the last request leaves an empty piece at the end of the split.
        if (!line.isEmpty())
            requests.append(QJsonDocument::fromJson(line).object());
    }
    return requests;
}

bool SampleAgent::stop()
{
    return stop(QByteArray());
}

bool SampleAgent::stop(const QByteArray &expectedStandardError)
{
    m_process.terminate();
    const bool finished = m_process.waitForFinished(stopTimeoutMs);
    // Read after the wait, so that it includes what the agent writes while shutting down; kept
    // even when the stop fails.
    m_standardError = m_process.readAllStandardError();
    return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0
        && m_standardError == expectedStandardError;
}
