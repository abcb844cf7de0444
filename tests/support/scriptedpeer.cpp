/*
 * Turns script steps into program arguments, runs the peer with them and takes back the bytes its
 * client sent. Both ways of starting go through `launch`, which returns true only once the peer
 * has announced that it listens, so a client can connect from then on. `finish` waits for the
 * process to end and decodes its report into `m_received`, which is empty until then.
 */
#include "scriptedpeer.h"

#include <QFile>

#include <unistd.h>

namespace {

const int startTimeoutMs = 10000;
// Longer than the 60 s that the peer itself waits for a connection: one that no client reaches
// ends with status 3 before this runs out.
const int finishTimeoutMs = 90000;
const uid_t nobody = 65534;

} // namespace

QString ScriptedPeer::send(const QByteArray &bytes)
{
    // Base64 carries any byte, zero included, through a program argument.
    return QStringLiteral("send:") + QString::fromLatin1(bytes.toBase64());
}

QString ScriptedPeer::pause(int milliseconds)
{
    return QStringLiteral("pause:%1").arg(milliseconds);
}

// Ten bytes in pieces of 4 give send 4, pause, send 4, pause, send 2. `pieceSize` must be above
// zero, or the loop would not advance.
QStringList ScriptedPeer::inPieces(const QByteArray &text, int pieceSize, int pauseMs)
{
    QStringList steps;
    for (int start = 0; start < text.size(); start += pieceSize) {
        if (start > 0)
            steps << pause(pauseMs);
        steps << send(text.mid(start, pieceSize));
    }
    return steps;
}

QString ScriptedPeer::sendLarge(const QByteArray &bytes)
{
    // The counter gives each call a file of its own, so several large steps can stand in one
    // script.
    const QString path = m_folder.filePath(QStringLiteral("reply-%1").arg(++m_files));
    QFile file(path);
    // The peer knows no "unwritable:" step: on reaching it, it names the step on standard error
    // and closes the connection.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("unwritable:") + path;
    return QStringLiteral("send-file:") + path;
}

ScriptedPeer::ScriptedPeer()
    : m_folder(QStringLiteral("/tmp/corvane-peer-XXXXXX"))
    , m_socketPath(m_folder.filePath(QStringLiteral("peer.sock")))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ScriptedPeer::~ScriptedPeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(startTimeoutMs);
        // A killed peer leaves its socket behind, also outside the private folder.
        if (m_listening)
            QFile::remove(m_socketPath);
    }
}

bool ScriptedPeer::start(const QStringList &steps)
{
    return launch(QStringLiteral(CORVANE_SCRIPTED_PEER), QStringList{m_socketPath} + steps);
}

bool ScriptedPeer::startAsNobody(const QStringList &steps)
{
    const QString copy = m_folder.filePath(QStringLiteral("scripted-peer"));
    // The peer creates its socket in this folder, so the folder must belong to the user it runs
    // as. The wider permissions let other users pass through to the socket.
    if (!QFile::copy(QStringLiteral(CORVANE_SCRIPTED_PEER), copy)
        || chown(QFile::encodeName(m_folder.path()).constData(), nobody, nobody) != 0
        || !QFile::setPermissions(m_folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return false;
    return launch(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), copy, m_socketPath}
                      + steps);
}

bool ScriptedPeer::launch(const QString &program, const QStringList &arguments)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(startTimeoutMs))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(startTimeoutMs))
            return false;
    }
    // The destructor removes the socket path only if this line was seen, so a peer that failed to
    // listen does not cost another its socket.
    m_listening = m_process.readLine() == "listening\n";
    return m_listening;
}

bool ScriptedPeer::finish()
{
    if (!m_process.waitForFinished(finishTimeoutMs) || m_process.exitStatus() != QProcess::NormalExit
        || m_process.exitCode() != 0)
        return false;
    const QByteArray prefix("received:");
    for (const QByteArray &line : m_process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix)) {
            m_received = QByteArray::fromBase64(line.mid(prefix.size()));
            return true;
        }
    }
    return false;
}
