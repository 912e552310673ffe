/*
 * Converts between UTF-8, wide text holding one code point per wchar_t, and UTF-16 code units or
 * little-endian bytes, and folds case for a few alphabets. decode_strict is the one UTF-8 decoder:
 * the strict converters stop at its first failure, while decode_utf8 turns a failure into U+FFFD
 * and a one-byte step. append_utf8 is the one encoder. The UTF-16 paths always go through wide
 * text, and equal_ignore_case compares decoded, folded code points.
 */
#include "platform/text.h"

namespace platform::text {

namespace {

// Rejects values above 0x10FFFF and the surrogate range 0xD800–0xDFFF, which have no UTF-8 or
// UTF-16 encoding of their own.
bool valid_code_point(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Decodes one sequence; false on a malformed one (pos then unchanged).
bool decode_strict(std::string_view in, std::size_t& pos, char32_t& out)
{
    // Requires pos < in.size(); callers loop only while bytes remain.
    const auto b0 = static_cast<unsigned char>(in[pos]);
    if (b0 < 0x80) {
        out = b0;
        ++pos;
        return true;
    }
    int extra;
    char32_t c;
    char32_t min;
    // The lead byte's high bits give the number of continuation bytes, and min is the smallest
    // code point that length may encode.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        // A stray continuation byte (10xxxxxx) or a lead byte of 0xF8 or above lands here.
        return false;
    }
    // Needs extra bytes after pos; for example, a 3-byte lead at the last but one byte leaves 1 ≤
    // 2 and fails.
    if (in.size() - pos <= static_cast<std::size_t>(extra))
        return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(in[pos + i]);
        if ((b & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3F);
    }
    // The min check rejects overlong forms, for example C0 80, which decodes to 0 but is below
    // 0x80.
    if (c < min || !valid_code_point(c))
        return false;
    out = c;
    pos += extra + 1;
    return true;
}

} // namespace

char32_t decode_utf8(std::string_view in, std::size_t& pos)
{
    char32_t c;
    if (decode_strict(in, pos, c))
        return c;
    // Advances by one byte, so the next call resynchronises at the following byte.
    ++pos;
    return replacement_char;
}

void append_utf8(std::string& out, char32_t c)
{
    // Invalid values are written as U+FFFD rather than as an unencodable sequence.
    if (!valid_code_point(c))
        c = replacement_char;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Example: U+00E9 gives 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool utf8_to_wide(std::string_view in, std::wstring& out)
{
    // Built in a local, so out is untouched when decoding fails part way.
    std::wstring result;
    result.reserve(in.size());
    for (std::size_t pos = 0; pos < in.size();) {
        char32_t c;
        if (!decode_strict(in, pos, c))
            return false;
        result += static_cast<wchar_t>(c);
    }
    out = std::move(result);
    return true;
}

bool wide_to_utf8(std::wstring_view in, std::string& out)
{
    std::string result;
    result.reserve(in.size());
    for (wchar_t w : in) {
        const auto c = static_cast<char32_t>(w);
        if (!valid_code_point(c))
            return false;
        append_utf8(result, c);
    }
    out = std::move(result);
    return true;
}

std::wstring utf8_to_wide(std::string_view in)
{
    std::wstring result;
    result.reserve(in.size());
    for (std::size_t pos = 0; pos < in.size();)
        result += static_cast<wchar_t>(decode_utf8(in, pos));
    return result;
}

std::string wide_to_utf8(std::wstring_view in)
{
    std::string result;
    result.reserve(in.size());
    for (wchar_t w : in)
        append_utf8(result, static_cast<char32_t>(w));
    return result;
}

std::u16string wide_to_utf16(std::wstring_view in)
{
    std::u16string result;
    result.reserve(in.size());
    for (wchar_t w : in) {
        auto c = static_cast<char32_t>(w);
        if (!valid_code_point(c))
            c = replacement_char;
        if (c >= 0x10000) {
            // Example: U+1F600 gives 0xF600, then high 0xD800 + 0x3D = D83D and low 0xDC00 + 0x200
            // = DE00.
            c -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (c >> 10));
            result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            result += static_cast<char16_t>(c);
        }
    }
    return result;
}

std::wstring utf16_to_wide(std::u16string_view in)
{
    std::wstring result;
    result.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        // A high surrogate counts only when a low one follows; the pair consumes both units.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            result += static_cast<wchar_t>(c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            result += static_cast<wchar_t>(replacement_char);
        } else {
            result += static_cast<wchar_t>(u);
        }
    }
    return result;
}

std::string wide_to_utf16le(std::wstring_view in)
{
    const std::u16string units = wide_to_utf16(in);
    std::string bytes;
    bytes.resize(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return bytes;
}

std::wstring utf16le_to_wide(const void* bytes, std::size_t byte_count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::u16string units;
    // Integer division drops an odd last byte.
    units.resize(byte_count / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return utf16_to_wide(units);
}

char32_t fold_case(char32_t c)
{
    // Lower-case letters and all code points not covered below come back unchanged.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1: À..Þ except ×
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    // Latin Extended-A: pairs upper/lower (with the usual exceptions)
    if (c >= 0x100 && c <= 0x137)
        return c | 1u;
    // Here the pairs start on an odd code point, so the odd capital moves up by one; for example,
    // 0x139 folds to 0x13A.
    if (c >= 0x139 && c <= 0x148)
        return (c & 1u) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return c | 1u;
    // Capital Y with diaeresis folds to ÿ in Latin-1, outside the pair pattern.
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1u) ? c + 1 : c;
    // Greek
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    // Cyrillic
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return c | 1u;
    if (c >= 0x4C1 && c <= 0x4CE)
        return (c & 1u) ? c + 1 : c;
    return c;
}

bool equal_ignore_case(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    // Compares code point by code point, so texts of different byte lengths can match. A malformed
    // byte on either side decodes to U+FFFD and equals any other U+FFFD.
    while (i < a.size() && j < b.size()) {
        if (fold_case(decode_utf8(a, i)) != fold_case(decode_utf8(b, j)))
            return false;
    }
    // Both texts must be used up; a match that is only a prefix of the other text gives false.
    return i == a.size() && j == b.size();
}

} // namespace platform::text
