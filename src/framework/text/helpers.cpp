/*
 * Implements stateless text helpers: ASCII-only case changes, a byte-per-unit mapping between
 * narrow and wide text, hand-written integer and decimal parsers, printf-style formatting into
 * owned strings, and a few search and trim routines. ParseInt and ParseIntW share one template
 * over the text type. FormatString and FormatWideString forward to their va_list forms, which hand
 * a fresh va_copy to every formatter call. OutputDebugFormat builds on the wide form.
 */
#include "framework/text/helpers.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "platform/debug.h"

namespace Wren {

namespace {

// Only the ASCII letter ranges change; every other byte, including negative char values, is
// returned as it is.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Shared by ParseInt and ParseIntW: `unit(i)` gives the character at i as a
// signed value (narrow bytes compare as signed, so 0x80..0xFF are no digits).
template <typename Text>
bool ParseIntImpl(const Text& text, std::int32_t& value)
{
    value = 0;
    if (text.empty())
        return false;
    std::uint32_t result = 0; // wraps to 32 bits like the original arithmetic
    bool negative = false;
    std::size_t i = 0;
    // Only one leading minus is taken. A leading "+" is not a digit, so it fails.
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    unsigned base = 10;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<long>(text[i]);
        unsigned digit = 0;
        bool isDigit = false;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
            isDigit = true;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
            isDigit = true;
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
            isDigit = true;
        }
        if (isDigit) {
            // Unsigned arithmetic wraps modulo 2^32 with no overflow check, so "4294967296" ends
            // as 0.
            result = result * base + digit;
        } else if ((c == 'x' || c == 'X') && i == 1 && result == 0) {
            base = 16;
        } else {
            value = 0;
            return false;
        }
    }
    // Negating the unsigned value lets "-2147483648" end as the lowest int32 value with no signed
    // overflow.
    if (negative)
        result = 0u - result;
    value = static_cast<std::int32_t>(result);
    return true;
}

} // namespace

// ---- Case and encoding -----------------------------------------------------------

std::string UpperCase(const std::string& text)
{
    std::string out(text);
    for (auto& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string LowerCase(const std::string& text)
{
    std::string out(text);
    for (auto& c : out)
        c = AsciiLower(c);
    return out;
}

std::wstring UpperCaseW(const std::wstring& text)
{
    std::wstring out(text);
    for (auto& c : out)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

std::wstring WidenString(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    // Going through unsigned char keeps bytes 0x80..0xFF as units U+0080..U+00FF rather than
    // negative values where char is signed.
    for (char c : text)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::wstring ToWideString(const std::string& text) { return WidenString(text); }

std::string NarrowString(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // wchar_t is signed on some platforms, so negative units are refused along with those
        // above 0xFF. A single such unit empties the whole result.
        if (c < 0 || c > 0xFF)
            return std::string();
        out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string ToNarrowString(const std::wstring& text) { return NarrowString(text); }

// ---- Numbers -----------------------------------------------------------------------

bool ParseInt(const std::string& text, std::int32_t& value) { return ParseIntImpl(text, value); }

bool ParseIntW(const std::wstring& text, std::int32_t& value) { return ParseIntImpl(text, value); }

bool ParseDoubleW(const std::wstring& text, double& value)
{
    value = 0.0;
    if (text.empty())
        return false;
    double result = 0.0;
    std::size_t i = 0;
    const bool negative = text[0] == L'-';
    if (negative)
        i = 1;
    // Integer digits accumulate until the first ".", which is skipped; a second "." later is not a
    // digit and fails. For example, "-12.5" gives 12, adds 5*0.1, and is negated to -12.5. A lone
    // "." or "-" gives 0 and true.
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'.') {
            ++i;
            break;
        }
        if (c < L'0' || c > L'9') {
            value = 0.0;
            return false;
        }
        result = result * 10.0 + static_cast<double>(c - L'0');
    }
    double factor = 0.1;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9') {
            value = 0.0;
            return false;
        }
        result += static_cast<double>(c - L'0') * factor;
        factor *= 0.1;
    }
    value = negative ? -result : result;
    return true;
}

// A comma goes before each digit whose distance from the end is a multiple of three. For the 7
// digits of 1234567, that is before i=1 and i=4.
std::wstring GroupThousands(std::int32_t value)
{
    if (value < 0)
        return std::wstring();
    const std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(L',');
        out.push_back(digits[i]);
    }
    return out;
}

// ---- Formatting and output -----------------------------------------------------------

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormatString(format, args);
    va_end(args);
    return out;
}

std::string VFormatString(const char* format, va_list args)
{
    // Short texts are formatted on the stack; longer ones once more into a
    // heap buffer of exactly the size reported.
    char small[161];
    // args is copied for every formatter call because reading a va_list uses it up. The caller
    // still owns args and ends it.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // vsnprintf returns the full length, and up to 160 characters fit in small beside the
    // terminator.
    if (n <= 160)
        return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n), '\0');
    va_copy(copy, args);
    // The second pass writes n characters plus the terminator; the string's own terminator slot
    // makes n + 1 a valid size.
    std::vsnprintf(out.data(), out.size() + 1, format, copy);
    va_end(copy);
    return out;
}

std::wstring FormatWideString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring out = VFormatWideString(format, args);
    va_end(args);
    return out;
}

std::wstring VFormatWideString(const wchar_t* format, va_list args)
{
    // The wide formatter only reports failure (-1) when the text does not fit,
    // so the buffer doubles until it does.
    wchar_t small[161];
    va_list copy;
    va_copy(copy, args);
    int n = std::vswprintf(small, 161, format, copy);
    va_end(copy);
    if (n >= 0 && n <= 160)
        return std::wstring(small, static_cast<std::size_t>(n));
    std::size_t size = 160;
    std::vector<wchar_t> heap;
    // Sizes run 320, 640 and so on. The last try doubles 655,360 to 1,310,720, and a text that
    // still does not fit comes back empty.
    while ((n < 0 || static_cast<std::size_t>(n) > size) && size < 1'000'000) {
        size *= 2;
        heap.assign(size + 1, L'\0');
        va_copy(copy, args);
        n = std::vswprintf(heap.data(), size + 1, format, copy);
        va_end(copy);
    }
    if (n < 0 || static_cast<std::size_t>(n) > size)
        return std::wstring();
    return std::wstring(heap.data(), static_cast<std::size_t>(n));
}

void OutputDebugFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // A formatted text with any unit above U+00FF narrows to an empty text, so an empty string is
    // output.
    const std::string text = NarrowString(VFormatWideString(format, args));
    va_end(args);
    platform::debug::output_debug_string(text.c_str());
}

// ---- Search and trimming ------------------------------------------------------------

std::string TrimWhitespace(const std::string& text)
{
    // The range \t..\r covers \t, \n, \v, \f and \r. An all-blank text gives an empty result.
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

int FindNoCase(const std::string& text, const std::string& pattern)
{
    if (text.empty())
        return -1;
    if (pattern.empty())
        return 0;
    if (pattern.size() > text.size())
        return -1;
    // Tries every start position, comparing character by character after ASCII lower-casing; for
    // example, "Hello" with "LL" matches at 2.
    for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < pattern.size() && AsciiLower(text[i + j]) == AsciiLower(pattern[j]))
            ++j;
        if (j == pattern.size())
            return static_cast<int>(i);
    }
    return -1;
}

bool StringLessNoCase(const std::string& a, const std::string& b)
{
    // Texts that differ only in case are less in neither direction, so a map using this order
    // treats them as one key. When one text is a prefix of the other, the shorter sorts first.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

} // namespace Wren
