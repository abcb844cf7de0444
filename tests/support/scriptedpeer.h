#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A scripted local-socket peer in a process of its own, listening in a private folder.
// It serves one connection with the given steps and reports every byte it received.
class ScriptedPeer
{
public:
    static QString read() { return QStringLiteral("read"); }
    static QString send(const QByteArray &bytes);
    static QString pause(int milliseconds);
    static QString close() { return QStringLiteral("close"); }
    // Reads nothing more until the client has closed the connection, however much it writes.
    static QString stall() { return QStringLiteral("stall"); }
    // Steps that send `text` in pieces of `pieceSize` bytes with a pause between them.
    static QStringList inPieces(const QByteArray &text, int pieceSize, int pauseMs);

    // A step that sends `bytes` in one write, however large; the text goes through a file.
    QString sendLarge(const QByteArray &bytes);

    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer &) = delete;
    ScriptedPeer &operator=(const ScriptedPeer &) = delete;

    // Listens on `path` instead of a socket in the peer's own folder.
    void setSocketPath(const QString &path) { m_socketPath = path; }

    // Starts the peer; false when it does not reach listening.
    bool start(const QStringList &steps);
    // Starts the peer under the uid and gid 65534 (needs root), from a copy of the
    // executable in its folder.
    bool startAsNobody(const QStringList &steps);

    QString socketPath() const { return m_socketPath; }

    // Waits until the peer has served its connection; false when no client connected.
    bool finish();
    // The bytes the client sent, once finished.
    QByteArray received() const { return m_received; }

private:
    bool launch(const QString &program, const QStringList &arguments);

    QTemporaryDir m_folder;
    QString m_socketPath;
    QProcess m_process;
    QByteArray m_received;
    int m_files = 0;
    bool m_listening = false;
};
