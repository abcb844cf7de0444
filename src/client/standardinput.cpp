#include "standardinput.h"

#include <QByteArray>
#include <QTextCodec>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace CFAdaptor {

namespace {

void discardQtMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// ICU knows names whose converter data Debian does not ship (such as "no"); for those,
// Qt prints a debug line on standard error before it gives no codec.
QTextCodec *quietCodecForName(const QByteArray &name)
{
    const QtMessageHandler previous = qInstallMessageHandler(discardQtMessage);
    QTextCodec *const codec = QTextCodec::codecForName(name);
    qInstallMessageHandler(previous);
    return codec;
}

QTextCodec *modifierCodec(const QString &modifier, QString &error)
{
    if (!modifier.contains(QLatin1Char('=')))
        return QTextCodec::codecForLocale();
    const QString name = modifier.section(QLatin1Char('='), 1, 1).trimmed();
    QTextCodec *const codec = quietCodecForName(name.toUtf8());
    if (!codec)
        error = QLatin1String("Unknown stdin codec: ") + name;
    return codec;
}

QString readError(int errorNumber)
{
    return QLatin1String("Unable to read standard input: ") + QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Waits until a descriptor in non-blocking mode has more input; false with errno set when
// waiting fails.
bool waitForInput(int input)
{
    pollfd request{input, POLLIN, 0};
    for (;;) {
        if (poll(&request, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// One read of up to a block: the byte count, 0 at end of file, -1 with errno set on a read
// error. An interrupted read is repeated, and one that would block waits for input.
ssize_t readBlock(int input, char *block)
{
    for (;;) {
        const ssize_t count = read(input, block, standardInputBlockSize);
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitForInput(input))
            return -1;
    }
}

// Stops at the first block that takes the total past the limit, so an
// oversized input costs at most the limit and one block before it is refused.
bool readLimitedBytes(int input, QByteArray &bytes, QString &error)
{
    bytes.reserve(standardInputBlockSize);
    char block[standardInputBlockSize];
    qint64 total = 0;
    for (;;) {
        const ssize_t count = readBlock(input, block);
        if (count < 0) {
            error = readError(errno);
            bytes.clear();
            return false;
        }
        if (count == 0)
            return true;
        total += count;
        if (total > standardInputLimit) {
            bytes.clear();
            error = QStringLiteral("stdin data exceeds maximum allowed size of 1MB");
            return false;
        }
        bytes.append(block, int(count));
    }
}

} // namespace

bool isStandardInputModifier(const QString &modifier)
{
    return modifier.startsWith(QLatin1String("stdin")) || modifier.startsWith(QLatin1String("pipe"));
}

bool readStandardInput(int input, const QString &modifier, QString &text, QString &error)
{
    text.clear();
    error.clear();
    QTextCodec *const codec = modifierCodec(modifier, error);
    if (!codec)
        return false;
    QByteArray bytes;
    if (!readLimitedBytes(input, bytes, error))
        return false;
    text = codec->toUnicode(bytes);
    return true;
}

} // namespace CFAdaptor
