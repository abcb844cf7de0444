#include "standardinput.h"

#include <QByteArray>
#include <QTextCodec>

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

// Stops at the first block that takes the total past the limit, so an
// oversized input costs at most the limit and one block before it is refused.
bool readLimitedBytes(std::FILE *input, QByteArray &bytes, QString &error)
{
    bytes.reserve(standardInputBlockSize);
    char block[standardInputBlockSize];
    qint64 total = 0;
    for (;;) {
        const std::size_t count = std::fread(block, 1, sizeof block, input);
        if (count == 0)
            return true;
        total += qint64(count);
        if (total > standardInputLimit) {
            bytes.clear();
            error = QStringLiteral("stdin data exceeds maximum allowed size of 1MB");
            return false;
        }
        bytes.append(block, int(count));
        if (count < sizeof block)
            return true;
    }
}

}

bool isStandardInputModifier(const QString &modifier)
{
    return modifier.startsWith(QLatin1String("stdin")) || modifier.startsWith(QLatin1String("pipe"));
}

bool readStandardInput(std::FILE *input, const QString &modifier, QString &text, QString &error)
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

}
