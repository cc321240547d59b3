// The text a semantic value carries: a string that costs three words to move.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace zefa {

// Like std::string, with the members the parser uses, but without a buffer
// inside the object: moving one is copying a pointer and two sizes, and a
// text cleared keeps its buffer, so the parse stack's slots fill again
// without allocating.  Equal by content; copies own their bytes.
class Text {
  public:
    // Popped values keep a buffer up to this size for the next value of
    // their slot and release a larger one.
    static constexpr std::size_t kept_capacity = 256;

    Text() noexcept = default;
    Text(std::string_view text) { append(text); }
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const Text& other) : Text(other.view()) {}
    Text(Text&& other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    ~Text() { std::free(data_); }

    Text& operator=(const Text& other) {
        if (this != &other)
            assign(other.data_, other.size_);
        return *this;
    }
    // The other text keeps this one's buffer, empty.
    Text& operator=(Text&& other) noexcept {
        swap(other);
        other.size_ = 0;
        return *this;
    }
    Text& operator=(std::string_view text) {
        assign(text.data(), text.size());
        return *this;
    }
    Text& operator=(const char* text) { return *this = std::string_view(text); }
    Text& operator=(const std::string& text) { return *this = std::string_view(text); }

    void swap(Text& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return data_; }
    char* data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    std::size_t length() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    char& operator[](std::size_t i) noexcept { return data_[i]; }
    char operator[](std::size_t i) const noexcept { return data_[i]; }
    char& back() noexcept { return data_[size_ - 1]; }
    char back() const noexcept { return data_[size_ - 1]; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }

    void clear() noexcept { size_ = 0; }
    // Gives the buffer back when it is larger than a slot keeps.
    void drop() noexcept {
        if (capacity_ > kept_capacity) [[unlikely]]
            release();
    }
    void release() noexcept {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    void reserve(std::size_t capacity) {
        if (capacity > capacity_)
            grow_to(capacity);
    }
    void resize(std::size_t size, char fill = '\0') {
        reserve(size);
        if (size > size_)
            std::memset(data_ + size_, fill, size - size_);
        size_ = size;
    }

    void assign(const char* text, std::size_t size) {
        if (size > capacity_) [[unlikely]] {
            replace_buffer(text, size);
            return;
        }
        if (size != 0)
            std::memmove(data_, text, size);
        size_ = size;
    }
    void assign(std::string_view text) { assign(text.data(), text.size()); }

    void append(const char* text, std::size_t size) {
        if (size_ + size > capacity_) [[unlikely]] {
            grow_with(text, size);
            return;
        }
        if (size != 0)
            std::memcpy(data_ + size_, text, size);
        size_ += size;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    // Two parts appended, sized once (either may be in the text); the
    // first, most often a separator, written without a call when it is one
    // character.
    void append_pair(std::string_view first, std::string_view second) {
        const std::size_t size = size_ + first.size() + second.size();
        if (size > capacity_) [[unlikely]] {
            grow_with_pair(size, first, second);
            return;
        }
        char* to = data_ + size_;
        if (first.size() == 1)
            *to = first[0];
        else if (!first.empty())
            std::memcpy(to, first.data(), first.size());
        to += first.size();
        if (!second.empty())
            std::memcpy(to, second.data(), second.size());
        size_ = size;
    }
    // Makes the text `size` bytes longer and returns where they begin, for
    // the caller to fill.
    char* extend(std::size_t size) {
        if (size_ + size > capacity_) [[unlikely]]
            grow_to(grown_capacity(size_ + size));
        char* to = data_ + size_;
        size_ += size;
        return to;
    }
    void push_back(char c) {
        if (size_ == capacity_) [[unlikely]]
            grow_to(grown_capacity(size_ + 1));
        data_[size_++] = c;
    }
    Text& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    Text& operator+=(const char* text) { return *this += std::string_view(text); }
    Text& operator+=(const std::string& text) { return *this += std::string_view(text); }
    Text& operator+=(const Text& text) { return *this += text.view(); }
    Text& operator+=(char c) {
        push_back(c);
        return *this;
    }

    // The parts joined in order, in place of the text (none of them may be
    // in it): sized once, a one-character part, most often a separator,
    // written without a call.
    void assign_parts(std::initializer_list<std::string_view> parts) {
        std::size_t size = 0;
        for (std::string_view part : parts)
            size += part.size();
        if (size > capacity_)
            replace_buffer(nullptr, size);
        char* to = data_;
        for (std::string_view part : parts) {
            if (part.size() == 1)
                *to = part[0];
            else if (!part.empty())
                std::memcpy(to, part.data(), part.size());
            to += part.size();
        }
        size_ = size;
    }

    friend bool operator==(const Text& a, const Text& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const Text& a, const std::string& b) noexcept { return a.view() == b; }

  private:
    std::size_t grown_capacity(std::size_t needed) const noexcept {
        std::size_t doubled = capacity_ * 2;
        if (doubled < 16)
            doubled = 16;
        return needed > doubled ? needed : doubled;
    }
    static char* allocate(std::size_t capacity) {
        char* buffer = static_cast<char*>(std::malloc(capacity));
        if (buffer == nullptr)
            throw std::bad_alloc();
        return buffer;
    }
    // A larger buffer with the same text.
    [[gnu::noinline]] void grow_to(std::size_t capacity) {
        char* buffer = allocate(capacity);
        if (size_ != 0)
            std::memcpy(buffer, data_, size_);
        std::free(data_);
        data_ = buffer;
        capacity_ = capacity;
    }
    // Appends what does not fit; `text` may lie in the old buffer.
    [[gnu::noinline]] void grow_with(const char* text, std::size_t size) {
        const std::size_t capacity = grown_capacity(size_ + size);
        char* buffer = allocate(capacity);
        if (size_ != 0)
            std::memcpy(buffer, data_, size_);
        std::memcpy(buffer + size_, text, size);
        std::free(data_);
        data_ = buffer;
        size_ += size;
        capacity_ = capacity;
    }
    // Appends two parts that do not fit; they may lie in the old buffer.
    [[gnu::noinline]] void grow_with_pair(std::size_t size, std::string_view first,
                                          std::string_view second) {
        const std::size_t capacity = grown_capacity(size);
        char* buffer = allocate(capacity);
        if (size_ != 0)
            std::memcpy(buffer, data_, size_);
        if (!first.empty())
            std::memcpy(buffer + size_, first.data(), first.size());
        if (!second.empty())
            std::memcpy(buffer + size_ + first.size(), second.data(), second.size());
        std::free(data_);
        data_ = buffer;
        size_ = size;
        capacity_ = capacity;
    }
    // A new buffer of `size` bytes, filled from `text` unless it is null.
    [[gnu::noinline]] void replace_buffer(const char* text, std::size_t size) {
        char* buffer = allocate(size);
        if (text != nullptr)
            std::memcpy(buffer, text, size);
        std::free(data_);
        data_ = buffer;
        size_ = size;
        capacity_ = size;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace zefa
