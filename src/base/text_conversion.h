#pragma once
// Conversions between the system's 8-bit code page and wide strings. The system code page of this
// platform is UTF-8; every code page number converts as UTF-8. Malformed input bytes become U+FFFD,
// wide characters that are no Unicode scalar value become U+FFFD as well.
#include <string>

namespace ravel {

constexpr unsigned code_page_ansi = 0; // the system code page
constexpr unsigned code_page_utf8 = 65001;

// Converts `count` wide characters (-1: up to the NUL) into `out`; returns the number of bytes or -1
// (then `out` is untouched).
int wide_to_code_page(const wchar_t* text, int count, std::string& out, unsigned code_page = code_page_ansi);
int wide_cstr_to_code_page(const wchar_t* text, std::string& out, unsigned code_page = code_page_ansi);
// Converts `count` bytes (-1: up to the NUL) of the system code page into `out`; returns the number of
// wide characters or -1.
int code_page_to_wide(const char* text, int count, std::wstring& out);

std::string narrow(const std::wstring& text);
std::wstring widen(const std::string& text);

} // namespace ravel
