// corvane-sample-agent: an agent service for trying corvane-cli out and for its tests.
// It keeps a data set in memory and answers every request of the tool on a local socket.

#include "agentserver.h"
#include "agentservice.h"
#include "sampledata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT end the event loop, so that the agent shuts down cleanly.
int blockTerminationSignals()
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    // Without the block, the default action of either signal would end the process at once, and
    // nothing would reach the descriptor returned below.
    sigprocmask(SIG_BLOCK, &termination, nullptr);
    return signalfd(-1, &termination, SFD_CLOEXEC | SFD_NONBLOCK);
}

QString socketPath(const QCommandLineParser &parser)
{
    // The option wins over the environment, and an empty variable counts as unset.
    if (parser.isSet(QStringLiteral("socket")))
        return parser.value(QStringLiteral("socket"));
    const QByteArray fromEnvironment = qgetenv("CF_IPC_TEST_SOCKET");
    return fromEnvironment.isEmpty() ? QStringLiteral("/tmp/cfipc0") : QString::fromUtf8(fromEnvironment);
}

} // namespace

int main(int argc, char *argv[])
{
    // This comes before anything that might start a thread, since new threads inherit the signal
    // mask of the thread that creates them.
    const int terminationSignals = blockTerminationSignals();
    QCoreApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample agent service for corvane-cli."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("socket"), QStringLiteral("Listen on <path> (default: CF_IPC_TEST_SOCKET, else /tmp/cfipc0)."),
         QStringLiteral("path")},
        {QStringLiteral("data"), QStringLiteral("Load the data set from <file>."), QStringLiteral("file"),
         QStringLiteral(CORVANE_SAMPLE_DATA)},
        {QStringLiteral("token"),
         QStringLiteral("Answer secure fields and device tags only for requests carrying <token>."),
         QStringLiteral("token")},
        {QStringLiteral("log"), QStringLiteral("Append every request received to <file>, one JSON line each."),
         QStringLiteral("file")},
    });
    // process() ends the program itself for --help and for an unknown option, so the code below
    // runs with options that have been parsed.
    parser.process(application);

    QTextStream err(stderr);
    CFAdaptor::SampleData data;
    QString error;
    // Without --data, value() returns the default path compiled in as CORVANE_SAMPLE_DATA.
    if (!CFAdaptor::loadSampleData(parser.value(QStringLiteral("data")), data, error)) {
        err << "corvane-sample-agent: " << error << '\n';
        return 1;
    }
    // The token is an empty string when --token is not given. The service is declared before the
    // server that uses it, so it is destroyed after it.
    CFAdaptor::AgentService service(data, parser.value(QStringLiteral("token")));
    CFAdaptor::AgentServer server(service, parser.value(QStringLiteral("log")));
    const QString path = socketPath(parser);
    if (!server.listen(path, error)) {
        err << "corvane-sample-agent: " << error << '\n';
        return 1;
    }
    // The line appears only after listen() has succeeded, and Qt::endl flushes it, so a script
    // reading it through a pipe can connect as soon as it sees it.
    QTextStream(stdout) << "listening on " << path << Qt::endl;

    // A blocked signal stays pending, so one that arrives during loading still makes the
    // descriptor readable here and ends the loop soon after it starts. The signal is not read from
    // the descriptor, as its arrival alone is enough to quit.
    QSocketNotifier termination(terminationSignals, QSocketNotifier::Read);
    QObject::connect(&termination, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    const int status = application.exec();
    close(terminationSignals);
    return status;
}
