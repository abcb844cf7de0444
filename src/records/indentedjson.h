#pragma once

#include <QString>
#include <QStringView>

namespace CFAdaptor {

// JSON text as QJsonDocument::toJson(QJsonDocument::Indented) writes it, decoded as UTF-8,
// written piece by piece: for output too large to build as JSON objects first.

// The four blanks of each level of indentation.
void appendJsonIndent(QString &text, int depth);

// A JSON string: in quotes, with the escapes Qt writes (\" \\ \b \f \n \r \t, \u00XX for the
// other control characters, \uXXXX for half of a surrogate pair standing alone), every other
// character as it is.
void appendJsonString(QString &text, QStringView value);

// A JSON number as Qt writes a QJsonValue(double): the shortest text that reads back the same,
// a whole number below 2^64 in fixed notation; null when it is not finite.
void appendJsonNumber(QString &text, double value);

// One JSON object whose opening brace stands at `depth` levels of indentation; the caller
// adds its members in Qt's key order (ascending UTF-16) and then closes it.
class IndentedJsonObject
{
public:
    IndentedJsonObject(QString &text, int depth);

    void addString(QStringView key, QStringView value);
    void addNumber(QStringView key, double value);
    // A member holding an object; close it before adding the next member.
    IndentedJsonObject addObject(QStringView key);
    // The closing brace, without a line break after it.
    void close();

private:
    void beginMember(QStringView key);

    QString &m_text;
    int m_depth;
    bool m_empty = true;
};

} // namespace CFAdaptor
