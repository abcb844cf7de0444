#include "indentedjson.h"

#include <QLocale>

#include <cmath>

namespace CFAdaptor {

namespace {

// QJsonValue keeps a whole number below 2^53 as an integer; Qt's writer gives another whole
// number below 2^64 in fixed notation.
const double integerLimit = 9007199254740992.0;
const double unsignedLimit = 18446744073709551616.0;

const char hexDigits[] = "0123456789abcdef";

void appendEscape(QString &text, char16_t unit)
{
    text += QLatin1Char('\\');
    switch (unit) {
    case '"':
    case '\\':
        text += QChar(unit);
        return;
    case '\b':
        text += QLatin1Char('b');
        return;
    case '\f':
        text += QLatin1Char('f');
        return;
    case '\n':
        text += QLatin1Char('n');
        return;
    case '\r':
        text += QLatin1Char('r');
        return;
    case '\t':
        text += QLatin1Char('t');
        return;
    default:
        text += QLatin1Char('u');
        for (int shift = 12; shift >= 0; shift -= 4)
            text += QLatin1Char(hexDigits[(unit >> shift) & 0xf]);
        return;
    }
}

bool isWrittenAsItIs(char16_t unit)
{
    return unit >= 0x20 && unit != '"' && unit != '\\' && !QChar::isSurrogate(unit);
}

} // namespace

void appendJsonIndent(QString &text, int depth)
{
    for (int level = 0; level < depth; ++level)
        text += QLatin1String("    ");
}

void appendJsonString(QString &text, QStringView value)
{
    text += QLatin1Char('"');
    const QChar *const end = value.end();
    const QChar *runStart = value.begin();
    for (const QChar *character = runStart; character != end; ++character) {
        const char16_t unit = character->unicode();
        if (isWrittenAsItIs(unit))
            continue;
        if (QChar::isHighSurrogate(unit) && character + 1 != end && character[1].isLowSurrogate()) {
            ++character;
            continue;
        }
        text.append(runStart, int(character - runStart));
        appendEscape(text, unit);
        runStart = character + 1;
    }
    text.append(runStart, int(end - runStart));
    text += QLatin1Char('"');
}

void appendJsonNumber(QString &text, double value)
{
    const bool whole = value == std::trunc(value);
    if (whole && std::abs(value) < integerLimit)
        text += QString::number(static_cast<qint64>(value));
    else if (std::isfinite(value))
        text += QString::number(value, whole && std::abs(value) < unsignedLimit ? 'f' : 'g',
                                QLocale::FloatingPointShortest);
    else
        text += QLatin1String("null");
}

IndentedJsonObject::IndentedJsonObject(QString &text, int depth)
    : m_text(text)
    , m_depth(depth)
{
    m_text += QLatin1String("{\n");
}

void IndentedJsonObject::addString(QStringView key, QStringView value)
{
    beginMember(key);
    appendJsonString(m_text, value);
}

void IndentedJsonObject::addNumber(QStringView key, double value)
{
    beginMember(key);
    appendJsonNumber(m_text, value);
}

IndentedJsonObject IndentedJsonObject::addObject(QStringView key)
{
    beginMember(key);
    return IndentedJsonObject(m_text, m_depth + 1);
}

void IndentedJsonObject::close()
{
    if (!m_empty)
        m_text += QLatin1Char('\n');
    appendJsonIndent(m_text, m_depth);
    m_text += QLatin1Char('}');
}

void IndentedJsonObject::beginMember(QStringView key)
{
    if (!m_empty)
        m_text += QLatin1String(",\n");
    m_empty = false;
    appendJsonIndent(m_text, m_depth + 1);
    appendJsonString(m_text, key);
    m_text += QLatin1String(": ");
}

} // namespace CFAdaptor
