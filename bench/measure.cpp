// Runs a command several times and prints, for each run, its wall time in
// nanoseconds and its peak resident size in kilobytes:
//
//     bench-measure [--runs N] [--stdin FILE] [--stdout FILE] [--stderr FILE] -- PROGRAM ARGS...
//
// The peak size a child reports includes what its parent held when it forked,
// so the commands are started from this small program rather than from the
// benchmark script, whose own size would hide theirs.  Standard output and
// standard error go to /dev/null unless a file is named.  Ends with status 1
// as soon as a run fails.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Opens `path` (or /dev/null) onto descriptor `target` in the child.
bool redirect(const char* path, int target, bool for_writing) {
    const char* name = path != nullptr ? path : "/dev/null";
    int flags = for_writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd = open(name, flags, 0666);
    if (fd < 0)
        return false;
    if (fd != target) {
        if (dup2(fd, target) < 0)
            return false;
        close(fd);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 1;
    const char* in = nullptr;
    const char* out = nullptr;
    const char* err = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench-measure: %s needs a value\n", argv[i]);
            return 2;
        }
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--stdin") == 0)
            in = argv[++i];
        else if (std::strcmp(argv[i], "--stdout") == 0)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--stderr") == 0)
            err = argv[++i];
        else {
            std::fprintf(stderr, "bench-measure: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i >= argc || runs < 1) {
        std::fprintf(stderr, "usage: bench-measure [--runs N] [--stdin F] [--stdout F] "
                             "[--stderr F] -- PROGRAM ARGS...\n");
        return 2;
    }
    char** command = argv + i;

    for (long run = 0; run < runs; ++run) {
        long long start = now_ns();
        pid_t child = fork();
        if (child < 0) {
            std::perror("bench-measure: fork");
            return 1;
        }
        if (child == 0) {
            if (!redirect(in, 0, false) || !redirect(out, 1, true) || !redirect(err, 2, true))
                _exit(126);
            execvp(command[0], command);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        while (wait4(child, &status, 0, &usage) < 0) {
            if (errno != EINTR) {
                std::perror("bench-measure: wait4");
                return 1;
            }
        }
        long long elapsed = now_ns() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench-measure: %s failed (status %d)\n", command[0],
                         WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return 1;
        }
        std::printf("%lld %ld\n", elapsed, usage.ru_maxrss);
    }
    return 0;
}
