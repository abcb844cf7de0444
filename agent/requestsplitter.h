#pragma once

#include <QByteArray>

namespace CFAdaptor {

// Cuts the byte stream of one connection into JSON documents. Requests carry no framing:
// a document ends where its top-level object or array closes.
class RequestSplitter
{
public:
    // Requests beyond this size are refused; the connection is closed. The tool's largest
    // request, a 1 MiB value of control characters, is about 6 MiB as JSON.
    static constexpr int maximumRequestSize = 8 << 20;

    void append(const QByteArray &bytes);

    bool hasDocument() const { return m_documentEnd >= 0; }

    // Whether part of a document has arrived, but not its end.
    bool isInsideDocument() const { return m_started && m_documentEnd < 0; }

    // Takes the next whole document, if one has arrived.
    bool takeDocument(QByteArray &document);

    // The stream cannot be read any further: it holds no JSON document where one must start,
    // or a request that is too large.
    bool isBroken() const { return m_broken; }

private:
    void scan();

    QByteArray m_bytes;
    int m_scanned = 0;
    int m_documentEnd = -1;
    int m_depth = 0;
    bool m_started = false;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_broken = false;
};

} // namespace CFAdaptor
