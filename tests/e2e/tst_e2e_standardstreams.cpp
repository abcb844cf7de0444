// What the tool does when its standard input cannot be read or its standard output cannot
// be written.

#include "clirunner.h"
#include "outcomecheck.h"
#include "sampleagent.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using CFAdaptor::CliOutcome;
using CFAdaptor::CliProcess;
using CFAdaptor::CliStreams;
using CFAdaptor::cliEnvironmentFor;
using CFAdaptor::compareOutcome;
using CFAdaptor::runCli;

namespace {

// Well below the 30 s reply deadline: a run that waits for it fails the test.
const int runTimeoutMs = 20000;

// The environment for `agent` in the C locale, where the system's error texts are fixed.
QProcessEnvironment cLocaleEnvironmentFor(const SampleAgent &agent)
{
    QProcessEnvironment environment = cliEnvironmentFor(agent.socketPath());
    // The error texts in the rows below are compared word for word, and strerror texts follow the
    // locale. LC_ALL overrides LANG and the other LC_ variables, and insert replaces a value
    // already there.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

// This and the three builders after it start from a default CliStreams and change one member, so
// that a row departs from an ordinary run in one stream only.
CliStreams closedInput()
{
    CliStreams streams;
    streams.inputClosed = true;
    return streams;
}

CliStreams inputFrom(const QString &path)
{
    CliStreams streams;
    streams.inputFile = path;
    return streams;
}

CliStreams closedOutput()
{
    CliStreams streams;
    streams.outputClosed = true;
    return streams;
}

CliStreams outputTo(const QString &path)
{
    CliStreams streams;
    streams.outputFile = path;
    return streams;
}

} // namespace

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The macro has to stand
// at global scope, outside the unnamed namespace, and before the first use in a template.
Q_DECLARE_METATYPE(CliStreams)

class TestE2eStandardStreams : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows of a test by name: the slot with the suffix _data fills the table,
    // then the test runs once for each row. Rename the two together, or the test loses its rows.
    void unreadableInput_data();
    void unreadableInput();
    void nonBlockingInputInPieces();
    void unwritableOutput_data();
    void unwritableOutput();
    void outputReaderGoneStaysQuiet();
};

void TestE2eStandardStreams::unreadableInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CliStreams>("streams");
    QTest::addColumn<QByteArray>("error");

    const QByteArray closed("Unable to read standard input: Bad file descriptor\n");
    const QByteArray directory("Unable to read standard input: Is a directory\n");
    // A directory can be opened for reading, but a read from it fails with EISDIR. This covers a
    // descriptor that exists and cannot be read, beside the closed one, which gives EBADF.
    const CliStreams fromDirectory = inputFrom(QDir::tempPath());
    const QStringList set{"set", "--stdin", "assetowner"};
    QTest::newRow("set, input closed") << set << closedInput() << closed;
    QTest::newRow("set, input a directory") << set << fromDirectory << directory;
    QTest::newRow("set with a codec, input closed")
        << QStringList{"set", "--stdin=UTF-8", "assetowner"} << closedInput() << closed;
    QTest::newRow("get, input a directory") << QStringList{"get", "--pipe", "assetowner"} << fromDirectory << directory;
    QTest::newRow("clear, input closed") << QStringList{"clear", "--stdin", "assetowner"} << closedInput() << closed;
    // From here on the command has no use for a value or is not known at all. The input error is
    // still the only text expected, so it comes before the help, the codec list or a complaint
    // about the word.
    QTest::newRow("help, input closed") << QStringList{"help", "--stdin"} << closedInput() << closed;
    QTest::newRow("codecs, input a directory") << QStringList{"codecs", "--stdin"} << fromDirectory << directory;
    QTest::newRow("unknown command word, input closed")
        << QStringList{"frobnicate", "--stdin"} << closedInput() << closed;
}

// The command ends before it sends anything, and the field keeps its value.
void TestE2eStandardStreams::unreadableInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(CliStreams, streams);
    QFETCH(QByteArray, error);

    // A new agent for each row starts with no requests and with its initial field values, which
    // both checks below rely on.
    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cLocaleEnvironmentFor(agent);
    compareOutcome(runCli(arguments, streams, environment, runTimeoutMs), "", error, 1);
    // This has to come before the get below, which sends a request of its own.
    QCOMPARE(agent.requests().size(), 0);
    compareOutcome(runCli({"get", "assetowner"}, QByteArray(), environment, runTimeoutMs), "Jane Doe\n", "", 0);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// A non-blocking input pipe that is not ready yet is waited for up to its end.
void TestE2eStandardStreams::nonBlockingInputInPieces()
{
    SampleAgent agent;
    QVERIFY(agent.start());
    const QProcessEnvironment environment = cLocaleEnvironmentFor(agent);
    CliStreams streams;
    streams.nonBlockingInput = true;
    CliProcess set({"set", "--stdin", "maintenancenotes"}, streams, environment);
    // The cuts fall inside a word and inside a line, so a tool that took one read for the whole
    // input would store "Fan re" only.
    for (const QByteArray &piece : {QByteArray("Fan re"), QByteArray("placed.\nAll"), QByteArray(" good.\n")}) {
        set.feed(piece);
        // The pause gives the tool time to empty the pipe and meet a read that has no data yet but
        // is not at the end. Without it the pieces could arrive together and the waiting would not
        // be exercised.
        QThread::msleep(200);
    }
    compareOutcome(set.finish(runTimeoutMs), "\n", "", 0);
    // The input ended in a line feed, and get prints one after "Jane Doe" too, yet only one is
    // expected at the end here: the two do not add up.
    compareOutcome(runCli({"get", "maintenancenotes"}, QByteArray(), environment, runTimeoutMs),
                   "Fan replaced.\nAll good.\n", "", 0);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

void TestE2eStandardStreams::unwritableOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CliStreams>("streams");
    QTest::addColumn<QByteArray>("error");

    // On Linux /dev/full opens normally and fails each write with ENOSPC, while a closed
    // descriptor fails with EBADF.
    const QByteArray full("Unable to write standard output: No space left on device\n");
    const QByteArray closed("Unable to write standard output: Bad file descriptor\n");
    const QList<QStringList> commands{{"get", "assetowner"}, {"help"}, {"codecs"}, {"-app-version"}};
    // Each command gives two rows, eight in all, named after its words, such as "get assetowner to
    // /dev/full".
    for (const QStringList &arguments : commands) {
        const QByteArray line = arguments.join(' ').toUtf8();
        QTest::addRow("%s to /dev/full", line.constData()) << arguments << outputTo("/dev/full") << full;
        QTest::addRow("%s, output closed", line.constData()) << arguments << closedOutput() << closed;
    }
}

void TestE2eStandardStreams::unwritableOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(CliStreams, streams);
    QFETCH(QByteArray, error);

    // With an agent running, the get row can obtain its value, so the write is what fails. The
    // other commands run under the same conditions.
    SampleAgent agent;
    QVERIFY(agent.start());
    // The exit status has to be 1 even where the command itself succeeded, since its result never
    // reached the caller.
    compareOutcome(runCli(arguments, streams, cLocaleEnvironmentFor(agent), runTimeoutMs), "", error, 1);
    QVERIFY2(agent.stop(), agent.standardError().constData());
}

// As in "corvane-cli help | head -1": the signal ends the tool, which says nothing.
void TestE2eStandardStreams::outputReaderGoneStaysQuiet()
{
    CliStreams streams;
    streams.outputReaderGone = true;
    // The -1 is how the outcome shows a run ended by a signal instead of an exit code. No agent is
    // started, as help is run with the plain environment.
    compareOutcome(runCli({"help"}, streams, CFAdaptor::cliEnvironment(), runTimeoutMs), "", "", -1);
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestE2eStandardStreams)
#include "tst_e2e_standardstreams.moc"
