// The settings file of the log channels ("<exe>.log.ini").
//
//   ; comment            // comment           # directive (ignored with its line)
//   [section]            a channel name, "*" (the defaults) or "!" (the global filter)
//   e | w | i            error / warning / information: the kind of the value right after it
//   =N  =+N  +N          entries up to level N pass (the threshold becomes at least N)
//   =-N  -N              at most level N - 1 passes;  =0 exactly level 0;  -* nothing;  * or +* everything
#include <climits>
#include <cstdio>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/log.h"

namespace ravel {

namespace {

enum class TokenKind { none, end, directive, comment, error_word, warning_word, info_word, section, value, bad_sign };

struct Token {
    TokenKind kind = TokenKind::none;
    std::string text; // section name or value text
    int line = 1;     // the line the token starts on
};

// A character reader that counts lines and remembers whether the input has ended.
class Reader {
public:
    explicit Reader(std::istream& in) : in_(in) {}

    int peek()
    {
        const int c = in_.peek();
        if (c == std::char_traits<char>::eof())
            ended_ = true;
        return c;
    }
    int get()
    {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof()) {
            ended_ = true;
            return c;
        }
        if (c == '\n')
            ++line_;
        return c;
    }
    bool ended() const { return ended_; }
    int line() const { return line_; }

    static bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    static bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool is_digit(int c) { return c >= '0' && c <= '9'; }

    void skip_space()
    {
        for (int c = peek(); c != EOF && is_space(c); c = peek())
            get();
    }
    void skip_letters()
    {
        for (int c = peek(); c != EOF && is_letter(c); c = peek())
            get();
    }
    void skip_line()
    {
        for (int c = get(); c != EOF && c != '\n'; c = get()) {
        }
    }

private:
    std::istream& in_;
    bool ended_ = false;
    int line_ = 1;
};

int unescape(int c)
{
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return c;
    }
}

// Text up to `quote` or "]" (the stop character is consumed), with backslash escapes.
std::string read_name_text(Reader& r, int quote)
{
    std::string name;
    for (;;) {
        int c = r.get();
        if (c == EOF || c == ']' || (quote != 0 && c == quote))
            break;
        if (c == '\\') {
            c = r.get();
            if (c == EOF)
                break;
            c = unescape(c);
        }
        name += static_cast<char>(c);
    }
    return name;
}

// After the sign (may be 0): white space, then "*", digits or anything else.
std::string read_value_text(Reader& r, char sign)
{
    r.skip_space();
    std::string text;
    const int c = r.peek();
    if (c == '*') {
        r.get();
        text += sign ? sign : '+';
        text += '*';
    } else if (c != EOF && Reader::is_digit(c)) {
        if (sign)
            text += sign;
        for (int d = r.peek(); d != EOF && Reader::is_digit(d); d = r.peek())
            text += static_cast<char>(r.get());
    } else {
        // Anything else is left for the next token.
        if (sign)
            text += sign;
        text += '*';
    }
    return text;
}

Token read_token(Reader& r)
{
    Token t;
    r.skip_space();
    t.line = r.line();
    const int c = r.get();
    if (c == EOF) {
        t.kind = TokenKind::end;
        return t;
    }
    switch (c) {
    case '#':
        r.skip_letters();
        r.skip_space();
        r.skip_line();
        t.kind = TokenKind::directive;
        return t;
    case ';':
        r.skip_line();
        t.kind = TokenKind::comment;
        return t;
    case '/':
        if (r.get() == '/') {
            r.skip_line();
            t.kind = TokenKind::comment;
        }
        return t;
    case 'e':
        r.skip_letters();
        t.kind = TokenKind::error_word;
        return t;
    case 'w':
        r.skip_letters();
        t.kind = TokenKind::warning_word;
        return t;
    case 'i':
        r.skip_letters();
        t.kind = TokenKind::info_word;
        return t;
    case '[': {
        r.skip_space();
        const int q = r.peek();
        if (q == '"' || q == '\'') {
            r.get();
            t.text = read_name_text(r, q);
            r.skip_space();
            r.get(); // the closing "]"
        } else if (q != EOF) {
            t.text = static_cast<char>(r.get());
            if (t.text[0] == '\\') {
                const int e = r.get();
                t.text = e == EOF ? std::string() : std::string(1, static_cast<char>(unescape(e)));
            }
            t.text += read_name_text(r, 0);
        }
        t.kind = TokenKind::section;
        return t;
    }
    case '=': {
        char sign = 0;
        const int s = r.peek();
        if (s == '+' || s == '-') {
            r.get();
            sign = static_cast<char>(s);
        }
        t.text = read_value_text(r, sign);
        t.kind = TokenKind::value;
        return t;
    }
    case '+':
    case '-': {
        r.skip_space();
        const int n = r.peek();
        if (n == EOF)
            return t; // no token
        if (n == '=') {
            t.kind = TokenKind::bad_sign;
            return t;
        }
        t.text = read_value_text(r, static_cast<char>(c));
        t.kind = TokenKind::value;
        return t;
    }
    case '*':
        t.text = "+*";
        t.kind = TokenKind::value;
        return t;
    default: return t; // no token
    }
}

int value_of(const std::string& text)
{
    if (text.size() == 2 && text[1] == '*')
        return text[0] == '-' ? -2147483647 : 2147483647;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX)
            v = INT_MAX;
    }
    return static_cast<int>(negative ? -v : v);
}

void apply_value(LogSettings& record, int kinds, int v)
{
    if (v > 0) {
        record.raise(kinds, v);
    } else if (v == 0) {
        record.lower(kinds, 0);
        record.raise(kinds, 0);
    } else if (v == -2147483647) {
        record.lower(kinds, 0);
    } else {
        record.lower(kinds, -v);
    }
}

LogSettings& record_for(const std::string& section)
{
    if (section == "!")
        return global_log_settings();
    if (section == "*")
        return default_log_settings();
    auto& registry = log_settings_registry();
    auto it = registry.find(section);
    if (it == registry.end())
        it = registry.emplace(section, default_log_settings()).first;
    return it->second;
}

// Lines that could not be read, reported once the reading is over.
std::vector<int> parse_tokens(std::istream& in)
{
    std::vector<int> bad_lines;
    Reader r(in);
    std::string section;
    TokenKind previous = TokenKind::none;
    for (;;) {
        Token t = read_token(r);
        if (t.kind == TokenKind::end)
            break;
        if (t.kind == TokenKind::bad_sign) {
            // A sign followed by "=": the rest of the line is ignored.
            bad_lines.push_back(t.line);
            r.skip_line();
            previous = TokenKind::none;
            if (r.ended())
                break;
            continue;
        }
        if (r.ended())
            break; // the token during which the input ended is not applied
        if (t.kind == TokenKind::comment)
            continue;
        if (t.kind == TokenKind::section) {
            section = t.text;
            if (section != "*" && section != "!")
                record_for(section);
        } else if (t.kind == TokenKind::value) {
            int kinds = log_kind_error | log_kind_warning | log_kind_info;
            if (previous == TokenKind::error_word)
                kinds = log_kind_error;
            else if (previous == TokenKind::warning_word)
                kinds = log_kind_warning;
            else if (previous == TokenKind::info_word)
                kinds = log_kind_info;
            apply_value(record_for(section), kinds, value_of(t.text));
            if (section == "*") {
                for (auto& [name, record] : log_settings_registry())
                    record = default_log_settings();
            }
        }
        previous = t.kind;
    }
    return bad_lines;
}

void report_bad_lines(const std::vector<int>& lines, const std::string& file)
{
    // Written past the filter: the settings themselves may have silenced the error channel.
    for (int line : lines)
        log_error.begin("", log_error_kind, 0)
            << "\"" << file << "\", line " << line << ": a sign followed by \"=\" is not supported; the line is ignored"
            << std::endl;
}

} // namespace

void parse_log_ini(std::istream& in)
{
    const std::vector<int> bad = parse_tokens(in);
    report_bad_lines(bad, "log settings");
}

void read_log_ini()
{
    // Other threads wait for the reading (see the first entry); this thread's own entries, such as
    // those of the file layer, are held back meanwhile.
    std::vector<int> bad;
    std::string name;
    try {
        const LogSuppressor quiet;
        name = log_ini_name();
        File file;
        if (open_file_with_fallback(file, name.c_str(), AbstractFile::mode_in)) {
            constexpr std::size_t max_size = 1u << 20; // far above any real settings file
            std::string text;
            char chunk[4096];
            for (;;) {
                const int n = file.read(chunk, sizeof chunk);
                if (n <= 0)
                    break;
                text.append(chunk, static_cast<std::size_t>(n));
                if (text.size() > max_size)
                    break;
            }
            file.close();
            std::istringstream in(text);
            bad = parse_tokens(in);
        }
    } catch (...) {
        // What was read so far stays applied.
    }
    report_bad_lines(bad, name);
}

} // namespace ravel
