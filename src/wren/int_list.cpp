/*
 * Reads decimal integers with std::from_chars, stepping over a leading '+' and taking one
 * separator character after each number.
 */
#include "wren/int_list.h"

#include <charconv>

namespace ravel::wren {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool starts_number(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+'; }

} // namespace

std::vector<int> read_int_list(const std::string& text, std::size_t max_count)
{
    std::vector<int> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (out.size() < max_count) {
        while (p != end && is_blank(*p))
            ++p;
        // from_chars rejects '+', so it is stepped over; "+-5" would then read as -5, so it ends
        // the list.
        if (p != end && *p == '+' && ++p != end && *p == '-')
            break;
        int value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            break;
        out.push_back(value);
        p = next;
        while (p != end && is_blank(*p))
            ++p;
        if (p == end)
            break;
        // Only one separator is taken: in "10;;20" the second ';' fails from_chars, giving just
        // 10.
        if (!starts_number(*p))
            ++p; // the separator
    }
    return out;
}

} // namespace ravel::wren
