#pragma once

#include "clirunner.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

namespace CFAdaptor {

// A corvane-cli run that waits at its standard input (a "--stdin" command) until it is let go.
struct HeldClient
{
    QStringList arguments;
    QByteArray input;
};

// Runs every client at once: each is started and waits at its standard input; once all have
// had `settleMs` to get there, the inputs are fed and closed one after the other, so that the
// clients reach the agent together. The outcomes, in the order of `clients`. Raises this
// process's limit of open files as far as the clients' pipes need and the hard limit allows.
QList<CliOutcome> runAtOnce(const QList<HeldClient> &clients, const QProcessEnvironment &environment, int settleMs,
                            int timeoutMs);

} // namespace CFAdaptor
