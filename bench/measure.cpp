// usage: bench_measure PROGRAM [ARGUMENT...]
// Runs PROGRAM with its output on this program's and prints, on standard error, the time to
// its end in nanoseconds, its peak resident memory in KiB and its CPU time in microseconds.
// The kernel starts a process's peak with the resident size of the process it was started
// from, so a program started straight from the timing script would count the script's
// memory as its own; started from this small one, it counts its own.

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

long long nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

long long microseconds(const timeval &time) {
    return time.tv_sec * 1'000'000LL + time.tv_usec;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const long long began = nanoseconds();
    pid_t child = 0;
    if (const int error = posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ)) {
        std::fprintf(stderr, "%s: cannot start %s (errno %d)\n", argv[0], argv[1], error);
        return 1;
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) == -1) {
        if (errno != EINTR)
            return 1;
    }
    const long long ended = nanoseconds();
    std::fprintf(stderr, "%lld %ld %lld\n", ended - began, usage.ru_maxrss,
                 microseconds(usage.ru_utime) + microseconds(usage.ru_stime));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
