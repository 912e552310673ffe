// Text built in a fixed buffer without allocating or locking: safe in a signal handler. What does
// not fit is cut.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::debug {

class SafeText {
public:
    SafeText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    SafeText& add(const char* text);
    SafeText& add(const char* text, std::size_t length);
    // Upper-case hexadecimal, zero-filled to `width` digits (no prefix).
    SafeText& hex(std::uint64_t value, int width = 1);
    SafeText& decimal(long long value);
    const char* data() const { return buffer_; }
    std::size_t size() const { return length_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

} // namespace platform::debug
