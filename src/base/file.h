// The library's file layer: the file interface and its one implementation,
// the fixed-size path buffer with the folder queries, path splitting and
// joining, lower-casing, folder creation and removal, the directory search,
// and the opener that keeps one backup of the file it replaces.
//
// Paths are narrow (UTF-8) strings; "\" and "/" are both separators, and names
// are found without regard to case (the platform layer resolves them).
// Nothing here throws: failures are results (false, 0, -1, empty) and entries
// on the "ravel.io" log channels.
#pragma once

#include <cstdint>
#include <locale>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace ravel {

class SystemErrorInfo; // base/exception.h

// ---------------------------------------------------------------------------
// Files

class AbstractFile {
public:
    // Open mode bits (the standard open-mode values).
    enum : int {
        mode_in = 1,
        mode_out = 2,
        mode_ate = 4,
        mode_app = 8,
        mode_trunc = 16,
        mode_binary = 32, // without it the mode is a text mode
    };

    // The system page size, filled on the first construction of any file
    // (4096 when the system reports 0). The stream buffers size themselves by it.
    static unsigned page_size;

    AbstractFile();
    virtual ~AbstractFile();
    AbstractFile(const AbstractFile&) = delete;
    AbstractFile& operator=(const AbstractFile&) = delete;

    // do_open with both; on success stores `mode`.
    bool open(const char* path, int open_mode);
    // False when not open or when do_close fails; else `mode` becomes 0.
    bool close();
    bool is_open() const { return mode != 0; }

    // Bytes the characters [begin, end) occupy in the file: the length in
    // binary mode, else the length plus one per line feed.
    int text_size(const char* begin, const char* end) const;

    virtual bool do_open(const char* path, int open_mode) = 0;
    virtual bool do_close() = 0;
    virtual int size() = 0;
    virtual bool flush() = 0;
    virtual int read(void* buffer, int count) = 0;
    virtual int write(const void* buffer, int count) = 0;
    // origin: 0 start, 1 current position, 2 end. The new position or -1.
    virtual int seek(int offset, int origin) = 0;
    virtual SystemErrorInfo* error_info() = 0;

    // The open mode of the last successful open; 0 while closed.
    int mode = 0;
};

// A file of the host system.
class File : public AbstractFile {
public:
    using Handle = platform::fs::Handle;
    static constexpr Handle invalid_handle = platform::fs::invalid_handle;

    File();
    ~File() override;

    // Uses a handle opened elsewhere; it stays owned by the caller.
    bool attach(Handle h, int open_mode);
    Handle handle() const { return handle_; }
    bool owns_handle() const { return owns_handle_; }

    bool do_open(const char* path, int open_mode) override;
    bool do_close() override;
    int size() override;
    bool flush() override;
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    int seek(int offset, int origin) override;
    SystemErrorInfo* error_info() override;

    // Cuts the file at the current position.
    bool truncate();

private:
    void note_error();

    Handle handle_ = invalid_handle;
    bool owns_handle_ = false;
    std::unique_ptr<SystemErrorInfo> error;
};

// ---------------------------------------------------------------------------
// Path buffer

// A path of at most 260 characters in a fixed buffer; never allocates.
// An operation whose result would not fit changes nothing and returns false.
class PathBuf {
public:
    static constexpr int capacity = 260;

    PathBuf() { clear(); }
    explicit PathBuf(std::string_view s) { clear(); assign(s); }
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
    int assign_temp_directory();   // ends in a separator
    int assign_module_path();      // the program's full path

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
    void clear() { len_ = 0; buf_[0] = 0; }
    const wchar_t* c_str() const { return buf_; }
    int length() const { return len_; }
    std::wstring_view view() const { return {buf_, static_cast<std::size_t>(len_)}; }

private:
    wchar_t buf_[capacity + 1];
    int len_;
};

// ---------------------------------------------------------------------------
// Paths

// Three ranges into the same text: the folder (before the last separator,
// which is excluded), the base name and the extension (from the name's last
// dot, included). "a/b.c.d" -> "a", "b.c", ".d".
struct SplitPath {
    std::string_view folder;
    std::string_view name;
    std::string_view extension;
};
SplitPath split_path(std::string_view path);
SplitPath split_path(const char* begin, const char* end);

// folder + "/" (unless the folder is empty or ends in a separator) + name + extension.
PathBuf join_path(std::string_view folder, std::string_view name, std::string_view extension);

void to_lower(std::string& s, const std::locale& loc = std::locale());
std::string to_lower_copy(std::string_view s, const std::locale& loc = std::locale());
// Lower-cased copy of [begin, end) into `out`.
void to_lower_range(const char* begin, const char* end, std::string& out,
                    const std::locale& loc = std::locale());

// ---------------------------------------------------------------------------
// Files and folders

bool delete_file(const char* path);
// Creates the folders of the target, then moves the file.
bool relocate_file(const char* from, const char* to);
inline bool move_file(const char* from, const char* to) { return relocate_file(from, to); }
// True for files and folders alike.
bool file_exists(const char* path);
// Creates every missing folder of the folder part of the path (the last
// component is a file name; a path ending in a separator creates all).
bool create_folders(const char* path);
// Deletes a folder with all its content.
bool remove_folder_tree(const char* path);

// Folder ids for special_folder (the Windows CSIDL values where there is one).
enum SpecialFolder : int {
    csidl_appdata = 26,        // the user's data folder
    special_folder_config = 0x10001, // the user's configuration folder
};
PathBuf special_folder(int folder_id);
PathBuf app_data_folder();
// The user's data folder joined with `base_name` (no final separator), made
// when missing. Empty when there is no data folder or the folder cannot be made
// (open_file_with_fallback uses it whenever it is there, not only on the run
// that made it).
PathBuf app_data_subfolder(std::string_view base_name);
// A path from a wide system text, as a narrow path.
PathBuf short_path(std::wstring_view wide_path);

// Opens the closed `file` on `name` in the first folder that accepts it: the
// name's own folder, the program's folder, the user's data folder + the base
// name, the temporary folder, the current folder. When writing, an existing
// file is kept as base + ".prev" + extension, and numbered names
// (base_1, base_2 ... base_a ...) are tried when the name itself fails.
// A reading mode looks in the name's folder and the program's folder only.
bool open_file_with_fallback(AbstractFile& file, const char* name, int mode);

// The name of the temporary file that replace-writes of `path` go through:
// the same folder, the name followed by ".tmp".
std::string temp_path_beside(std::string_view path);
// Moves `temp_path` over `path` in one step (the old file, if any, is
// replaced; the folders of `path` are created first).
bool replace_file(const char* temp_path, const char* path);
// Writes `data` to a temporary file beside `path`, flushes it, then renames it
// over `path`, so that `path` holds either its old or its whole new content.
bool write_file_replacing(const char* path, std::string_view data);

// Reads a whole file in binary mode; false when it cannot be opened or read,
// or when it is larger than `max_size` bytes.
bool read_whole_file(const char* path, std::string& out, std::size_t max_size = 256u << 20);

// ---------------------------------------------------------------------------
// Directory search

class FileFinder {
public:
    // Attribute bits of an entry.
    enum : unsigned { attr_archive = 1, attr_hidden = 2, attr_read_only = 4, attr_folder = 8, attr_system = 16 };
    // Mask bits: which records the search yields.
    enum : int { mask_folders = 1, mask_files = 2 };

    struct Entry {
        unsigned attributes = 0;
        std::string folder;
        std::string name;
        // join_path of folder, name and no extension.
        std::string path() const;
    };

    struct Record;
    struct Search;

    class iterator {
    public:
        iterator() = default;
        iterator& operator++();
        // True when the two differ in validity, so a loop from begin to end
        // stops when the iterator becomes invalid.
        bool operator!=(const iterator& other) const { return valid != other.valid; }
        bool operator==(const iterator& other) const { return valid == other.valid; }
        Entry entry() const;
        Entry operator*() const { return entry(); }
        std::string path() const { return entry().path(); }
        std::string name() const;
        bool is_valid() const { return valid; }

    private:
        friend class FileFinder;
        bool passes() const;
        std::shared_ptr<Search> search;
        std::string folder;
        int mask = 0;
        std::size_t index = 0;
        bool valid = false;
    };

    FileFinder();
    FileFinder(std::string_view pattern, int mask);
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // Starts (or restarts) the search.
    void start(std::string_view pattern, int mask);

    iterator begin() const;
    iterator end() const;

    const std::string& pattern() const { return pattern_; }
    int mask() const { return mask_; }

private:
    std::string pattern_;
    int mask_ = 0;
    std::shared_ptr<Search> search_;
};

} // namespace ravel
