#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace CFAdaptor {

// Follows a JSON text as its bytes arrive and tells when its top-level value has closed,
// looking at each byte once. Only a text whose top-level value has closed, followed by
// nothing but white space, can parse as one JSON document.
class JsonCompletionTracker
{
public:
    enum class State {
        Open,   // the top-level value has not closed yet
        Closed, // closed, followed by white space at most
        Garbage // nothing appended can make the text one document
    };

    // Scans the bytes of `text` after those scanned before; `text` only ever grows.
    void scan(const QByteArray &text);

    State state() const { return m_state; }

    // The length of the text as a UTF-8 decoder hands it on: without an incomplete
    // character at its end, which waits for its remaining bytes.
    int decodedLength() const { return m_scanned - m_heldBack; }

    // Whether a backslash inside a string was followed by a byte above ASCII. Qt's parser
    // takes such a byte as an escape without checking it as UTF-8.
    bool escapesNonAscii() const { return m_escapesNonAscii; }

private:
    void scanBeforeValue(unsigned char byte);
    void scanValue(unsigned char byte);
    void scanAfterValue(unsigned char byte);

    enum class Phase { BeforeValue, InValue, InString, InEscape, AfterValue };

    State m_state = State::Open;
    Phase m_phase = Phase::BeforeValue;
    int m_scanned = 0;
    qint64 m_depth = 0;
    int m_heldBack = 0;
    int m_heldBackNeeded = 0;
    int m_byteOrderMarkBytes = 0;
    bool m_escapesNonAscii = false;
};

// Gathers the bytes of one reply and tells when they form one complete JSON document.
class ReplyBuffer
{
public:
    // Appends bytes that arrived; returns true once the reply is complete.
    bool append(const QByteArray &bytes);

    bool isComplete() const { return m_complete; }

    // The reply: the document's object; an empty object when the document is an array
    // or no complete document has arrived.
    QJsonObject object() const { return m_object; }

    // Upper bound of a reply's size; a larger one could not be held as one document.
    static constexpr int maximumSize = 1 << 30;

private:
    // Nothing appended can complete the reply any more.
    bool isHopeless() const;
    bool parse();

    QByteArray m_bytes;
    JsonCompletionTracker m_tracker;
    QJsonObject m_object;
    bool m_complete = false;
    bool m_oversized = false;
    bool m_unparsable = false;
};

} // namespace CFAdaptor
