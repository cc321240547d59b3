// A buffered byte sink: a file descriptor, or a string for in-process runs.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zefa {

// What string targets may collect: told of each piece before it is
// appended, it may refuse by throwing.
class StringLimit {
  public:
    virtual void taking(std::size_t bytes) = 0;

  protected:
    ~StringLimit() = default;
};

class OutStream {
  public:
    // Bytes buffered before they go to the target.  A write of fewer goes
    // through the buffer; a longer one drains it and goes to the target as
    // it is.
    static constexpr std::size_t capacity = 1 << 16;

    OutStream() = default;
    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;
    ~OutStream();

    // Writes to fd (owned and closed when `owns_fd`) under the given name.
    void attach_fd(int fd, std::string name, bool owns_fd);
    // Collects everything written in *target, within the limit if one is given.
    void attach_string(std::string* target, std::string name, StringLimit* limit = nullptr);
    // Flushes after every write (for the console).
    void set_unbuffered() {
        drain();
        unbuffered_ = true;
        fast_end_ = 0;
    }

    bool is_open() const { return fd_ >= 0 || target_ != nullptr; }
    // The descriptor written to, or -1.
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // True once a write has failed; nothing further is written.
    bool failed() const { return failed_; }

    void put(char c) {
        if (used_ < fast_end_) {
            buffer_[used_++] = c;
            return;
        }
        put_in_pieces(c);
    }
    void write(std::string_view text) {
        // One test for both an empty text (whose null pointer memcpy must not
        // see) and the room left: size - 1 wraps for an empty one.
        if (text.size() - 1 < fast_end_ - used_) {
            std::memcpy(buffer_.get() + used_, text.data(), text.size());
            used_ += text.size();
            return;
        }
        if (!text.empty())
            write_in_pieces(text);
    }
    void write_int(long long value);
    // Writes `count` copies of c.
    void repeat(char c, long long count) {
        if (count > 0 && static_cast<unsigned long long>(count) <= fast_end_ - used_) {
            std::memset(buffer_.get() + used_, c, static_cast<std::size_t>(count));
            used_ += static_cast<std::size_t>(count);
            return;
        }
        repeat_in_pieces(c, count);
    }

    // Whether the output so far ends with `tail`, of at most two bytes: also
    // when the buffer was just drained, so that where the drains fall never
    // decides.
    bool ends_with(std::string_view tail) const {
        if (tail.size() <= used_)
            return buffered_ends_with(tail);
        const std::size_t from_drained = tail.size() - used_;
        if (from_drained > drained_count_)
            return false;
        return std::string_view(drained_tail_ + drained_count_ - from_drained, from_drained) ==
                   tail.substr(0, from_drained) &&
               std::string_view(buffer_.get(), used_) == tail.substr(from_drained);
    }

    // For writers that build a piece in place: whether `bytes` more fit in
    // the buffer as it stands (never for an unbuffered stream), where the
    // next byte goes, and the step past what was built.  Bytes stored beyond
    // the step are not output.  Building in place what would fit anyway
    // drains the buffer exactly where writing it would.
    bool has_room(std::size_t bytes) const { return bytes <= fast_end_ - used_; }
    char* cursor() { return buffer_.get() + used_; }
    void advance(std::size_t bytes) { used_ += bytes; }

    // Removes `tail` from the end of the output when it is the end of what is
    // still buffered; false (and nothing removed) otherwise.
    bool take_back(std::string_view tail) {
        if (tail.size() > used_ || unbuffered_ || !buffered_ends_with(tail))
            return false;
        used_ -= tail.size();
        return true;
    }

    // Hands the buffered bytes to the target; false when a write failed.
    bool flush();
    // Flushes and releases the target; false when any write failed.
    bool close();

  private:
    // For a tail no longer than what is buffered.
    bool buffered_ends_with(std::string_view tail) const {
        return std::string_view(buffer_.get() + used_ - tail.size(), tail.size()) == tail;
    }
    void drain();
    // Writes bytes to the target, past the buffer.
    void hand_over(const char* p, std::size_t length);
    void note_handed(const char* p, std::size_t length);
    void put_in_pieces(char c);
    void write_in_pieces(std::string_view text);
    void repeat_in_pieces(char c, long long count);

    // Not cleared: only the part a run writes is ever touched.
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t used_ = 0;
    // Where the fast paths stop: the capacity, or 0 when unbuffered (used_
    // is then 0 between writes), so that one test covers both.
    std::size_t fast_end_ = capacity;
    int fd_ = -1;
    bool owns_fd_ = false;
    std::string* target_ = nullptr;
    StringLimit* limit_ = nullptr;
    std::string name_;
    bool failed_ = false;
    bool unbuffered_ = false;
    // The last bytes handed to the target (for ends_with).
    char drained_tail_[2] = {};
    std::size_t drained_count_ = 0;
};

} // namespace zefa
