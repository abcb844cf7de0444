// Command line: words and standard input through the grammar, with no agent listening on
// either socket name that the tool tries.
//
// Input: the first byte gives the number of words (its value modulo 16, so the digits 0 to 9
// give 0 to 9 words); each word ends at a line break, and at a NUL as an argument would;
// everything after the last word is standard input.

#include "commandgrammar.h"
#include "fuzzchecks.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace CFAdaptor;

namespace {

// The tool tries this name after the first one.
const char fallbackSocket[] = "/tmp/cfipc_nonroot0";

int standardInputFile = -1;

struct CommandLineInput
{
    QStringList arguments;
    QByteArray standardInput;
};

CommandLineInput commandLineInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    CommandLineInput input{QStringList{QStringLiteral("corvane-cli")}, QByteArray()};
    if (bytes.isEmpty())
        return input;
    const int words = static_cast<unsigned char>(bytes.at(0)) % 16;
    int start = 1;
    for (int word = 0; word < words && start < bytes.size(); ++word) {
        const int lineBreak = bytes.indexOf('\n', start);
        const int end = lineBreak < 0 ? bytes.size() : lineBreak;
        const int nul = bytes.indexOf('\0', start);
        const int wordEnd = nul >= 0 && nul < end ? nul : end;
        input.arguments.append(QString::fromLocal8Bit(bytes.mid(start, wordEnd - start)));
        start = end + 1;
    }
    input.standardInput = bytes.mid(start);
    return input;
}

bool isFallbackSocket(const sockaddr *address, socklen_t length)
{
    const auto *const local = reinterpret_cast<const sockaddr_un *>(address);
    return address && length > offsetof(sockaddr_un, sun_path) && address->sa_family == AF_UNIX
        && std::strncmp(local->sun_path, fallbackSocket, length - offsetof(sockaddr_un, sun_path)) == 0;
}

// Standard input becomes a memory file holding `bytes`, read from its start.
void replaceStandardInput(const QByteArray &bytes)
{
    const bool replaced = ftruncate(standardInputFile, 0) == 0
        && pwrite(standardInputFile, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    expect(replaced, "standard input can be replaced");
    std::rewind(stdin);
}

void setUpProcess(int *argc, char ***argv)
{
    abortOnQtMessage();
    // The tool's process has its application object when the grammar runs.
    static QCoreApplication application(*argc, *argv);

    // No agent: the first name is a path that does not exist (procfs has no such entry and
    // makes none), so every connect step fails at once.
    qputenv("CF_IPC_TEST_SOCKET", "/proc/self/no-agent");

    standardInputFile = memfd_create("standard-input", 0);
    expect(standardInputFile >= 0 && dup2(standardInputFile, STDIN_FILENO) == STDIN_FILENO,
           "standard input can be made a memory file");

    // The help and codec texts would fill the log.
    const int nowhere = open("/dev/null", O_WRONLY);
    expect(nowhere >= 0 && dup2(nowhere, STDOUT_FILENO) == STDOUT_FILENO, "standard output can be discarded");
    close(nowhere);
}

} // namespace

// Whatever listens on the fallback name, another test's peer say, must never be reached:
// for this process the name holds nothing. This definition takes the place of the C
// library's for Qt's sockets too.
extern "C" int connect(int socket, const sockaddr *address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const auto systemConnect = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (isFallbackSocket(address, length)) {
        errno = ENOENT;
        return -1;
    }
    return systemConnect(socket, address, length);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setUpProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CommandLineInput input = commandLineInput(data, size);
    replaceStandardInput(input.standardInput);
    const CommandResult result = parseCLIArgumentsAndSTDIN(input.arguments);

    expect(result.code == 0 || result.code == 1 || result.code == -1, "the result code is 0, 1 or -1");
    expect(result.code != -1 || result.output.isEmpty(), "a line that no row takes has no output");
    const QString command = input.arguments.value(1);
    expect(result.code != 0 || command == QLatin1String("help") || command == QLatin1String("codecs"),
           "without an agent only help and codecs succeed");
    return 0;
}
