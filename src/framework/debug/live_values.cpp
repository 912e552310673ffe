/*
 * Lets constants marked in the source be changed while the program runs. The scanner finds each
 * marker in the program image by its key text, followed by a source path, a counter and a line,
 * and files the marker's cell under that path. ResolveModVal gives a cell its holder and marks its
 * file as used. ReparseModVals scans on its first call, then rereads each used file, parses the
 * value after each marker and writes it into the holder of the matching cell. Errors, and a set of
 * files that has not changed, are shown in message boxes.
 */
#include "framework/debug/live_values.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "framework/text/helpers.h"
#include "platform/debug.h"
#include "platform/fs.h"
#include "platform/message_box.h"

namespace Wren {

namespace {

// The key of each marker: its kCellSize-byte cell lies just before the key, and the zero-ended
// location ("path" then "counter,line") lies right after it.
constexpr std::string_view kKey = "WRENMODVAL";
constexpr std::size_t kCellSize = 5;
// A longer or unended location reads as empty, so its marker is skipped.
constexpr std::size_t kLongestLocation = 4096;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The image holds other objects' padding and the sanitizer's guard zones
// between globals: these reads look at raw bytes, not at objects.
__attribute__((no_sanitize("address"))) unsigned char ImageByte(const unsigned char* at) { return *at; }

// The zero-ended text at `from`, read no further than `end` (and at most
// kLongestLocation bytes); empty when no zero byte ends it in reach.
std::string ReadLocation(const unsigned char* from, const unsigned char* end)
{
    std::string text;
    for (const unsigned char* p = from; p < end && text.size() < kLongestLocation; ++p) {
        const unsigned char c = ImageByte(p);
        if (c == 0)
            return text;
        text.push_back(static_cast<char>(c));
    }
    return {};
}

// Whether the "(" at `i` closes a marker: "M(" or "M1(" ... "M9(" with no
// letter before the "M".
bool IsMarker(std::string_view line, std::size_t i)
{
    // Example: in "x = M(2)" the "(" has an "M" before it and a space before that; in "SUM(" the
    // "U" rules it out.
    if (i >= 2 && line[i - 1] == 'M' && !IsAsciiLetter(line[i - 2]))
        return true;
    return i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' && !IsAsciiLetter(line[i - 3]);
}

std::string ErrorAt(const std::string& path, int line, const char* what)
{
    return FormatString("ERROR in %s on line %d: %s", path.c_str(), line, what);
}

void ShowBox(const std::string& text, const std::string& caption)
{
    platform::message_box::show({text, caption, platform::message_box::Buttons::ok, 0});
}

} // namespace

bool SplitModValLocation(std::string& location, std::int32_t& counter, std::int32_t& line)
{
    if (location.empty() || !IsDigit(location.back()))
        return false;
    std::size_t stop = location.size() - 1;
    bool comma = false;
    for (;;) {
        if (stop == 0)
            return false; // only digits: no path
        const char c = location[stop];
        if (IsDigit(c)) {
            --stop;
        } else if (c == ',' && !comma) {
            comma = true;
            --stop;
        } else {
            break;
        }
    }
    int readCounter = 0, readLine = 0;
    if (std::sscanf(location.c_str() + stop + 1, "%d,%d", &readCounter, &readLine) != 2)
        return false;
    counter = readCounter;
    line = readLine;
    location.resize(stop + 1);
    return true;
}

bool ParseModValString(std::string_view text, std::string& value)
{
    value.clear();
    if (text.empty() || text[0] != '"')
        return false;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            value = std::move(result);
            return true;
        }
        if (c != '\\') {
            result.push_back(c);
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '"': result.push_back('"'); break;
        case '\\': result.push_back('\\'); break;
        case 'n': result.push_back('\n'); break;
        case 't': result.push_back('\t'); break;
        default: return false;
        }
    }
    return false;
}

// An identifier is looked up whole in `constants`. Otherwise the text before the first ")" must
// start with an optional "-", an optional 0x, then a digit of that base, before ParseInt gets it;
// "-0x1F)" passes these checks. `value` is 0 on failure.
bool ParseModValInt(std::string_view text, std::int32_t& value, const ModValConstants& constants)
{
    value = 0;
    if (text.empty())
        return false;
    if (IsAsciiLetter(text[0]) || text[0] == '_') {
        std::size_t end = 0;
        while (end < text.size() && (IsAsciiLetter(text[end]) || IsDigit(text[end]) || text[end] == '_'))
            ++end;
        const auto found = constants.find(std::string(text.substr(0, end)));
        if (found == constants.end())
            return false;
        value = found->second;
        return true;
    }
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos)
        return false;
    const std::string number(text.substr(0, close));
    // At least one digit: a lone "-" or "0x" is no number here.
    std::size_t digits = number.size() > 0 && number[0] == '-' ? 1 : 0;
    const bool hex =
        number.size() > digits + 1 && number[digits] == '0' && (number[digits + 1] == 'x' || number[digits + 1] == 'X');
    if (hex)
        digits += 2;
    if (digits >= number.size() || !(hex ? IsHexDigit(number[digits]) : IsDigit(number[digits])))
        return false;
    std::int32_t parsed = 0;
    if (!ParseInt(number, parsed))
        return false;
    value = parsed;
    return true;
}

// "2.5f)" gives 2, then 2 + 5 * 0.1 = 2.5. It returns false without a leading digit (".5)"), with
// an exponent ("1e3)"), or when neither ")" nor "f)" follows.
bool ParseModValReal(double& value, std::string_view text)
{
    value = 0.0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    const std::size_t first = i;
    double result = 0.0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        result = result * 10.0 + (text[i] - '0');
    if (i == first)
        return false;
    if (i < text.size() && text[i] == '.') {
        double factor = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            result += (text[i] - '0') * factor;
            factor *= 0.1;
        }
    }
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, 1) != ")" && rest.substr(0, 2) != "f)")
        return false;
    value = negative ? -result : result;
    return true;
}

// Walks the source line by line through four states (code, block comment, string, and a // comment
// continued by a trailing backslash), so markers inside comments and strings are passed over.
// siteLines is only walked forward, so it must be ascending. Each marker on the next site's line
// is parsed and handed to `store` with that site's index. Returns the first error's text, or
// empty.
std::string ParseModValSource(std::string_view source, const std::string& path,
                              const std::vector<std::int32_t>& siteLines,
                              const std::function<void(std::size_t, const ModValValue&)>& store,
                              const ModValConstants& constants)
{
    enum class State { code, block, text, lineComment } state = State::code;
    std::size_t site = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        // The CR of a CR LF line end is dropped so that a trailing backslash is still seen.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNumber;
        const bool endsInBackslash = !line.empty() && line.back() == '\\';
        // The previous line's // comment ended in a backslash, so this whole line belongs to it.
        if (state == State::lineComment) {
            state = endsInBackslash ? State::lineComment : State::code;
            continue;
        }
        bool escapeAtEnd = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (state == State::block) {
                if (c == '*' && next == '/') {
                    state = State::code;
                    ++i;
                }
                continue;
            }
            if (state == State::text) {
                if (c == '\\') {
                    // A backslash at the line's end carries the string on to the next line, so the
                    // open string is not an error there.
                    escapeAtEnd = i + 1 == line.size();
                    ++i;
                } else if (c == '"') {
                    state = State::code;
                }
                continue;
            }
            if (c == '"') {
                state = State::text;
            } else if (c == '\'' && (i == 0 || !(IsAsciiLetter(line[i - 1]) || IsDigit(line[i - 1])))) {
                // A character literal ('"' included); a quote after a digit is a digit separator.
                std::size_t j = i + 1;
                while (j < line.size() && line[j] != '\'')
                    j += line[j] == '\\' ? 2 : 1;
                i = j;
            } else if (c == '/' && next == '*') {
                state = State::block;
                ++i;
            } else if (c == '/' && next == '/') {
                state = endsInBackslash ? State::lineComment : State::code;
                break;
            } else if (c == '(' && IsMarker(line, i)) {
                // A marker on a line that has no site left is ignored.
                while (site < siteLines.size() && siteLines[site] < lineNumber)
                    ++site;
                if (site == siteLines.size() || siteLines[site] != lineNumber)
                    continue;
                const std::size_t index = site++;
                const std::string_view rest = line.substr(i + 1);
                ModValValue value;
                // The parsers are tried as text, then integer, then real, so a value that both
                // number parsers accept is stored as an integer.
                if (ParseModValString(rest, value.textValue))
                    value.kind = ModValValue::Kind::text;
                else if (ParseModValInt(rest, value.intValue, constants))
                    value.kind = ModValValue::Kind::integer;
                else if (ParseModValReal(value.realValue, rest))
                    value.kind = ModValValue::Kind::real;
                else
                    return FormatString("ERROR in %s on line %d.  Parsing Error.", path.c_str(), lineNumber);
                store(index, value);
            }
        }
        if (state == State::text && !escapeAtEnd)
            return ErrorAt(path, lineNumber, "Error parsing quotes");
    }
    // A comment or string left open at the end of the source is reported against the last line.
    switch (state) {
    case State::text: return ErrorAt(path, lineNumber, "Error parsing quotes");
    case State::block: return ErrorAt(path, lineNumber, "Error parsing c comment");
    case State::lineComment: return ErrorAt(path, lineNumber, "Error parsing c++ comment");
    case State::code: break;
    }
    return {};
}

// A plain byte-by-byte search starting at `from`. It returns the key's offset from `start`, or -1
// when the key is absent, empty or longer than the range.
std::ptrdiff_t FindModValKey(std::string_view key, const unsigned char* start, std::size_t length, std::size_t from)
{
    if (key.empty() || length < key.size())
        return -1;
    for (std::size_t at = from; at + key.size() <= length; ++at) {
        std::size_t k = 0;
        while (k < key.size() && ImageByte(start + at + k) == static_cast<unsigned char>(key[k]))
            ++k;
        if (k == key.size())
            return static_cast<std::ptrdiff_t>(at);
    }
    return -1;
}

// The platform's file time, less a fixed offset, divided by 10,000,000 and cut to 32 bits; 0 when
// no time is given. It is only compared with other values from this function.
std::int32_t GetFileWriteTime(const std::string& path)
{
    const auto fileTime = platform::fs::last_write_file_time(path);
    if (!fileTime)
        return 0;
    const auto seconds = (static_cast<std::int64_t>(*fileTime) - 116444736000000000LL) / 10000000LL;
    return static_cast<std::int32_t>(seconds);
}

// The default scanner walks the program image's ranges and stops after the first one that held a
// marker. No scan runs until the first ReparseModVals.
LiveValues::LiveValues(ImageScanner scanner) : mScanner(std::move(scanner))
{
    if (!mScanner) {
        mScanner = [](LiveValues& values) {
            for (const platform::debug::MemoryRange& run : platform::debug::program_image_ranges())
                if (values.ScanModValMarkers(run.start, run.size))
                    break;
        };
    }
}

// A later marker with the same path and counter replaces the earlier one. True when at least one
// marker was recorded.
bool LiveValues::ScanModValMarkers(const unsigned char* start, std::size_t length)
{
    bool found = false;
    std::size_t from = 0;
    for (;;) {
        const std::ptrdiff_t at = FindModValKey(kKey, start, length, from);
        if (at < 0)
            return found;
        from = static_cast<std::size_t>(at) + kKey.size();
        std::string location = ReadLocation(start + from, start + length);
        std::int32_t counter = 0, line = 0;
        // A key closer than kCellSize to the start of the range has no cell inside it.
        if (static_cast<std::size_t>(at) < kCellSize || !SplitModValLocation(location, counter, line))
            continue;
        mFiles[location].sites[counter] = ModValSite{start + at - kCellSize, line};
        found = true;
    }
}

// A readable location marks its file as used. The holder is made on the first request and kept
// behind a unique_ptr, so the returned reference stays valid as more holders are added.
ModValHolder& LiveValues::ResolveModVal(const unsigned char* cell)
{
    const unsigned char* text = cell + kCellSize + kKey.size();
    std::string location = ReadLocation(text, text + kLongestLocation + 1);
    std::int32_t counter = 0, line = 0;
    if (SplitModValLocation(location, counter, line))
        mFiles[location].used = true;
    std::unique_ptr<ModValHolder>& holder = mHolders[cell];
    if (!holder)
        holder = std::make_unique<ModValHolder>();
    return *holder;
}

const ModValHolder* LiveValues::HolderOf(const unsigned char* cell) const
{
    const auto found = mHolders.find(cell);
    return found == mHolders.end() ? nullptr : found->second.get();
}

// True only when a used file was written after the baseline, which starts at the program file's
// write time. The baseline is then raised so the same save does not count twice. Every used file
// is parsed either way. The first unreadable file or parse error stops the run with a message box.
bool LiveValues::ReparseModVals()
{
    if (!mScanned) {
        mScanned = true;
        mBaseline = GetFileWriteTime(platform::fs::program_path());
        mScanner(*this);
    }
    bool changed = false;
    std::string parsed;
    for (auto& [path, file] : mFiles) {
        if (!file.used)
            continue;
        const std::int32_t written = GetFileWriteTime(path);
        if (written > mBaseline) {
            mBaseline = written;
            changed = true;
        }
        if (!parsed.empty())
            parsed += "\r\n  ";
        parsed += path;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ShowBox("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!");
            return false;
        }
        const std::string source{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int32_t> lines;
        std::vector<const unsigned char*> cells;
        // lines and cells keep file.sites' counter order, so the index handed to store picks the
        // matching cell.
        for (const auto& [counter, site] : file.sites) {
            lines.push_back(site.line);
            cells.push_back(site.cell);
        }
        const std::string error = ParseModValSource(
            source, path, lines,
            [&](std::size_t index, const ModValValue& value) {
                std::unique_ptr<ModValHolder>& holder = mHolders[cells[index]];
                if (!holder)
                    holder = std::make_unique<ModValHolder>();
                // The kinds that were not parsed are reset, so a value that changed kind leaves
                // nothing stale behind.
                holder->realValue = value.kind == ModValValue::Kind::real ? value.realValue : 0.0;
                holder->intValue = value.kind == ModValValue::Kind::integer ? value.intValue : 0;
                holder->textValue = value.kind == ModValValue::Kind::text ? value.textValue : std::string();
                holder->modified = true;
            },
            constants);
        if (!error.empty()) {
            ShowBox(error, "MODVAL ERROR");
            return false;
        }
    }
    if (changed)
        return true;
    ShowBox("WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? "none" : parsed),
            "MODVAL WARNING!");
    return false;
}

// One process-wide instance with the default scanner, made on the first call.
LiveValues& GetLiveValues()
{
    static LiveValues values;
    return values;
}

bool ReparseModVals() { return GetLiveValues().ReparseModVals(); }

} // namespace Wren
