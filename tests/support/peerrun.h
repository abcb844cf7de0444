#pragma once

#include "clirunner.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

namespace CFAdaptor {

// One run of the tool against a scripted peer: what it printed and the messages it wrote.
struct PeerRun
{
    CliOutcome outcome;
    QList<QJsonObject> messages;
    qint64 startSecs = 0;
    qint64 endSecs = 0;
    qint64 elapsedMs = 0;
};

// Well below the 30 s reply deadline: a run that waits for it fails its test.
constexpr int peerRunTimeoutMs = 20000;

// Runs the tool with `arguments` against a peer that follows `steps`, with the variables of
// `extra` added to its environment; false when the peer did not serve it or the tool wrote
// something that is not a sequence of compact JSON objects.
bool runAgainstPeer(const QStringList &arguments, const QStringList &steps, PeerRun &run,
                    const QByteArray &input = QByteArray(), const QProcessEnvironment &extra = QProcessEnvironment());

// Runs the tool with `arguments` pointed at a socket that listens and must stay unused; false
// when the socket could not listen or the tool connected to it.
bool runWithoutConnecting(const QStringList &arguments, CliOutcome &outcome, const QByteArray &input = QByteArray());

// The environment additions that give the tool `token`.
QProcessEnvironment withToken(const QString &token);

} // namespace CFAdaptor
