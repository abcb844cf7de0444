#include "clirunner.h"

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

CliProcess::CliProcess(const QStringList &arguments, const QByteArray &input,
                       const QProcessEnvironment &environment, const QStringList &launcher)
{
    process.setProcessEnvironment(environment);
    if (launcher.isEmpty())
        process.start(cliPath(), arguments);
    else
        process.start(launcher.first(), launcher.mid(1) + QStringList{cliPath()} + arguments);
    if (!process.waitForStarted())
        return;
    process.write(input);
    process.closeWriteChannel();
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
    const bool ended = process.waitForFinished(timeoutMs);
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

CliOutcome runCli(const QStringList &arguments, const QByteArray &input,
                  const QProcessEnvironment &environment, int timeoutMs)
{
    return CliProcess(arguments, input, environment).finish(timeoutMs);
}

}
