#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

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
