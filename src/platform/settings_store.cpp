/*
 * Converts a settings store between its map of sections and its line-based text form. Names,
 * section names and text values pass through escape and unescape, and values are encoded as
 * "dword:", "sz:" or "hex:" entries. A mutex-guarded root folder that tests can override, with the
 * user configuration folder as the default, turns key paths into settings file paths.
 */
#include "platform/settings_store.h"
// GCC 12 reports a false -Wrestrict inside std::string concatenation at -O2 (a known compiler
// fault); nothing here copies overlapping memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/fs.h"

namespace platform::settings {

namespace {

// Function-local statics shared by every thread; each read or write of the override holds this
// mutex.
std::mutex& root_mutex()
{
    static std::mutex m;
    return m;
}
std::string& root_override()
{
    static std::string s;
    return s;
}

constexpr char kHex[] = "0123456789abcdef";

// Besides the characters the line form gives a meaning to, a blank at either end (the reader
// trims lines) and a "#" at the start (a comment line) are escaped, so that every text comes
// back byte for byte.
std::string escape(std::string_view text)
{
    // A text " a" becomes "%20a", and a one-character text counts as being at both ends.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool at_end = i == 0 || i + 1 == text.size();
        if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || (c == ' ' && at_end) ||
            (c == '#' && i == 0)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Each '%' needs two characters after it, so a trailing "%4" makes the whole text fail.
        if (i + 2 >= text.size())
            return false;
        const int hi = hex_digit(text[i + 1]);
        const int lo = hex_digit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

bool parse_uint(std::string_view text, std::uint64_t limit, std::uint64_t& value)
{
    // The limit is checked after every digit, so value stays at or below 0xFFFFFFFF and value * 10
    // cannot overflow 64 bits.
    if (text.empty() || text.size() > 20)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return false;
    }
    return true;
}

std::string_view trim(std::string_view s)
{
    // The trailing '\r' is trimmed so that files with CRLF line endings read the same as LF files.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

bool parse_value(std::string_view text, Value& value)
{
    if (text.substr(0, 6) == "dword:") {
        std::uint64_t n = 0;
        if (!parse_uint(text.substr(6), 0xFFFFFFFFu, n))
            return false;
        value.type = type_dword;
        value.data.resize(4);
        // The bytes are stored lowest first, so dword:85 becomes 55 00 00 00.
        for (int i = 0; i < 4; ++i)
            value.data[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return true;
    }
    if (text.substr(0, 3) == "sz:") {
        value.type = type_sz;
        return unescape(text.substr(3), value.data);
    }
    if (text.substr(0, 4) == "hex:") {
        text.remove_prefix(4);
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return false;
        std::uint64_t type = 0;
        if (!parse_uint(text.substr(0, colon), 0xFFFFFFFFu, type))
            return false;
        const std::string_view digits = text.substr(colon + 1);
        // An odd number of hex digits cannot form whole bytes, so the line is rejected.
        if (digits.size() % 2 != 0)
            return false;
        value.type = static_cast<std::uint32_t>(type);
        value.data.clear();
        value.data.reserve(digits.size() / 2);
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int hi = hex_digit(digits[i]);
            const int lo = hex_digit(digits[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            value.data.push_back(static_cast<char>(hi * 16 + lo));
        }
        return true;
    }
    return false;
}

std::string format_value(const Value& value)
{
    // A dword-typed value without exactly 4 bytes falls through to the hex form, which keeps its
    // bytes intact.
    if (value.type == type_dword && value.data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        return "dword:" + std::to_string(n);
    }
    if (value.type == type_sz)
        return "sz:" + escape(value.data);
    std::string out = "hex:" + std::to_string(value.type) + ":";
    for (char ch : value.data) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

} // namespace

void set_root_folder(std::string_view folder)
{
    std::lock_guard<std::mutex> hold(root_mutex());
    root_override() = std::string(folder);
}

std::string root_folder()
{
    {
        std::lock_guard<std::mutex> hold(root_mutex());
        // A copy is returned while the lock is held; the default folder is looked up after the
        // lock is released.
        if (!root_override().empty())
            return root_override();
    }
    return fs::user_config_folder();
}

std::string file_for_key(std::string_view key)
{
    std::string path;
    std::size_t start = 0;
    bool any = false;
    // The "<=" lets the part after the last separator be handled. For example, "Vantorisk\Gloam"
    // gives root + "/Vantorisk/Gloam/settings.txt".
    while (start <= key.size()) {
        std::size_t end = key.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = key.size();
        std::string_view part = key.substr(start, end - start);
        if (!part.empty()) {
            path += '/';
            path += (part == "." || part == "..") ? std::string("_") : std::string(part);
            any = true;
        }
        start = end + 1;
    }
    if (!any)
        return std::string();
    std::string root = root_folder();
    // Trailing slashes are removed so the joined path has no doubled '/'.
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + path + "/settings.txt";
}

void Store::from_text(std::string_view text)
{
    // Values that come before any header go into section "", which is the key itself.
    mSections.clear();
    std::string section;
    // After a section header that cannot be decoded, its values are dropped with it rather than
    // landing in the section before.
    bool section_known = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // unescape clears section before it starts, and a header that fails leaves
            // section_known false, so the lines that follow are skipped.
            section_known =
                line.size() >= 2 && line.back() == ']' && unescape(line.substr(1, line.size() - 2), section);
            continue;
        }
        if (!section_known)
            continue;
        // An empty name is written as a line that starts with "=".
        const std::size_t eq = line.find('=');
        // The first '=' separates the name from the value, because a '=' inside a name is always
        // escaped.
        if (eq == std::string_view::npos)
            continue;
        std::string name;
        Value value;
        if (!unescape(line.substr(0, eq), name) || !parse_value(line.substr(eq + 1), value))
            continue;
        // When a name appears more than once in a section, the last line wins.
        mSections[section][name] = std::move(value);
    }
}

std::string Store::to_text() const
{
    // The reader skips this line because it starts with '#'.
    std::string out = "# Settings; written by the program, edit with care.\n";
    for (const auto& [section, values] : mSections) {
        // A section with no values is not written, so it is absent after the text is read back.
        if (values.empty())
            continue;
        out += "[" + escape(section) + "]\n";
        for (const auto& [name, value] : values)
            out += escape(name) + "=" + format_value(value) + "\n";
    }
    return out;
}

std::optional<Value> Store::get(std::string_view section, std::string_view name) const
{
    // The maps use the default comparator, so the views must be converted to strings for lookup.
    const auto s = mSections.find(std::string(section));
    if (s == mSections.end())
        return std::nullopt;
    const auto v = s->second.find(std::string(name));
    if (v == s->second.end())
        return std::nullopt;
    return v->second;
}

void Store::set(std::string_view section, std::string_view name, Value value)
{
    mSections[std::string(section)][std::string(name)] = std::move(value);
}

bool Store::erase(std::string_view section, std::string_view name)
{
    const auto s = mSections.find(std::string(section));
    if (s == mSections.end())
        return false;
    const bool erased = s->second.erase(std::string(name)) != 0;
    // A section left empty is removed so that sections() never shows empty sections.
    if (s->second.empty())
        mSections.erase(s);
    return erased;
}

} // namespace platform::settings
