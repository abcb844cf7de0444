#include "jsoncompletion.h"

#include "utf8decoding.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <utility>

namespace CFAdaptor {

namespace {

// The white space of JSON; any other byte after the value makes the text no document.
bool isJsonSpace(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// The number of continuation bytes that follow a UTF-8 lead byte; 0 for any other byte.
int continuationBytesAfter(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return 1;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 2;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 3;
    return 0;
}

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";
const int byteOrderMarkSize = 3;
// Decoding drops a byte order mark at the start of the text, and the parser skips one more.
const int leadingByteOrderMarks = 2;

} // namespace

void JsonCompletionTracker::scan(const QByteArray &text)
{
    const char *const data = text.constData();
    const int size = text.size();
    while (m_scanned < size && m_state != State::Garbage) {
        if (m_phase == Phase::InString) {
            // String contents are most of a large reply: skip them in one tight loop.
            while (m_scanned < size && data[m_scanned] != '"' && data[m_scanned] != '\\')
                ++m_scanned;
            if (m_scanned == size)
                break;
            m_phase = data[m_scanned] == '"' ? Phase::InValue : Phase::InEscape;
            ++m_scanned;
            continue;
        }
        const auto byte = static_cast<unsigned char>(data[m_scanned]);
        switch (m_phase) {
        case Phase::BeforeValue:
            scanBeforeValue(byte);
            break;
        case Phase::InValue:
            scanValue(byte);
            break;
        case Phase::InEscape:
            m_escapesNonAscii = m_escapesNonAscii || byte >= 0x80;
            m_phase = Phase::InString;
            break;
        case Phase::AfterValue:
            scanAfterValue(byte);
            break;
        case Phase::InString:
            break;
        }
        ++m_scanned;
    }
}

void JsonCompletionTracker::scanBeforeValue(unsigned char byte)
{
    if (byte == '{' || byte == '[') {
        m_phase = Phase::InValue;
        m_depth = 1;
        return;
    }
    // Before the value only white space may come, after byte order marks at the very start.
    const bool inByteOrderMark = m_scanned < leadingByteOrderMarks * byteOrderMarkSize
        && byte == static_cast<unsigned char>(byteOrderMark[m_scanned % byteOrderMarkSize])
        && m_byteOrderMarkBytes == m_scanned;
    if (inByteOrderMark)
        ++m_byteOrderMarkBytes;
    else if (!isJsonSpace(byte))
        m_state = State::Garbage;
}

void JsonCompletionTracker::scanValue(unsigned char byte)
{
    switch (byte) {
    case '"':
        m_phase = Phase::InString;
        break;
    case '{':
    case '[':
        ++m_depth;
        break;
    case '}':
    case ']':
        if (--m_depth == 0) {
            m_phase = Phase::AfterValue;
            m_state = State::Closed;
        }
        break;
    default:
        break;
    }
}

void JsonCompletionTracker::scanAfterValue(unsigned char byte)
{
    if (m_heldBack > 0) {
        // The bytes of one character after the value: garbage once it is whole or broken.
        if (!isContinuationByte(byte) || ++m_heldBack == m_heldBackNeeded)
            m_state = State::Garbage;
        return;
    }
    if (isJsonSpace(byte))
        return;
    const int continuationBytes = continuationBytesAfter(byte);
    if (continuationBytes == 0) {
        m_state = State::Garbage;
        return;
    }
    m_heldBack = 1;
    m_heldBackNeeded = 1 + continuationBytes;
}

bool ReplyBuffer::append(const QByteArray &bytes)
{
    if (m_complete || isHopeless())
        return m_complete;
    if (bytes.size() > maximumSize - m_bytes.size()) {
        m_oversized = true;
        m_bytes = QByteArray();
        return false;
    }
    m_bytes.append(bytes);
    m_tracker.scan(m_bytes);
    if (m_tracker.state() == JsonCompletionTracker::State::Closed)
        m_complete = parse();
    if (m_complete || isHopeless())
        m_bytes = QByteArray();
    return m_complete;
}

bool ReplyBuffer::isHopeless() const
{
    return m_oversized || m_unparsable || m_tracker.state() == JsonCompletionTracker::State::Garbage;
}

bool ReplyBuffer::parse()
{
    // The text as decoding hands it on: without a byte order mark at the start, and without
    // an incomplete character after the value.
    QByteArray text = std::move(m_bytes);
    text.truncate(m_tracker.decodedLength());
    if (text.startsWith(byteOrderMark))
        text.remove(0, byteOrderMarkSize);
    // Qt's parser reports malformed UTF-8 in strings, but not in a byte that follows a
    // backslash: a text with such bytes is decoded before it is parsed.
    const bool decodeFirst = m_tracker.escapesNonAscii();
    QJsonParseError error;
    QJsonDocument document;
    if (!decodeFirst)
        document = QJsonDocument::fromJson(text, &error);
    if (decodeFirst || error.error == QJsonParseError::IllegalUTF8String) {
        // The reply is text: decoding turns each malformed sequence into U+FFFD. A reply
        // that this makes larger than a reply may be counts as oversized.
        m_oversized = !replaceMalformedUtf8(text, maximumSize);
        if (m_oversized)
            return false;
        document = QJsonDocument::fromJson(text, &error);
    }
    // Only white space can follow a closed value, which changes nothing: the verdict is final.
    m_unparsable = error.error != QJsonParseError::NoError;
    if (m_unparsable)
        return false;
    m_object = document.object();
    return true;
}

} // namespace CFAdaptor
