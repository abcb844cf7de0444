#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// How one reply was read from the pieces in which its bytes arrived.
struct ReplyOutcome
{
    int completedAfter = -1; // index of the piece after which the reply was complete
    QJsonObject object;
};

// The plain rule: decode everything received as UTF-8 text through a text stream and
// parse the whole of it again after every piece.
ReplyOutcome reparsedAfterEveryPiece(const QList<QByteArray> &pieces);

// The tool's reader: the pieces appended to a ReplyBuffer until it is complete.
ReplyOutcome gatheredByReplyBuffer(const QList<QByteArray> &pieces);
