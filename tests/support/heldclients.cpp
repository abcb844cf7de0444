/*
 * Starts a batch of client processes, gives them one shared settling time, then releases them in
 * order by feeding and closing their inputs. The open-file limit is raised before the first start,
 * because the processes are all held at the same moment.
 */
#include "heldclients.h"

#include <QThread>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace CFAdaptor {

namespace {

// A running client holds its three pipes and those that tell of its start and end (five on
// Qt 5.15), with room to spare.
const rlim_t descriptorsPerClient = 8;
const rlim_t descriptorsBesideClients = 256;

void allowOpenFiles(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    // Only the soft limit moves, and not past the hard one: 100 clients want 256 + 8 * 100 = 1056,
    // but under a hard limit of 1024 they get 1024.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : qMin(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

QList<CliOutcome> runAtOnce(const QList<HeldClient> &clients, const QProcessEnvironment &environment, int settleMs,
                            int timeoutMs)
{
    allowOpenFiles(descriptorsBesideClients + descriptorsPerClient * rlim_t(clients.size()));
    std::vector<std::unique_ptr<CliProcess>> processes;
    for (const HeldClient &client : clients)
        processes.push_back(std::make_unique<CliProcess>(client.arguments, CliStreams(), environment));
    QThread::msleep(static_cast<unsigned long>(settleMs));
    for (size_t i = 0; i < processes.size(); ++i) {
        processes[i]->feed(clients.at(int(i)).input);
        processes[i]->closeInput();
    }
    QList<CliOutcome> outcomes;
    for (const auto &process : processes)
        outcomes.append(process->finish(timeoutMs));
    return outcomes;
}

} // namespace CFAdaptor
