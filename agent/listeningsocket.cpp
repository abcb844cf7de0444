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

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString fullPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QDir::tempPath() + QLatin1Char('/') + path;
}

} // namespace

int openListeningSocket(const QString &path, QString &error)
{
    error.clear();
    const QByteArray name = QFile::encodeName(fullPath(path));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.size() >= int(sizeof(address.sun_path))) {
        error = QStringLiteral("the socket name is empty or too long");
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        error = systemError(errno);
        return -1;
    }
    if (bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || listen(descriptor, SOMAXCONN) != 0) {
        error = systemError(errno);
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace CFAdaptor
