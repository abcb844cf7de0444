#include "standardstreams.h"

#include <QString>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

void reserveStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower descriptors are open by now, so the new one is `descriptor` itself.
        open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
}

int endStandardOutput(int status, bool streamWritten)
{
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && streamWritten && !std::ferror(stdout))
        return status;
    // The error of the write that failed: a failed write leaves nothing buffered for a later flush.
    const int failure = errno;
    QTextStream error(stderr, QIODevice::WriteOnly);
    error << QLatin1String("Unable to write standard output: ") << QString::fromLocal8Bit(std::strerror(failure))
          << '\n';
    return 1;
}
