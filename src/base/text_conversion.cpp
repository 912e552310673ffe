/*
 * Converts between wide strings and UTF-8 through platform::text, ignoring the code page number.
 * Every failure returns -1 and leaves the output as it was; narrow and widen turn such a failure
 * into an empty string.
 */
#include "base/text_conversion.h"

#include <cwchar>
#include <cstring>

#include "platform/text.h"

namespace ravel {

int wide_to_code_page(const wchar_t* text, int count, std::string& out, unsigned /*code_page*/)
{
    if (!text)
        return -1;
    const std::size_t n = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
    // Empty input is reported as failure (-1), not as a zero-length success, so narrow or widen of
    // an empty string goes through the failure branch.
    if (n == 0)
        return -1;
    std::string result = platform::text::wide_to_utf8(std::wstring_view(text, n));
    // An empty conversion result also counts as failure.
    if (result.empty())
        return -1;
    out = std::move(result);
    return static_cast<int>(out.size());
}

int wide_cstr_to_code_page(const wchar_t* text, std::string& out, unsigned code_page)
{
    if (!text)
        return -1;
    return wide_to_code_page(text, static_cast<int>(std::wcslen(text)), out, code_page);
}

int code_page_to_wide(const char* text, int count, std::wstring& out)
{
    if (!text)
        return -1;
    const std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    if (n == 0)
        return -1;
    std::wstring result = platform::text::utf8_to_wide(std::string_view(text, n));
    if (result.empty())
        return -1;
    out = std::move(result);
    return static_cast<int>(out.size());
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    if (wide_to_code_page(text.data(), static_cast<int>(text.size()), out) < 0)
        return {};
    return out;
}

std::wstring widen(const std::string& text)
{
    std::wstring out;
    if (code_page_to_wide(text.data(), static_cast<int>(text.size()), out) < 0)
        return {};
    return out;
}

} // namespace ravel
