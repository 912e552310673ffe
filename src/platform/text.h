// Text encodings.
//
// Narrow text is UTF-8. Wide text is wchar_t in memory (one code point per
// element on this platform) and 16-bit little-endian UTF-16 (with surrogate
// pairs) in every file and stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

inline constexpr char32_t replacement_char = 0xFFFD;

// Strict conversions: false (and `out` untouched) on malformed input or on a
// code point that cannot be encoded (surrogates, beyond 0x10FFFF).
bool utf8_to_wide(std::string_view in, std::wstring& out);
bool wide_to_utf8(std::wstring_view in, std::string& out);

// Lenient conversions: every malformed sequence becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view in);
std::string wide_to_utf8(std::wstring_view in);

// Wide text <-> UTF-16 code units (surrogate pairs for code points above
// 0xFFFF; lone surrogates and invalid code points become U+FFFD).
std::u16string wide_to_utf16(std::wstring_view in);
std::wstring utf16_to_wide(std::u16string_view in);

// Wide text <-> UTF-16LE bytes as stored in files: 2 bytes per code unit,
// low byte first. `byte_count` odd: the last byte is ignored.
std::string wide_to_utf16le(std::wstring_view in);
std::wstring utf16le_to_wide(const void* bytes, std::size_t byte_count);
inline std::wstring utf16le_to_wide(std::string_view bytes) { return utf16le_to_wide(bytes.data(), bytes.size()); }

// Decodes one code point of UTF-8 at `pos` and advances `pos`; a malformed
// sequence gives U+FFFD and advances by one byte.
char32_t decode_utf8(std::string_view in, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);

// Simple case folding (to lower case) for ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic letters; other code points are returned unchanged.
char32_t fold_case(char32_t c);
// Equality of two UTF-8 texts without regard to case (fold_case per code point).
bool equal_ignore_case(std::string_view a, std::string_view b);

} // namespace platform::text
