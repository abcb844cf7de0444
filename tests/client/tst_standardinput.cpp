#include "standardinput.h"

#include <QtTest>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace CFAdaptor;

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees the null of a
// failed tmpfile. Closing also deletes the temporary file.
struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A temporary file holding `bytes`, positioned at its start.
File inputFile(const QByteArray &bytes)
{
    // tmpfile returns null on failure. That null is passed on, and the tests check the result
    // before they use it.
    File file(std::tmpfile());
    if (file) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file.get());
        // Writing leaves the position at the end, where the reader would find no data. C also
        // requires a repositioning between writing and reading the same stream.
        std::rewind(file.get());
    }
    return file;
}

int descriptorOf(const File &file)
{
    return fileno(file.get());
}

long offsetOf(const File &file)
{
    return long(lseek(descriptorOf(file), 0, SEEK_CUR));
}

// A descriptor that is closed when the test ends.
class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    void reset()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor;
};

const QString sizeMessage = QStringLiteral("stdin data exceeds maximum allowed size of 1MB");

// What Qt would have printed on standard error.
QStringList &recordedQtMessages()
{
    static QStringList messages;
    return messages;
}

void recordQtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    recordedQtMessages().append(message);
}

} // namespace

class TestStandardInput : public QObject
{
    Q_OBJECT

private slots:
    void recognisesModifier_data();
    void recognisesModifier();
    void decodes_data();
    void decodes();
    void refusesUnknownCodec_data();
    void refusesUnknownCodec();
    void readsUpToTheLimit_data();
    void readsUpToTheLimit();
    void stopsReadingPastTheLimit();
    void readsNonBlockingPipeToItsEnd();
    void reportsReadErrors_data();
    void reportsReadErrors();
};

// The match is by prefix and case-sensitive: "stdinput" counts, "STDIN" does not. A leading dash
// has to be removed before the call.
void TestStandardInput::recognisesModifier_data()
{
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<bool>("recognised");

    QTest::newRow("stdin") << "stdin" << true;
    QTest::newRow("stdin with codec") << "stdin=utf-8" << true;
    QTest::newRow("pipe") << "pipe" << true;
    QTest::newRow("pipe with codec") << "pipe=cp437" << true;
    QTest::newRow("longer stdin word") << "stdinput" << true;
    QTest::newRow("longer pipe word") << "pipeline" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("ids") << "keys" << false;
    QTest::newRow("prefixed") << "xstdin" << false;
    QTest::newRow("dash left in front") << "-stdin" << false;
    QTest::newRow("upper case") << "STDIN" << false;
    QTest::newRow("shorter") << "stdi" << false;
}

void TestStandardInput::recognisesModifier()
{
    QFETCH(QString, modifier);
    QFETCH(bool, recognised);

    QCOMPARE(isStandardInputModifier(modifier), recognised);
}

void TestStandardInput::decodes_data()
{
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString eAcute(QChar(0xE9));
    QTest::newRow("locale codec") << "stdin" << QByteArray("plain text\n") << "plain text\n";
    QTest::newRow("empty input") << "stdin" << QByteArray() << "";
    QTest::newRow("utf-8") << "stdin=utf-8" << QByteArray("caf\xC3\xA9") << QString("caf" + eAcute);
    QTest::newRow("codec name loosely matched") << "stdin=utf8" << QByteArray("\xC3\xA9") << eAcute;
    QTest::newRow("latin-1") << "stdin=latin1" << QByteArray("caf\xE9") << QString("caf" + eAcute);
    QTest::newRow("cp437") << "pipe=cp437" << QByteArray("caf\x82") << QString("caf" + eAcute);
    QTest::newRow("name trimmed") << "stdin= latin1 " << QByteArray("\xE9") << eAcute;
    QTest::newRow("only the first name counts") << "stdin=latin1=utf-8" << QByteArray("\xE9") << eAcute;
    QTest::newRow("NUL bytes kept") << "stdin=utf-8" << QByteArray("a\0b\0", 4) << QString::fromUtf8("a\0b\0", 4);
    QTest::newRow("invalid utf-8 replaced")
        << "stdin=utf-8" << QByteArray("a\xFF\xC3") << QString::fromUtf8("a\xFF\xC3");
    QTest::newRow("one full block") << "stdin" << QByteArray(standardInputBlockSize, 'b')
                                    << QString(standardInputBlockSize, 'b');
    QTest::newRow("one block and a byte")
        << "stdin" << QByteArray(standardInputBlockSize + 1, 'c') << QString(standardInputBlockSize + 1, 'c');
    QTest::newRow("a character across two blocks")
        << "stdin=utf-8" << QByteArray(standardInputBlockSize - 1, 'd') + "\xC3\xA9"
        << QString(standardInputBlockSize - 1, 'd') + eAcute;
}

void TestStandardInput::decodes()
{
    QFETCH(QString, modifier);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const File file = inputFile(bytes);
    QVERIFY(file);
    QString read = "left over";
    QString error = "left over";
    QVERIFY(readStandardInput(descriptorOf(file), modifier, read, error));
    QCOMPARE(read, text);
    QCOMPARE(error, QString());
}

void TestStandardInput::refusesUnknownCodec_data()
{
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("empty name") << "stdin=" << "Unknown stdin codec: ";
    QTest::newRow("blank name") << "stdin=  " << "Unknown stdin codec: ";
    QTest::newRow("unknown name") << "stdin=nosuchcodec" << "Unknown stdin codec: nosuchcodec";
    QTest::newRow("unknown first name") << "pipe=bogus=utf-8" << "Unknown stdin codec: bogus";
    QTest::newRow("trimmed name in message") << "stdin= bogus " << "Unknown stdin codec: bogus";
    QTest::newRow("placeholder in name") << "stdin=%1" << "Unknown stdin codec: %1";
    // ICU knows the name, but Debian ships no converter for it.
    QTest::newRow("converter without data") << "stdin=no" << "Unknown stdin codec: no";
    // clang-format on
}

void TestStandardInput::refusesUnknownCodec()
{
    QFETCH(QString, modifier);
    QFETCH(QString, message);

    const File file = inputFile("unread");
    QVERIFY(file);
    QString text = "left over";
    QString error;
    recordedQtMessages().clear();
    const QtMessageHandler testHandler = qInstallMessageHandler(recordQtMessage);
    const bool read = readStandardInput(descriptorOf(file), modifier, text, error);
    qInstallMessageHandler(testHandler);
    QVERIFY(!read);
    QCOMPARE(error, message);
    QCOMPARE(text, QString());
    QCOMPARE(offsetOf(file), 0L);
    QCOMPARE(recordedQtMessages(), QStringList());
}

// The limit is inclusive: exactly standardInputLimit bytes pass, and one more is refused.
void TestStandardInput::readsUpToTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a block below the limit") << standardInputLimit - standardInputBlockSize << true;
    QTest::newRow("a byte below the limit") << standardInputLimit - 1 << true;
    QTest::newRow("at the limit") << standardInputLimit << true;
    QTest::newRow("a byte over the limit") << standardInputLimit + 1 << false;
    QTest::newRow("a block over the limit") << standardInputLimit + standardInputBlockSize << false;
}

void TestStandardInput::readsUpToTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    const File file = inputFile(QByteArray(size, 'x'));
    QVERIFY(file);
    QString text;
    QString error;
    QCOMPARE(readStandardInput(descriptorOf(file), "stdin", text, error), accepted);
    QCOMPARE(text.size(), accepted ? size : 0);
    QCOMPARE(error, accepted ? QString() : sizeMessage);
}

void TestStandardInput::stopsReadingPastTheLimit()
{
    const File file = inputFile(QByteArray(3 * standardInputLimit, 'y'));
    QVERIFY(file);
    QString text;
    QString error;
    QVERIFY(!readStandardInput(descriptorOf(file), "stdin=latin1", text, error));
    QCOMPARE(error, sizeMessage);
    QCOMPARE(offsetOf(file), long(standardInputLimit + standardInputBlockSize));
}

void TestStandardInput::readsNonBlockingPipeToItsEnd()
{
    int ends[2];
    QCOMPARE(pipe2(ends, O_NONBLOCK), 0);
    const Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    // More than one block, all of it there before the writer goes.
    const QByteArray bytes(standardInputBlockSize + 100, 'p');
    QCOMPARE(write(writeEnd.get(), bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    writeEnd.reset();
    QString text;
    QString error;
    QVERIFY(readStandardInput(readEnd.get(), "stdin", text, error));
    QCOMPARE(text, QString::fromLatin1(bytes));
    QCOMPARE(error, QString());
}

void TestStandardInput::reportsReadErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("message");

    QTest::newRow("descriptor open for writing only")
        << "/dev/null" << int(O_WRONLY) << "Unable to read standard input: Bad file descriptor";
    QTest::newRow("directory") << QDir::tempPath() << int(O_RDONLY) << "Unable to read standard input: Is a directory";
}

void TestStandardInput::reportsReadErrors()
{
    QFETCH(QString, path);
    QFETCH(int, flags);
    QFETCH(QString, message);

    const Descriptor input(open(QFile::encodeName(path).constData(), flags));
    QVERIFY(input.get() >= 0);
    QString text = "left over";
    QString error;
    QVERIFY(!readStandardInput(input.get(), "stdin", text, error));
    QCOMPARE(error, message);
    QCOMPARE(text, QString());
}

// No application object is created; the reader and the codecs are used without one.
QTEST_APPLESS_MAIN(TestStandardInput)
#include "tst_standardinput.moc"
