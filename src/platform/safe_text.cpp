/*
 * Builds text into a caller-owned fixed buffer, cutting whatever does not fit and keeping the
 * buffer zero-terminated whenever it has any room. The hex and decimal helpers produce digits into
 * a local array and pass them to add, which does the bounded copy.
 */
#include "platform/safe_text.h"

#include <cstring>

namespace platform::debug {

SafeText& SafeText::add(const char* text) { return add(text, text != nullptr ? std::strlen(text) : 0); }

SafeText& SafeText::add(const char* text, std::size_t length)
{
    // One byte is held back for the terminator, so at most capacity - 1 characters are stored; a
    // zero capacity stores and terminates nothing.
    for (std::size_t i = 0; i < length && length_ + 1 < capacity_; ++i)
        buffer_[length_++] = text[i];
    if (capacity_ > 0)
        buffer_[length_] = '\0';
    return *this;
}

SafeText& SafeText::hex(std::uint64_t value, int width)
{
    char digits[17];
    int n = 0;
    // Digits come out lowest first. For example, hex(0x1F, 4) collects "F1", pads it to "F100",
    // and the loop below reverses it to "001F".
    do {
        digits[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0 && n < 16);
    while (n < width && n < 16)
        digits[n++] = '0';
    char out[17];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return add(out, static_cast<std::size_t>(n));
}

SafeText& SafeText::decimal(long long value)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic also covers the most negative long long, whose magnitude has
    // no signed form.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return add(out, static_cast<std::size_t>(n));
}

} // namespace platform::debug
