// zefa: formats Pascal files in place, checks them, or filters a buffer.
#include "frontend/cli.h"

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void write_fd(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

bool read_all(std::string& text) {
    // A file on standard input is read in one piece into room of its size.
    struct stat input {};
    if (::fstat(0, &input) == 0 && S_ISREG(input.st_mode) && input.st_size > 0) {
        const off_t at = ::lseek(0, 0, SEEK_CUR);
        if (at >= 0 && at < input.st_size)
            text.reserve(text.size() + static_cast<std::size_t>(input.st_size - at));
    }
    char block[1 << 16];
    for (;;) {
        if (text.capacity() - text.size() >= sizeof block) {
            // Straight into the text's own room.
            const std::size_t size = text.size();
            text.resize(text.capacity());
            ssize_t got = ::read(0, text.data() + size, text.size() - size);
            text.resize(size + static_cast<std::size_t>(got > 0 ? got : 0));
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            continue;
        }
        ssize_t got = ::read(0, block, sizeof block);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(block, static_cast<std::size_t>(got));
    }
}

} // namespace

int main(int argc, char** argv) {
#if defined(M_TRIM_THRESHOLD)
    // Every file's runs allocate and free the same few hundred kilobytes
    // (stream buffers, texts); returning them to the system after each file
    // and faulting them in again for the next costs more than the formatting
    // of a small file.  The peak stays what the largest file needs.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    zefa::frontend::Environment environment;
    environment.console.out = [](std::string_view text) { write_fd(1, text); };
    environment.console.err = [](std::string_view text) { write_fd(2, text); };
    environment.console.err_is_terminal = ::isatty(2) == 1;
    environment.read_stdin = read_all;
    environment.stdin_is_terminal = ::isatty(0) == 1;
    environment.stdout_is_terminal = ::isatty(1) == 1;
    environment.cores = static_cast<int>(std::thread::hardware_concurrency());
    std::vector<std::string> args(argv + 1, argv + argc);
    return zefa::frontend::run_frontend(args, environment);
}
