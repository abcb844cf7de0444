#ifndef CORVANE_TESTS_CLIRUNNER_H
#define CORVANE_TESTS_CLIRUNNER_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the built corvane-cli for process-driven tests. Needs a
// QCoreApplication (QTEST_GUILESS_MAIN): QProcess does.
namespace CFAdaptor {

struct CliOutcome
{
    QByteArray standardOutput;
    QByteArray standardError;
    int exitStatus = -1;  // -1 when the process did not exit normally (crash, signal, time-out)
};

// The path of the built corvane-cli.
QString cliPath();

// This process's environment without the variables that steer the tool
// (CF_IPC_TEST_SOCKET, CORVANE_SECURE_CHAIN_TOKEN), with LC_ALL=C.UTF-8.
QProcessEnvironment cliEnvironment();

// cliEnvironment() with CF_IPC_TEST_SOCKET naming `socketPath`.
QProcessEnvironment cliEnvironmentFor(const QString &socketPath);

// corvane-cli started at construction; its standard input receives `input`
// and is then closed. Lets a test serve a socket while the tool runs. The
// input is handed over before the constructor returns: beyond the pipe's
// 64 KiB that waits until the tool reads it (or exits). A non-empty
// `launcher` (a program and its first arguments) starts the tool, given as
// its last arguments, and passes its outcome on.
class CliProcess
{
public:
    explicit CliProcess(const QStringList &arguments, const QByteArray &input = QByteArray(),
                        const QProcessEnvironment &environment = cliEnvironment(),
                        const QStringList &launcher = QStringList());
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    // Waits for the end, killing the process after timeoutMs, and collects its output.
    CliOutcome finish(int timeoutMs = 60000);

private:
    QProcess process;
};

// Runs corvane-cli to its end.
CliOutcome runCli(const QStringList &arguments, const QByteArray &input = QByteArray(),
                  const QProcessEnvironment &environment = cliEnvironment(), int timeoutMs = 60000);

}

#endif
