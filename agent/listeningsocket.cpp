/*
 * Binds a Unix stream socket to a path and hands out the clients that connect to it. listen() sets
 * the descriptor and the path only after both bind and listen have succeeded, so the destructor
 * closes and unlinks nothing for an object whose listen() failed or was not called.
 */
#include "listeningsocket.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace CFAdaptor {

namespace {

QString fullPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QDir::tempPath() + QLatin1Char('/') + path;
}

} // namespace

ListeningSocket::~ListeningSocket()
{
    if (m_descriptor < 0)
        return;
    close(m_descriptor);
    unlink(m_path.constData());
}

bool ListeningSocket::listen(const QString &path, QString &error)
{
    error.clear();
    const QByteArray name = QFile::encodeName(fullPath(path));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is `>=` because the name needs a closing null byte: the copy below leaves out
    // the terminator and relies on the zeroed address for it.
    if (name.size() >= int(sizeof(address.sun_path))) {
        error = QStringLiteral("the socket name is too long");
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listener, SOMAXCONN) != 0) {
        // The text is taken before close(), which may overwrite errno.
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (listener >= 0)
            close(listener);
        return false;
    }
    m_descriptor = listener;
    m_path = name;
    return true;
}

int ListeningSocket::acceptClient() const
{
    return accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

} // namespace CFAdaptor
