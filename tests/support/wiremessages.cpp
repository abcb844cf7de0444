/*
 * Splits received bytes into top-level JSON pieces by bracket depth, then parses each and compares
 * it with its own compact form; a bad piece clears the flag but does not stop the splitting.
 */
#include "wiremessages.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

void appendMessage(const QByteArray &piece, WireMessages &messages)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(piece, &error);
    // Re-serialising also catches spaces between tokens, which parse without error: {"a": 1} comes
    // back as {"a":1}.
    if (error.error != QJsonParseError::NoError || !document.isObject() || compactJson(document.object()) != piece) {
        messages.wellFormed = false;
        // The placeholder keeps the bad piece's position in the list.
        messages.objects.append(QJsonObject{{"unreadable", QString::fromUtf8(piece)}});
        return;
    }
    messages.objects.append(document.object());
}

} // namespace

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QStringList commandsOf(const QList<QJsonObject> &messages)
{
    QStringList commands;
    // A missing or non-string "cmd" adds an empty string, so indexes still match the messages.
    for (const QJsonObject &message : messages)
        commands << message.value(QLatin1String("cmd")).toString();
    return commands;
}

QJsonObject withKey(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

WireMessages splitWireMessages(const QByteArray &bytes)
{
    WireMessages messages;
    int depth = 0;
    int start = 0;
    bool inString = false;
    bool escaped = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // Brackets and escaped quotes inside strings must not affect depth.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            // For {"a":1}{"b":2} the first cut comes at i = 6, taking 7 bytes.
            appendMessage(bytes.mid(start, i + 1 - start), messages);
            start = i + 1;
        }
    }
    // Leftover bytes, such as a truncated message or final newline, clear wellFormed; empty input
    // leaves it true.
    if (start < bytes.size())
        appendMessage(bytes.mid(start), messages);
    return messages;
}
