#pragma once

#include <QString>

namespace CFAdaptor {

// A Unix stream socket bound to `path` and listening with the system's longest queue, so that
// a burst of clients waits to be accepted instead of being refused. A name without a leading
// "/" lies in the temporary folder, as the clients resolve it. Returns the descriptor, or -1
// with the reason.
int openListeningSocket(const QString &path, QString &error);

} // namespace CFAdaptor
