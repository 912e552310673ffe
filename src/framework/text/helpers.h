// Text and number helpers of the framework.
//
// Narrow text (std::string) carries identifiers, file names and format strings;
// wide text (std::wstring, one wchar_t per unit) carries user-visible text and
// XML content. Every function returns a new value; none throws except when
// memory runs out. Nothing here keeps state. (Path, folder and application-data
// helpers are in framework/app/paths.h and framework/app/app_data.h.)
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace Wren {

// ---- Case and encoding -------------------------------------------------------

// Only 'a'..'z' / 'A'..'Z' change (the C library's default locale); other bytes
// and units are kept as they are.
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);
std::wstring UpperCaseW(const std::wstring& text);

// Each byte b (0..255) becomes the unit b: bytes read as ISO 8859-1.
std::wstring WidenString(const std::string& text);
std::wstring ToWideString(const std::string& text); // same as WidenString

// The inverse of WidenString: every unit up to U+00FF becomes the byte of the
// same value; a text holding any higher unit narrows to an empty text.
// (For UTF-8 conversions use platform/text.h.)
std::string NarrowString(const std::wstring& text);
std::string ToNarrowString(const std::wstring& text); // same as NarrowString

// ---- Numbers -------------------------------------------------------------------

// Decimal, or hexadecimal after a leading "0x"/"0X", with an optional leading
// "-". No blanks, no "+", no range check (values wrap to 32 bits). On failure
// `value` is 0 and the result false. A lone "-" gives 0 and true.
bool ParseInt(const std::string& text, std::int32_t& value);
bool ParseIntW(const std::wstring& text, std::int32_t& value);

// Optional "-", digits, optional "." and fraction digits. No exponent, no "+",
// no blanks. On failure `value` is 0.0 and the result false.
bool ParseDoubleW(const std::wstring& text, double& value);

// 1234567 -> "1,234,567"; 0 -> "0"; a negative number -> empty text.
std::wstring GroupThousands(std::int32_t value);

// ---- Formatting and output -----------------------------------------------------

// printf-style formatting into an owned string. Arguments follow this C
// library's rules: in a wide format "%ls" takes a wide string and "%s" a
// narrow one. A text that cannot be formatted (bad encoding, or longer than
// 1,310,720 characters for the wide form) comes back empty.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args);
std::wstring FormatWideString(const wchar_t* format, ...);
std::wstring VFormatWideString(const wchar_t* format, va_list args);

// Formats like FormatWideString, narrows with NarrowString and hands the text
// to the attached debugger's output.
void OutputDebugFormat(const wchar_t* format, ...);

// ---- Search and trimming -------------------------------------------------------

// Drops leading and trailing white space (blank, \t, \n, \v, \f, \r).
std::string TrimWhitespace(const std::string& text);

// Index of the first match of `pattern` in `text` comparing without regard to
// ASCII case; -1 when there is none or `text` is empty; 0 for an empty pattern
// in a non-empty text.
int FindNoCase(const std::string& text, const std::string& pattern);

// a < b comparing bytes after ASCII lower-casing (the order of maps keyed by
// names without regard to case).
bool StringLessNoCase(const std::string& a, const std::string& b);

// Comparator for std::map / std::set keyed without regard to case.
struct StringLessNoCaseCompare {
    bool operator()(const std::string& a, const std::string& b) const { return StringLessNoCase(a, b); }
};

} // namespace Wren
