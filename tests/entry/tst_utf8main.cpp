/*
 * Checks what the tool's entry point prints and returns by calling utf8main and printCommandResult
 * inside the test process, with descriptors 1 and 2 redirected. A test builds an OutputCapture
 * just before the call and restores it right after, ahead of the first comparison, because Qt Test
 * reports on standard output too. The captured bytes are then read back from temporary files. The
 * rows cover lines without a command word, the way a result code selects stream, text and exit
 * status, and a standard output that cannot be written.
 */
#include "utf8main.h"

#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace CFAdaptor;

namespace {

const QByteArray undefinedCommand = "Undefined command. Call 'corvane-cli help' to get help\n";

// Sends what this process writes to standard output and standard error into
// temporary files for the lifetime of the object; standard output into the
// file `outputPath` instead when one is given.
class OutputCapture
{
public:
    // The original descriptors are duplicated before anything is redirected; without these copies
    // restore() could not bring them back.
    explicit OutputCapture(const char *outputPath = nullptr)
        : savedOutput(dup(STDOUT_FILENO))
        , savedError(dup(STDERR_FILENO))
    {
        // A QTemporaryFile has neither a descriptor nor a file name until it is opened, and both
        // are needed later.
        outputFile.open();
        errorFile.open();
        // Text still buffered from before the capture would otherwise be flushed into the
        // temporary file and be taken for output of the call under test.
        std::fflush(stdout);
        std::fflush(stderr);
        // The file's own handle is duplicated so that closing `output` below is right in both
        // cases and leaves outputFile open.
        const int output = outputPath ? open(outputPath, O_WRONLY) : dup(outputFile.handle());
        dup2(output, STDOUT_FILENO);
        close(output);
        dup2(errorFile.handle(), STDERR_FILENO);
    }

    ~OutputCapture() { restore(); }

    void restore()
    {
        // The saved descriptors are -1 after the first call, so further calls from output(),
        // error() and the destructor do nothing.
        if (savedOutput < 0)
            return;
        // This must come before the descriptors are put back: what the C streams still hold
        // belongs to the capture and would otherwise go to the real output.
        std::fflush(stdout);
        std::fflush(stderr);
        // A failed write leaves its mark on the C stream, which outlives the capture.
        std::clearerr(stdout);
        dup2(savedOutput, STDOUT_FILENO);
        dup2(savedError, STDERR_FILENO);
        close(savedOutput);
        close(savedError);
        savedOutput = savedError = -1;
    }

    QByteArray output() { return contents(outputFile); }
    QByteArray error() { return contents(errorFile); }

private:
    // Ends the capture and opens the file anew by its name. The redirected descriptor shares its
    // position with the QTemporaryFile, which stands at the end after writing, while a new reader
    // begins at the start. The marker text keeps a failed read from passing as empty output.
    QByteArray contents(QTemporaryFile &file)
    {
        restore();
        QFile reader(file.fileName());
        return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryFile outputFile;
    QTemporaryFile errorFile;
    int savedOutput;
    int savedError;
};

} // namespace

class TestUtf8Main : public QObject
{
    Q_OBJECT

private slots:
    void emptyArgumentVector();
    void lineWithoutCommandWord_data();
    void lineWithoutCommandWord();
    void printsByCode_data();
    void printsByCode();
    void reportsUnwritableOutput_data();
    void reportsUnwritableOutput();
};

void TestUtf8Main::emptyArgumentVector()
{
    // With a count of 0 even the program path is missing, and the first entry is the closing null
    // pointer.
    char *argv[] = {nullptr};
    OutputCapture capture;
    const int status = utf8main(0, argv);
    capture.restore();
    QCOMPARE(status, 1);
    QCOMPARE(capture.output(), QByteArray());
    QCOMPARE(capture.error(), undefinedCommand);
}

void TestUtf8Main::lineWithoutCommandWord_data()
{
    QTest::addColumn<QByteArrayList>("arguments");

    QTest::newRow("program path only") << QByteArrayList{"corvane-cli"};
    QTest::newRow("empty program path") << QByteArrayList{""};
    // The switch is not a command word, even when given twice.
    QTest::newRow("direct-out only") << QByteArrayList{"corvane-cli", "--direct-out", "--direct-out"};
}

void TestUtf8Main::lineWithoutCommandWord()
{
    QFETCH(QByteArrayList, arguments);

    // The pointers lead into the buffers of `arguments`, which therefore must stay alive and
    // unchanged until utf8main returns.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // The closing null pointer follows the C convention for argv and is not part of the count
    // passed on.
    argv.push_back(nullptr);
    OutputCapture capture;
    const int status = utf8main(int(arguments.size()), argv.data());
    capture.restore();
    QCOMPARE(status, 1);
    QCOMPARE(capture.output(), QByteArray());
    QCOMPARE(capture.error(), undefinedCommand);
}

void TestUtf8Main::printsByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("directOut");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("status");

    QTest::newRow("success") << 0 << "done" << false << QByteArray("done\n") << QByteArray() << 0;
    QTest::newRow("success, direct out") << 0 << "done" << true << QByteArray("done\n") << QByteArray() << 0;
    QTest::newRow("empty success") << 0 << "" << false << QByteArray("\n") << QByteArray() << 0;
    // A newline is added even where the text already ends in one, so "a\nb\n" comes out with two
    // at the end.
    QTest::newRow("success ending in a newline") << 0 << "a\nb\n"
                                                 << false << QByteArray("a\nb\n\n") << QByteArray() << 0;
    // The expected bytes are UTF-8, so this row relies on a locale whose codec is UTF-8.
    QTest::newRow("success in the locale's codec") << 0 << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC") << false
                                                   << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << QByteArray() << 0;
    // A large output is written in slices; a character outside the BMP across a slice
    // boundary must still arrive whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The pair takes two UTF-16 units. After 16383 letters its halves have the indexes 16383 and
    // 16384, so a cut at 16384 would part them; after 16384 letters the same cut falls just before
    // the pair.
    for (int before : {16383, 16384, 40000}) {
        const QString large = QString(before, QLatin1Char('a')) + emoji + QString(20000, QLatin1Char('b'));
        QTest::addRow("large success, %d characters before a surrogate pair", before)
            << 0 << large << false << QByteArray(large.toUtf8() + '\n') << QByteArray() << 0;
    }
    QTest::newRow("error") << 1 << "went wrong" << false << QByteArray() << QByteArray("went wrong\n") << 1;
    QTest::newRow("error, direct out") << 1 << "went wrong" << true << QByteArray() << QByteArray("went wrong\n") << 1;
    QTest::newRow("empty error") << 1 << "" << false << QByteArray() << QByteArray("\n") << 1;
    // Codes other than 0 and 1 ignore the result's text and print a fixed one: -1 the hint about
    // help, the others "Undefined error".
    QTest::newRow("no such command") << -1 << "not printed" << false << QByteArray() << undefinedCommand << 1;
    QTest::newRow("other code") << 2 << "not printed" << false << QByteArray() << QByteArray("Undefined error\n") << 1;
    QTest::newRow("negative code") << -2 << "" << true << QByteArray() << QByteArray("Undefined error\n") << 1;
}

void TestUtf8Main::printsByCode()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, directOut);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);
    QFETCH(int, status);

    OutputCapture capture;
    const int printedStatus = printCommandResult({code, text}, directOut);
    capture.restore();
    QCOMPARE(printedStatus, status);
    QCOMPARE(capture.output(), output);
    QCOMPARE(capture.error(), error);
}

void TestUtf8Main::reportsUnwritableOutput_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("error");

    const QByteArray full("Unable to write standard output: No space left on device\n");
    QTest::newRow("success") << 0 << "done" << full;
    // An empty text still has its newline to write, so the failure must be noticed here as well.
    QTest::newRow("empty success") << 0 << "" << full;
    // The message is expected once, however many slices the text would have needed.
    QTest::newRow("large success, written in slices") << 0 << QString(100000, QLatin1Char('a')) << full;
    // Only standard output is on the full device, so an error text still arrives and no complaint
    // about writing is added.
    QTest::newRow("error goes to standard error") << 1 << "went wrong" << QByteArray("went wrong\n");
}

void TestUtf8Main::reportsUnwritableOutput()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QByteArray, error);

    // On Linux, writes to this device fail with the error for a full disk.
    OutputCapture capture("/dev/full");
    const int printedStatus = printCommandResult({code, text}, false);
    capture.restore();
    // The status is 1 in all the rows: a success whose text could not be written must not look
    // like one to the caller.
    QCOMPARE(printedStatus, 1);
    QCOMPARE(capture.error(), error);
}

// No application object is made here, so the functions under test run without one from the test.
QTEST_APPLESS_MAIN(TestUtf8Main)
#include "tst_utf8main.moc"
