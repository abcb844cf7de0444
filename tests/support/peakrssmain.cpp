// Runs a program and reports the peak resident set size it reached:
//   corvane-peak-rss REPORT PROGRAM [ARGUMENT...]
// The program inherits the standard streams and the environment. When it ends, REPORT receives
// its peak resident set size in KiB, and the launcher ends as the program did: with its exit
// status, or by the signal that ended it.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A test that gives up on the launcher kills it; the program must not outlive it.
[[noreturn]] void runProgram(char **argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execv(argv[0], argv);
    std::perror("execv");
    _exit(127);
}

bool writeReport(const char *path, const rusage &usage)
{
    std::FILE *report = std::fopen(path, "w");
    if (!report)
        return false;
    const bool written = std::fprintf(report, "%ld\n", usage.ru_maxrss) > 0;
    return std::fclose(report) == 0 && written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0)
        runProgram(argv + 2);

    int status = 0;
    rusage usage{};
    pid_t ended;
    do
        ended = wait4(child, &status, 0, &usage);
    while (ended < 0 && errno == EINTR);
    if (ended != child || !writeReport(argv[1], usage))
        return 2;
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
