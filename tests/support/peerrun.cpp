/*
 * Runs the tool once against a local socket and records what it did there. With a scripted peer,
 * the order is start, run, finish, and only then are the received bytes split into messages. The
 * other run uses a bare server that accepts nothing itself and just tells whether a connection
 * came.
 */
#include "peerrun.h"

#include "scriptedpeer.h"
#include "wiremessages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>

namespace CFAdaptor {

bool runAgainstPeer(const QStringList &arguments, const QStringList &steps, PeerRun &run, const QByteArray &input,
                    const QProcessEnvironment &extra)
{
    ScriptedPeer peer;
    if (!peer.start(steps))
        return false;
    QProcessEnvironment environment = cliEnvironmentFor(peer.socketPath());
    // Inserted last, so a variable in `extra` replaces one of the same name.
    environment.insert(extra);
    QElapsedTimer timer;
    timer.start();
    run.startSecs = QDateTime::currentSecsSinceEpoch();
    run.outcome = runCli(arguments, input, environment, peerRunTimeoutMs);
    run.endSecs = QDateTime::currentSecsSinceEpoch();
    run.elapsedMs = timer.elapsed();
    if (!peer.finish())
        return false;
    const WireMessages wire = splitWireMessages(peer.received());
    run.messages = wire.objects;
    return wire.wellFormed;
}

bool runWithoutConnecting(const QStringList &arguments, CliOutcome &outcome, const QByteArray &input)
{
    QTemporaryDir folder;
    QLocalServer server;
    if (!folder.isValid() || !server.listen(folder.filePath(QStringLiteral("agent.sock"))))
        return false;
    outcome = runCli(arguments, input, cliEnvironmentFor(server.fullServerName()), peerRunTimeoutMs);
    // The tool has already ended, so a connection it made is waiting by now and a timeout of 0 is
    // enough.
    return !server.waitForNewConnection(0);
}

QProcessEnvironment withToken(const QString &token)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"), token);
    return environment;
}

} // namespace CFAdaptor
