#include "utf8decoding.h"

#include <cstring>

namespace CFAdaptor {

namespace {

const char replacementCharacter[] = "\xEF\xBF\xBD";
const int replacementSize = 3;
const char byteOrderMark[] = "\xEF\xBB\xBF";
const int byteOrderMarkSize = 3;

bool isContinuationByte(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence that starts at `at`, by the rules of Qt's decoder:
// no overlong form, no surrogate, nothing beyond U+10FFFF; 0 when none starts there.
int sequenceLength(const uchar *text, qint64 at, qint64 size)
{
    const uchar lead = text[at];
    if (lead < 0x80)
        return 1;
    int length;
    uint minimum;
    uint value;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (size - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar byte = text[at + i];
        if (!isContinuationByte(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value >= minimum && !surrogate && value <= 0x10FFFF ? length : 0;
}

// Where the run of ASCII bytes from `at` ends.
qint64 asciiRunEnd(const uchar *text, qint64 at, qint64 size)
{
    while (at < size && text[at] < 0x80)
        ++at;
    return at;
}

qint64 decodedSize(const uchar *text, qint64 start, qint64 size)
{
    qint64 decoded = 0;
    for (qint64 at = start; at < size;) {
        const qint64 runEnd = asciiRunEnd(text, at, size);
        decoded += runEnd - at;
        at = runEnd;
        if (at == size)
            break;
        const int length = sequenceLength(text, at, size);
        decoded += length > 0 ? length : replacementSize;
        at += length > 0 ? length : 1;
    }
    return decoded;
}

} // namespace

bool replaceMalformedUtf8(QByteArray &text, int sizeLimit)
{
    const qint64 size = text.size();
    const qint64 start = text.startsWith(byteOrderMark) ? byteOrderMarkSize : 0;
    const qint64 decoded = decodedSize(reinterpret_cast<const uchar *>(text.constData()), start, size);
    if (decoded > sizeLimit)
        return false;

    // The text moves up by as much as decoding makes it longer and is read from there: the
    // decoded bytes written from the start then never overtake the bytes still to be read.
    const qint64 shift = qMax<qint64>(0, decoded - size);
    text.resize(int(size + shift));
    char *const data = text.data();
    std::memmove(data + shift, data, std::size_t(size));
    const auto *const source = reinterpret_cast<const uchar *>(data + shift);
    qint64 written = 0;
    for (qint64 at = start; at < size;) {
        const int length = sequenceLength(source, at, size);
        if (length > 0) {
            const qint64 end = length == 1 ? asciiRunEnd(source, at, size) : at + length;
            std::memmove(data + written, source + at, std::size_t(end - at));
            written += end - at;
            at = end;
        } else {
            std::memcpy(data + written, replacementCharacter, replacementSize);
            written += replacementSize;
            ++at;
        }
    }
    text.resize(int(decoded));
    return true;
}

} // namespace CFAdaptor
