#include "clirunner.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace CFAdaptor {

QString cliPath()
{
    return QStringLiteral(CORVANE_CLI_PATH);
}

QProcessEnvironment cliEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("CF_IPC_TEST_SOCKET"));
    environment.remove(QStringLiteral("CORVANE_SECURE_CHAIN_TOKEN"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

QProcessEnvironment cliEnvironmentFor(const QString &socketPath)
{
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("CF_IPC_TEST_SOCKET"), socketPath);
    return environment;
}

void CliChildProcess::setupChildProcess()
{
    if (streams.inputClosed)
        ::close(STDIN_FILENO);
    if (streams.outputClosed)
        ::close(STDOUT_FILENO);
    if (streams.nonBlockingInput)
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    int ends[2];
    if (streams.outputReaderGone && pipe(ends) == 0) {
        ::close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
        std::signal(SIGPIPE, SIG_DFL);
    }
}

CliProcess::CliProcess(const QStringList &arguments, const QByteArray &input, const QProcessEnvironment &environment,
                       const QStringList &launcher)
    : CliProcess(arguments, CliStreams(), environment, launcher)
{
    feed(input);
    closeInput();
}

CliProcess::CliProcess(const QStringList &arguments, const CliStreams &streams, const QProcessEnvironment &environment,
                       const QStringList &launcher)
{
    process.streams = streams;
    if (!streams.inputFile.isEmpty())
        process.setStandardInputFile(streams.inputFile);
    if (!streams.outputFile.isEmpty())
        process.setStandardOutputFile(streams.outputFile);
    process.setProcessEnvironment(environment);
    if (launcher.isEmpty())
        process.start(cliPath(), arguments);
    else
        process.start(launcher.first(), launcher.mid(1) + QStringList{cliPath()} + arguments);
    process.waitForStarted();
}

void CliProcess::feed(const QByteArray &bytes)
{
    if (process.state() != QProcess::Running)
        return;
    process.write(bytes);
    // Hand the input over now, so that the test may block on other work. A tool
    // that stops reading early ends the writing with an error, which is fine.
    while (process.bytesToWrite() > 0 && process.waitForBytesWritten()) {
    }
}

CliOutcome CliProcess::finish(int timeoutMs)
{
    CliOutcome outcome;
    if (process.error() == QProcess::FailedToStart) {
        outcome.standardError = "cannot start " + cliPath().toUtf8() + ": " + process.errorString().toUtf8();
        return outcome;
    }
    closeInput();
    // A tool that ended while it was being fed is already finished.
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    if (ended && process.exitStatus() == QProcess::NormalExit)
        outcome.exitStatus = process.exitCode();
    return outcome;
}

CliOutcome runCli(const QStringList &arguments, const QByteArray &input, const QProcessEnvironment &environment,
                  int timeoutMs)
{
    return CliProcess(arguments, input, environment).finish(timeoutMs);
}

CliOutcome runCli(const QStringList &arguments, const CliStreams &streams, const QProcessEnvironment &environment,
                  int timeoutMs)
{
    return CliProcess(arguments, streams, environment).finish(timeoutMs);
}

} // namespace CFAdaptor
