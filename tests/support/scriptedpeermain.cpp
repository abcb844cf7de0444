// A local-socket peer for tests that follows a script on one connection:
//   scriptedpeer PATH STEP...
// Steps: "read" (until the bytes since the last read form one JSON document),
// "send:BASE64" (one write), "send-file:PATH" (the file's bytes in one write), "pause:MS",
// "close" (close the connection at once), "stall" (read nothing until the client has closed,
// however much it writes).
// After the last step it reads until the client closes. It prints "listening" once it
// accepts connections and, when the connection has ended, "received:BASE64" with every
// byte the client sent.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const int acceptTimeoutMs = 60000;
const int readTimeoutMs = 60000;

bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Waits, reading nothing, until the client has closed its end; false when it stays open.
bool waitForHangUp(int fd)
{
    pollfd entry{fd, POLLRDHUP, 0};
    int ready;
    do
        ready = poll(&entry, 1, readTimeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Appends what arrives to `received`; false once the client has closed or gone silent.
bool readSome(int fd, QByteArray &received)
{
    if (!waitReadable(fd, readTimeoutMs))
        return false;
    char block[65536];
    const ssize_t count = ::read(fd, block, sizeof block);
    if (count <= 0)
        return false;
    received.append(block, static_cast<int>(count));
    return true;
}

bool readDocument(int fd, QByteArray &received)
{
    const int start = received.size();
    for (;;) {
        QJsonParseError error;
        QJsonDocument::fromJson(received.mid(start), &error);
        if (received.size() > start && error.error == QJsonParseError::NoError)
            return true;
        if (!readSome(fd, received))
            return false;
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::send(fd, data, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        left -= count;
    }
    return true;
}

// Runs the steps; returns whether the connection is still open afterwards.
bool runSteps(int fd, int stepCount, char **steps, QByteArray &received)
{
    for (int i = 0; i < stepCount; ++i) {
        const QByteArray step(steps[i]);
        if (step == "read") {
            if (!readDocument(fd, received))
                return false;
        } else if (step.startsWith("send:")) {
            if (!writeAll(fd, QByteArray::fromBase64(step.mid(5))))
                return false;
        } else if (step.startsWith("send-file:")) {
            QFile file(QString::fromLocal8Bit(step.mid(10)));
            if (!file.open(QIODevice::ReadOnly) || !writeAll(fd, file.readAll()))
                return false;
        } else if (step.startsWith("pause:")) {
            usleep(static_cast<useconds_t>(step.mid(6).toInt()) * 1000u);
        } else if (step == "stall") {
            if (!waitForHangUp(fd))
                return false;
        } else if (step == "close") {
            return false;
        } else {
            std::fprintf(stderr, "unknown step: %s\n", steps[i]);
            return false;
        }
    }
    return true;
}

int listenOn(const char *path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path)
        return -1;
    std::strcpy(address.sun_path, path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH STEP...\n", argv[0]);
        return 2;
    }
    const int listener = listenOn(argv[1]);
    if (listener < 0) {
        std::perror("listen");
        return 2;
    }
    std::printf("listening\n");
    std::fflush(stdout);

    int status = 3;
    if (waitReadable(listener, acceptTimeoutMs)) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            QByteArray received;
            if (runSteps(connection, argc - 2, argv + 2, received))
                while (readSome(connection, received)) {
                }
            close(connection);
            std::printf("received:%s\n", received.toBase64().constData());
            status = 0;
        }
    }
    close(listener);
    unlink(argv[1]);
    return status;
}
