#pragma once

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
    int exitStatus = -1; // -1 when the process did not exit normally (crash, signal, time-out)
};

// The path of the built corvane-cli.
QString cliPath();

// This process's environment without the variables that steer the tool
// (CF_IPC_TEST_SOCKET, CORVANE_SECURE_CHAIN_TOKEN), with LC_ALL=C.UTF-8.
QProcessEnvironment cliEnvironment();

// cliEnvironment() with CF_IPC_TEST_SOCKET naming `socketPath`.
QProcessEnvironment cliEnvironmentFor(const QString &socketPath);

// The tool's standard input and output where they are not the plain pipes of CliProcess.
struct CliStreams
{
    QString inputFile;             // standard input read from this path
    QString outputFile;            // standard output written to this path
    bool inputClosed = false;      // the tool starts with descriptor 0 closed
    bool outputClosed = false;     // the tool starts with descriptor 1 closed
    bool nonBlockingInput = false; // the tool's end of the input pipe is in non-blocking mode
    // Standard output is a pipe whose reader has gone, with SIGPIPE at its default action as
    // a shell leaves it.
    bool outputReaderGone = false;
};

// A QProcess that sets up the streams the pipes do not give in the child, before the exec.
class CliChildProcess : public QProcess
{
public:
    CliStreams streams;

protected:
    void setupChildProcess() override;
};

// corvane-cli started at construction. Lets a test serve a socket while the tool runs. A
// non-empty `launcher` (a program and its first arguments) starts the tool, given as its last
// arguments, and passes its outcome on.
class CliProcess
{
public:
    // Standard input receives `input` and is then closed. The input is handed over before
    // the constructor returns: beyond the pipe's 64 KiB that waits until the tool reads it
    // (or exits).
    explicit CliProcess(const QStringList &arguments, const QByteArray &input = QByteArray(),
                        const QProcessEnvironment &environment = cliEnvironment(),
                        const QStringList &launcher = QStringList());
    // Started with `streams`; an input pipe stays open for feed() until finish().
    CliProcess(const QStringList &arguments, const CliStreams &streams,
               const QProcessEnvironment &environment = cliEnvironment(), const QStringList &launcher = QStringList());
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    // Writes `bytes` to the input pipe and waits until they are handed over.
    void feed(const QByteArray &bytes);

    // Closes the input pipe: the tool reads to its end.
    void closeInput() { process.closeWriteChannel(); }

    // Closes the input pipe, waits for the end, killing the process after timeoutMs, and
    // collects its output.
    CliOutcome finish(int timeoutMs = 60000);

private:
    CliChildProcess process;
};

// Runs corvane-cli to its end.
CliOutcome runCli(const QStringList &arguments, const QByteArray &input = QByteArray(),
                  const QProcessEnvironment &environment = cliEnvironment(), int timeoutMs = 60000);

// Runs corvane-cli to its end with `streams`.
CliOutcome runCli(const QStringList &arguments, const CliStreams &streams,
                  const QProcessEnvironment &environment = cliEnvironment(), int timeoutMs = 60000);

} // namespace CFAdaptor
