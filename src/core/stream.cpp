#include "core/stream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zefa {

// A string target may be gone by now (it usually belongs to whoever owns the
// run), so only a file descriptor is flushed here.
OutStream::~OutStream() {
    target_ = nullptr;
    close();
}

void OutStream::attach_fd(int fd, std::string name, bool owns_fd) {
    close();
    fd_ = fd;
    owns_fd_ = owns_fd;
    name_ = std::move(name);
    failed_ = false;
    drained_count_ = 0;
}

void OutStream::attach_string(std::string* target, std::string name, StringLimit* limit) {
    close();
    target_ = target;
    limit_ = limit;
    name_ = std::move(name);
    failed_ = false;
    drained_count_ = 0;
}

void OutStream::hand_over(const char* p, std::size_t left) {
    note_handed(p, left);
    if (target_ != nullptr) {
        if (limit_ != nullptr)
            limit_->taking(left);
        target_->append(p, left);
    } else if (fd_ >= 0 && !failed_) {
        while (left > 0) {
            ssize_t done = ::write(fd_, p, left);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                failed_ = true;
                break;
            }
            p += done;
            left -= static_cast<std::size_t>(done);
        }
    }
}

void OutStream::drain() {
    if (used_ == 0)
        return;
    hand_over(buffer_.get(), used_);
    used_ = 0;
}

void OutStream::note_handed(const char* p, std::size_t length) {
    if (length >= 2) {
        drained_tail_[0] = p[length - 2];
        drained_tail_[1] = p[length - 1];
        drained_count_ = 2;
    } else if (length == 1) {
        if (drained_count_ == 0) {
            drained_tail_[0] = p[0];
            drained_count_ = 1;
        } else {
            drained_tail_[0] = drained_tail_[drained_count_ - 1];
            drained_tail_[1] = p[0];
            drained_count_ = 2;
        }
    }
}

void OutStream::put_in_pieces(char c) {
    if (used_ == capacity)
        drain();
    buffer_[used_++] = c;
    if (unbuffered_)
        drain();
}

void OutStream::write_in_pieces(std::string_view text) {
    // A text of a buffer's size or more goes to the target as it is.
    if (text.size() >= capacity) {
        drain();
        hand_over(text.data(), text.size());
        return;
    }
    while (!text.empty()) {
        if (used_ == capacity)
            drain();
        std::size_t n = std::min(text.size(), capacity - used_);
        std::memcpy(buffer_.get() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
    if (unbuffered_)
        drain();
}

void OutStream::write_int(long long value) {
    char digits[24];
    int n = 0;
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[n++] = '-';
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    write(std::string_view(text, static_cast<std::size_t>(n)));
}

void OutStream::repeat_in_pieces(char c, long long count) {
    while (count > 0) {
        if (used_ == capacity)
            drain();
        std::size_t room = capacity - used_;
        std::size_t n =
            static_cast<unsigned long long>(count) < room ? static_cast<std::size_t>(count) : room;
        std::memset(buffer_.get() + used_, c, n);
        used_ += n;
        count -= static_cast<long long>(n);
    }
    if (unbuffered_)
        drain();
}

bool OutStream::flush() {
    drain();
    return !failed_;
}

bool OutStream::close() {
    drain();
    bool ok = !failed_;
    if (fd_ >= 0 && owns_fd_ && ::close(fd_) != 0)
        ok = false;
    fd_ = -1;
    owns_fd_ = false;
    target_ = nullptr;
    limit_ = nullptr;
    return ok;
}

} // namespace zefa
