#pragma once

#include <QByteArray>
#include <QString>

namespace CFAdaptor {

// A Unix stream socket bound to a path and listening with the system's longest queue, so that
// a burst of clients waits to be accepted instead of being refused. It closes, and removes its
// path, when it goes.
class ListeningSocket
{
public:
    ListeningSocket() = default;
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // A name without a leading "/" lies in the temporary folder, as the clients resolve it.
    bool listen(const QString &path, QString &error);

    int descriptor() const { return m_descriptor; }

    // The next waiting client as a non-blocking descriptor, or -1 with `errno` set.
    int acceptClient() const;

private:
    int m_descriptor = -1;
    QByteArray m_path;
};

} // namespace CFAdaptor
