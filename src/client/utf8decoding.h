#pragma once

#include <QByteArray>

namespace CFAdaptor {

// Rewrites `text` in place into the UTF-8 form of what QString::fromUtf8 makes of it: a byte
// order mark at the start is dropped, and every byte that does not belong to a well-formed
// sequence becomes U+FFFD. No second copy of the text is made. Returns false, leaving `text`
// as it is, when the result would be longer than `sizeLimit` bytes.
bool replaceMalformedUtf8(QByteArray &text, int sizeLimit);

} // namespace CFAdaptor
