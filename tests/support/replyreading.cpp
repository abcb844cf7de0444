/*
 * Reads the same pieces of a reply in two ways that give comparable outcomes: the index of the
 * completing piece and the object. Pieces after that one are not looked at, and a reply that never
 * completes yields index -1.
 */
#include "replyreading.h"

#include "jsoncompletion.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextStream>

ReplyOutcome reparsedAfterEveryPiece(const QList<QByteArray> &pieces)
{
    QByteArray received;
    QBuffer device(&received);
    device.open(QIODevice::ReadOnly);
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    QByteArray text;
    for (int i = 0; i < pieces.size(); ++i) {
        received.append(pieces.at(i));
        // The stream goes on from where its last read ended, so `text` gains only the newly
        // decoded characters.
        text.append(stream.readAll().toUtf8());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError)
            return ReplyOutcome{i, document.object()};
    }
    return ReplyOutcome();
}

ReplyOutcome gatheredByReplyBuffer(const QList<QByteArray> &pieces)
{
    CFAdaptor::ReplyBuffer reply;
    for (int i = 0; i < pieces.size(); ++i) {
        if (reply.append(pieces.at(i)))
            return ReplyOutcome{i, reply.object()};
    }
    return ReplyOutcome();
}
