/*
 * Implements PathBuf's edits on its fixed buffer. Each edit checks that the result fits before
 * copying, then moves end_ and writes a terminator after the last character, so c_str() stays
 * valid. The folder queries take a std::string from the platform file-system layer and copy it in.
 */
#include "base/path_buf.h"

#include <algorithm>
#include <cstring>

#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

PathBuf::PathBuf(const PathBuf& other)
{
    clear();
    assign(other.begin(), other.end());
}

PathBuf& PathBuf::operator=(const PathBuf& other)
{
    if (this != &other)
        assign(other.begin(), other.end());
    return *this;
}

void PathBuf::clear()
{
    buf_[0] = 0;
    end_ = buf_;
}

void PathBuf::truncate(int n)
{
    if (n >= 0 && n < length()) {
        end_ = buf_ + n;
        *end_ = 0;
    }
}

// memmove lets the source lie inside this same buffer, as when a subrange of the text is assigned
// back to it.
bool PathBuf::assign(const char* begin, const char* end)
{
    const std::ptrdiff_t n = end - begin;
    if (n < 0 || n > capacity)
        return false;
    if (n > 0)
        std::memmove(buf_, begin, static_cast<std::size_t>(n));
    end_ = buf_ + n;
    *end_ = 0;
    return true;
}

bool PathBuf::append(std::string_view s)
{
    if (s.size() > static_cast<std::size_t>(capacity - length()))
        return false;
    if (s.empty())
        return true;
    std::memmove(end_, s.data(), s.size());
    end_ += s.size();
    *end_ = 0;
    return true;
}

bool PathBuf::append(const char* s) { return s ? append(std::string_view(s)) : true; }

bool PathBuf::append(const PathBuf& other) { return append(other.view()); }

bool PathBuf::append(int n, char c)
{
    if (n <= 0)
        return true;
    if (n > capacity - length())
        return false;
    std::memset(end_, c, static_cast<std::size_t>(n));
    end_ += n;
    *end_ = 0;
    return true;
}

bool PathBuf::erase(int pos, int n)
{
    if (pos < 0 || pos > length() || n < 0)
        return false;
    // A count past the end is cut to what remains: erasing (1, 10) from "abcdef" leaves "a".
    n = std::min(n, length() - pos);
    std::memmove(buf_ + pos, buf_ + pos + n, static_cast<std::size_t>(length() - pos - n));
    end_ -= n;
    *end_ = 0;
    return true;
}

int PathBuf::find_last_of(const char* set, int start) const
{
    if (!set)
        return -1;
    // strchr also matches the terminator of set, so the buf_[i] != 0 test keeps a zero byte in the
    // text from counting as a match.
    for (int i = std::min(start, length() - 1); i >= 0; --i)
        if (std::strchr(set, buf_[i]) && buf_[i] != 0)
            return i;
    return -1;
}

bool PathBuf::append_base36(std::uint32_t number, bool pad)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char rev[8];
    int n = 0;
    // Digits come out least significant first into rev and are reversed into text, keeping at most
    // the 6 leading ones: 1295 gives "zz", padded to "0000zz".
    do {
        rev[n++] = digits[number % 36];
        number /= 36;
    } while (number != 0);
    char text[8];
    int len = 0;
    for (int i = n - 1; i >= 0 && len < 6; --i)
        text[len++] = rev[i];
    if (pad && len < 6) {
        if (!append(6 - len, '0'))
            return false;
    }
    return append(std::string_view(text, static_cast<std::size_t>(len)));
}

namespace {
int assign_or_clear(PathBuf& buf, const std::string& s)
{
    // An empty query result counts as a failure, as does one longer than 260 characters.
    if (s.empty() || !buf.assign(s)) {
        buf.clear();
        return 0;
    }
    return buf.length();
}
} // namespace

int PathBuf::assign_current_directory() { return assign_or_clear(*this, fs::current_folder()); }

int PathBuf::assign_temp_directory() { return assign_or_clear(*this, fs::temp_folder()); }

int PathBuf::assign_module_path() { return assign_or_clear(*this, fs::program_path()); }

bool WidePathBuf::assign(std::wstring_view s)
{
    // Wide characters are copied one for one; a text over 260 characters changes nothing.
    if (s.size() > static_cast<std::size_t>(capacity))
        return false;
    std::copy(s.begin(), s.end(), buf_);
    len_ = static_cast<int>(s.size());
    buf_[len_] = 0;
    return true;
}

} // namespace ravel
