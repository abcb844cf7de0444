/*
 * Finds where each JSON document ends by counting brackets outside strings, without parsing.
 * append() adds bytes and scan() goes on from where it stopped, so no byte of a document is looked
 * at twice however the stream is cut up. The scan halts at the end of a document; takeDocument()
 * removes that document and scans what lies behind it.
 */
#include "requestsplitter.h"

namespace CFAdaptor {

namespace {

bool isJsonSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

} // namespace

void RequestSplitter::append(const QByteArray &bytes)
{
    if (m_broken)
        return;
    m_bytes.append(bytes);
    scan();
    // Once a document is complete only its own length counts, not the bytes of later requests
    // already behind it.
    const int documentSize = m_documentEnd < 0 ? m_bytes.size() : m_documentEnd;
    if (documentSize > maximumRequestSize) {
        m_broken = true;
        m_bytes = QByteArray();
    }
}

bool RequestSplitter::takeDocument(QByteArray &document)
{
    if (m_documentEnd < 0)
        return false;
    document = m_bytes.left(m_documentEnd);
    // A copy of the rest, so that the buffer of a large request goes back at once.
    m_bytes = m_bytes.mid(m_documentEnd);
    // Depth and string state need no reset: a document ends at depth 0 and outside a string.
    m_scanned = 0;
    m_documentEnd = -1;
    m_started = false;
    scan();
    return true;
}

void RequestSplitter::scan()
{
    while (m_documentEnd < 0 && !m_broken && m_scanned < m_bytes.size()) {
        const char byte = m_bytes.at(m_scanned++);
        if (!m_started) {
            if (byte == '{' || byte == '[') {
                m_started = true;
                m_depth = 1;
            } else if (!isJsonSpace(byte)) {
                m_broken = true;
            }
        } else if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (byte == '\\')
                m_escaped = true;
            else if (byte == '"')
                m_inString = false;
        } else if (byte == '"') {
            m_inString = true;
        } else if (byte == '{' || byte == '[') {
            ++m_depth;
        } else if ((byte == '}' || byte == ']') && --m_depth == 0) {
            // `m_scanned` is already past the closing bracket, so this is the document's length:
            // `{"a":[1]}` goes through depths 1, 2, 1, 0 and ends at 9.
            m_documentEnd = m_scanned;
        }
    }
}

} // namespace CFAdaptor
