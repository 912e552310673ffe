// Fixed-size path buffers that never allocate (PathBuf, WidePathBuf), with
// the folder queries that fill one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravel {

// A path of at most 260 characters in a fixed buffer; never allocates.
// An operation whose result would not fit changes nothing and returns false.
class PathBuf {
public:
    static constexpr int capacity = 260;

    PathBuf() { clear(); }
    explicit PathBuf(std::string_view s)
    {
        clear();
        assign(s);
    }
    PathBuf(const PathBuf& other);
    PathBuf& operator=(const PathBuf& other);

    bool assign(const char* begin, const char* end);
    bool assign(std::string_view s) { return assign(s.data(), s.data() + s.size()); }
    bool append(const char* s);
    bool append(std::string_view s);
    bool append(const PathBuf& other);
    bool append(int n, char c);
    bool erase(int pos, int n);
    void clear();
    // Cuts the text to `n` characters (no effect when it is shorter).
    void truncate(int n);

    // The index of the last character at or before `start` that is in `set`,
    // or -1. A start beyond the text starts at its last character.
    int find_last_of(const char* set, int start) const;
    int find_last_of(const char* set) const { return find_last_of(set, length() - 1); }

    // The number in base 36 (0-9, a-z); cut to its first 6 digits, or padded
    // with zeros to 6 digits when `pad` is set.
    bool append_base36(std::uint32_t number, bool pad);

    // Folder queries: fill the buffer, return its length (0 and an empty
    // buffer on failure).
    int assign_current_directory();
    int assign_temp_directory(); // ends in a separator
    int assign_module_path();    // the program's full path

    const char* c_str() const { return buf_; }
    const char* begin() const { return buf_; }
    const char* end() const { return end_; }
    int length() const { return static_cast<int>(end_ - buf_); }
    int size() const { return length(); }
    bool empty() const { return end_ == buf_; }
    char operator[](int i) const { return buf_[i]; }
    std::string_view view() const { return {buf_, static_cast<std::size_t>(end_ - buf_)}; }
    std::string str() const { return std::string(view()); }

private:
    char buf_[capacity + 1];
    char* end_;
};

// A PathBuf's wide twin for wide texts of at most 260 characters.
class WidePathBuf {
public:
    static constexpr int capacity = 260;
    WidePathBuf() { clear(); }
    bool assign(std::wstring_view s);
    void clear()
    {
        len_ = 0;
        buf_[0] = 0;
    }
    const wchar_t* c_str() const { return buf_; }
    int length() const { return len_; }
    std::wstring_view view() const { return {buf_, static_cast<std::size_t>(len_)}; }

private:
    wchar_t buf_[capacity + 1];
    int len_;
};

} // namespace ravel
