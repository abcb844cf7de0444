#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The messages that a client wrote on one connection, as the peer received them.
struct WireMessages
{
    QList<QJsonObject> objects;
    // Every message is one compact JSON object with nothing between or around them.
    bool wellFormed = true;
};

// Cuts the bytes after each complete top-level JSON object and parses every piece.
WireMessages splitWireMessages(const QByteArray &bytes);

QByteArray compactJson(const QJsonObject &object);

// The "cmd" text of each message, in order.
QStringList commandsOf(const QList<QJsonObject> &messages);

// `object` with `key` set to `value`; an undefined value removes the key.
QJsonObject withKey(QJsonObject object, const QString &key, const QJsonValue &value);
