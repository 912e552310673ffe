/*
 * Builds the file layer on the platform file functions. It provides a handle-owning File with
 * text-mode read translation and logged failures, a fixed-capacity path buffer, path splitting and
 * joining, folder creation and removal, and an open that falls back through a chain of folders. A
 * File's failures are stored in its SystemErrorInfo, refreshed from the thread's last error, and
 * written to the io log channels. Whole-file writes go through a temporary file renamed over the
 * target. FileFinder takes one snapshot of a search, which its iterators share.
 */
#include "base/file.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ostream>

#include "base/exception.h"
#include "base/log.h"
#include "platform/error_text.h"
#include "platform/text.h"

namespace ravel {

namespace fs = platform::fs;

namespace {

// In text mode, Ctrl-Z ends the data and a CR LF pair is read as LF.
constexpr char ctrl_z = 26;
constexpr char cr = 13;
constexpr char lf = 10;

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

// ---------------------------------------------------------------------------
// AbstractFile

unsigned AbstractFile::page_size = 0;

AbstractFile::AbstractFile()
{
    // The page size is queried once for every file. A platform value of 0 falls back to 4096.
    static std::once_flag once;
    std::call_once(once, [] {
        const unsigned n = fs::page_size();
        page_size = n ? n : 4096u;
    });
}

AbstractFile::~AbstractFile() = default;

bool AbstractFile::open(const char* path, int open_mode)
{
    // mode is set only on success, so a failed open leaves the file closed with mode 0.
    if (!do_open(path, open_mode))
        return false;
    mode = open_mode;
    return true;
}

bool AbstractFile::close()
{
    // Mode 0 means nothing is open. If do_close fails, the mode is kept, so the file still counts
    // as open.
    if (mode == 0 || !do_close())
        return false;
    mode = 0;
    return true;
}

int AbstractFile::text_size(const char* begin, const char* end) const
{
    const int n = static_cast<int>(end - begin);
    // Text mode counts each LF twice: "a\nb" gives 3 + 1 = 4, while binary mode gives 3.
    if (mode & mode_binary)
        return n;
    return n + static_cast<int>(std::count(begin, end, lf));
}

// ---------------------------------------------------------------------------
// File

File::File() : error(std::make_unique<SystemErrorInfo>(platform::last_error())) {}

File::~File()
{
    close();
    // An attached handle that was never opened through `open` still has mode 0.
    if (handle_ != invalid_handle)
        do_close();
}

void File::note_error()
{
    // A single record is reused, so each failure overwrites the previous code.
    error->set_code(platform::last_error());
}

bool File::attach(Handle h, int open_mode)
{
    // Refuses a file that is already open, one still holding a handle, or an invalid handle.
    if (mode != 0 || handle_ != invalid_handle || h == invalid_handle)
        return false;
    handle_ = h;
    // The handle is not owned: do_close forgets it without closing it.
    owns_handle_ = false;
    mode = open_mode;
    return true;
}

bool File::do_open(const char* path, int open_mode)
{
    if (mode != 0 || handle_ != invalid_handle || !path)
        return false;

    fs::Access access;
    fs::Creation creation;
    bool truncate_after = false;
    // mode_ate and mode_binary do not select access. ate seeks after opening, and binary affects
    // only read. Any other combination, such as mode_app without mode_out, returns false without
    // logging.
    switch (open_mode & ~(mode_ate | mode_binary)) {
    case mode_in:
        access = fs::Access::read;
        creation = fs::Creation::open_existing;
        break;
    case mode_out:
    case mode_out | mode_app:
        access = fs::Access::write;
        creation = fs::Creation::open_always;
        break;
    // create_always already empties the file; truncate_after cuts it again at position 0.
    case mode_out | mode_trunc:
        access = fs::Access::write;
        creation = fs::Creation::create_always;
        truncate_after = true;
        break;
    case mode_in | mode_out:
        access = fs::Access::read_write;
        creation = fs::Creation::open_always;
        break;
    // The file is opened existing or new, then cut at position 0, so read-write access starts
    // empty.
    case mode_in | mode_out | mode_trunc:
        access = fs::Access::read_write;
        creation = fs::Creation::open_always;
        truncate_after = true;
        break;
    default:
        return false;
    }

    Handle h = fs::open(path, access, creation);
    bool ok = h != invalid_handle;
    if (ok && truncate_after)
        ok = fs::truncate_here(h);
    if (ok && (open_mode & mode_ate))
        ok = fs::seek(h, 0, fs::Origin::end) >= 0;
    if (!ok) {
        // The code is captured before the handle is closed, so the close cannot replace it.
        const int code = platform::last_error();
        if (h != invalid_handle)
            fs::close(h);
        error->set_code(code);
        // A failed open for reading goes to the warning channel with 1; any other mode goes to the
        // error channel with 0.
        LogChannel& channel = (open_mode & mode_in) ? log_io_warning : log_io_error;
        channel.open_entry((open_mode & mode_in) ? 1 : 0)
            << "'" << path << "' open failed: " << *error << std::endl;
        return false;
    }
    // An owned handle is closed by do_close.
    handle_ = h;
    owns_handle_ = true;
    log_io_info.open_entry(5) << "'" << path << "' file opened." << std::endl;
    return true;
}

bool File::do_close()
{
    // The handle is forgotten even when the close fails, so a second close never retries it.
    if (handle_ == invalid_handle)
        return false;
    bool ok = true;
    if (owns_handle_) {
        ok = fs::close(handle_);
        if (!ok)
            note_error();
    }
    handle_ = invalid_handle;
    owns_handle_ = false;
    return ok;
}

int File::size()
{
    if (handle_ == invalid_handle)
        return 0;
    // A negative size means failure. The failure is recorded and 0 is returned, the same as for an
    // empty file.
    const std::int64_t n = fs::size(handle_);
    if (n < 0) {
        note_error();
        return 0;
    }
    // Goes through 32 bits, so sizes from 2^31 bytes come back negative: 3 GiB gives -1073741824.
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

bool File::flush()
{
    if (handle_ == invalid_handle)
        return false;
    if (fs::flush(handle_))
        return true;
    note_error();
    log_io_error.entry() << "flush failed: " << *error << std::endl;
    return false;
}

int File::read(void* buffer, int count)
{
    if (handle_ == invalid_handle || !buffer || count <= 0)
        return 0;
    char* p = static_cast<char*>(buffer);
    for (;;) {
        // Each pass makes one platform read of up to count bytes.
        const std::int64_t got = fs::read(handle_, p, static_cast<std::size_t>(count));
        if (got < 0) {
            note_error();
            log_io_error.entry() << "reading failed: " << *error << std::endl;
            return 0;
        }
        const int n = static_cast<int>(got);
        if (mode & mode_binary)
            return n;

        // Text mode: CR LF becomes LF, Ctrl-Z ends the data.
        int out = 0;
        bool stopped = false;
        // Translation happens in place. out never exceeds i, so each kept byte lands at or before
        // the place it was read from.
        for (int i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == ctrl_z) {
                // Leave the position on the Ctrl-Z: every later read ends there too.
                fs::seek(handle_, static_cast<std::int64_t>(i) - n, fs::Origin::current);
                stopped = true;
                break;
            }
            // A CR is dropped only when an LF follows, and a lone CR is kept. For a CR at the
            // chunk's end, one byte is peeked and the position moved back, so the next read still
            // sees that byte.
            if (c == cr) {
                if (i + 1 < n) {
                    if (p[i + 1] == lf)
                        continue;
                } else {
                    char next = 0;
                    const std::int64_t more = fs::read(handle_, &next, 1);
                    if (more == 1) {
                        fs::seek(handle_, -1, fs::Origin::current);
                        if (next == lf)
                            continue;
                    }
                }
            }
            p[out++] = c;
        }
        // A chunk that held only a dropped carriage return is no end of file: read on.
        if (out == 0 && n > 0 && !stopped)
            continue;
        // The result can be fewer than the bytes read. A 0 comes both at end of file and at a
        // Ctrl-Z.
        return out;
    }
}

int File::write(const void* buffer, int count)
{
    if (handle_ == invalid_handle || !buffer || count <= 0)
        return 0;
    const char* p = static_cast<const char*>(buffer);
    int written = 0;
    while (written < count) {
        // In append mode, each pass starts at the file's current end.
        if (mode & mode_app)
            fs::seek(handle_, 0, fs::Origin::end);
        const std::int64_t n = fs::write(handle_, p + written, static_cast<std::size_t>(count - written));
        // A write of 0 bytes ends the loop without logging. The caller sees only a short count.
        if (n <= 0) {
            if (n < 0) {
                note_error();
                log_io_error.entry() << "writing failed: " << *error << std::endl;
            }
            break;
        }
        written += static_cast<int>(n);
    }
    return written;
}

int File::seek(int offset, int origin)
{
    if (handle_ == invalid_handle)
        return -1;
    std::int64_t r = -1;
    switch (origin) {
    // Origins 0, 1 and 2 are begin, current and end; any other origin gives -1.
    case 0:
        // A negative offset from the beginning is refused before the platform is asked.
        if (offset < 0)
            return -1;
        r = fs::seek(handle_, offset, fs::Origin::begin);
        break;
    case 1:
        r = fs::seek(handle_, offset, fs::Origin::current);
        break;
    case 2: {
        const std::int64_t n = fs::size(handle_);
        // A target before the start is refused: with size 100, offset -150 fails, while -100 lands
        // on the first byte.
        if (n < 0 || -static_cast<std::int64_t>(offset) > n)
            return -1;
        r = fs::seek(handle_, offset, fs::Origin::end);
        break;
    }
    default:
        return -1;
    }
    if (r < 0) {
        note_error();
        return -1;
    }
    // Uses the same 32-bit conversion as size.
    return static_cast<int>(static_cast<std::uint32_t>(r));
}

SystemErrorInfo* File::error_info()
{
    // Owned by the File and valid as long as it lives. It holds the code of the latest failure.
    return error.get();
}

bool File::truncate()
{
    if (handle_ == invalid_handle)
        return false;
    // Cuts the file at the current position.
    if (fs::truncate_here(handle_))
        return true;
    note_error();
    return false;
}

// ---------------------------------------------------------------------------
// PathBuf

PathBuf::PathBuf(const PathBuf& other)
{
    // Clearing first keeps the buffer terminated even if the assignment is refused.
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
    // The buffer is kept NUL-terminated at end_ at all times.
    buf_[0] = 0;
    end_ = buf_;
}

void PathBuf::truncate(int n)
{
    // Only shortens the path: a negative n, or one at or beyond the length, is ignored.
    if (n >= 0 && n < length()) {
        end_ = buf_ + n;
        *end_ = 0;
    }
}

bool PathBuf::assign(const char* begin, const char* end)
{
    const std::ptrdiff_t n = end - begin;
    // Up to capacity characters plus the terminator. A longer input is refused and leaves the
    // buffer unchanged.
    if (n < 0 || n > capacity)
        return false;
    // memmove allows the source to lie inside this same buffer.
    if (n > 0)
        std::memmove(buf_, begin, static_cast<std::size_t>(n));
    end_ = buf_ + n;
    *end_ = 0;
    return true;
}

bool PathBuf::append(std::string_view s)
{
    // All or nothing: a string longer than the remaining room is refused and the buffer kept as it
    // was.
    if (s.size() > static_cast<std::size_t>(capacity - length()))
        return false;
    if (s.empty())
        return true;
    // memmove, since s may view this buffer itself.
    std::memmove(end_, s.data(), s.size());
    end_ += s.size();
    *end_ = 0;
    return true;
}

bool PathBuf::append(const char* s)
{
    // A null string counts as empty and succeeds.
    return s ? append(std::string_view(s)) : true;
}

bool PathBuf::append(const PathBuf& other)
{
    return append(other.view());
}

bool PathBuf::append(int n, char c)
{
    // A count of zero or less succeeds without change.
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
    // Clamped to the characters present: length 10, pos 7 and n 5 remove 3.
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
    // Searches backward from start, clamped to the last character, and an empty buffer gives -1.
    // strchr also matches the set's own terminator, so the second test keeps a NUL byte from
    // counting.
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
    do {
        // The digits are collected lowest first and reversed below.
        rev[n++] = digits[number % 36];
        number /= 36;
    } while (number != 0);
    char text[8];
    int len = 0;
    // At most six digits are kept, most significant first, so values of 36^6 or more lose their
    // lowest digits.
    for (int i = n - 1; i >= 0 && len < 6; --i)
        text[len++] = rev[i];
    // Example: 37 gives "11", and padded it gives "000011".
    if (pad && len < 6) {
        if (!append(6 - len, '0'))
            return false;
    }
    return append(std::string_view(text, static_cast<std::size_t>(len)));
}

namespace {
int assign_or_clear(PathBuf& buf, const std::string& s)
{
    // An empty or overlong text clears the buffer and returns 0. Callers test for a result above
    // 0.
    if (s.empty() || !buf.assign(s)) {
        buf.clear();
        return 0;
    }
    return buf.length();
}
} // namespace

int PathBuf::assign_current_directory()
{
    return assign_or_clear(*this, fs::current_folder());
}

int PathBuf::assign_temp_directory()
{
    return assign_or_clear(*this, fs::temp_folder());
}

int PathBuf::assign_module_path()
{
    return assign_or_clear(*this, fs::program_path());
}

bool WidePathBuf::assign(std::wstring_view s)
{
    // Up to capacity wide characters, with the terminator placed at len_.
    if (s.size() > static_cast<std::size_t>(capacity))
        return false;
    std::copy(s.begin(), s.end(), buf_);
    len_ = static_cast<int>(s.size());
    buf_[len_] = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Paths

SplitPath split_path(const char* begin, const char* end)
{
    return split_path(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

SplitPath split_path(std::string_view path)
{
    SplitPath r;
    // The last separator of either kind splits folder from name, and the folder excludes it.
    const auto sep = path.find_last_of("\\/");
    std::string_view name = path;
    if (sep != std::string_view::npos) {
        r.folder = path.substr(0, sep);
        name = path.substr(sep + 1);
    } else {
        // Without a separator, the folder is an empty view at the start of the path.
        r.folder = path.substr(0, 0);
    }
    const auto dot = name.find_last_of(".\\/");
    // The extension starts at the last dot and includes it. "a/b.tar.gz" gives folder "a", name
    // "b.tar" and extension ".gz". ".profile" gives an empty name. Without a dot, the extension is
    // empty.
    if (dot != std::string_view::npos && name[dot] == '.') {
        r.name = name.substr(0, dot);
        r.extension = name.substr(dot);
    } else {
        r.name = name;
        r.extension = name.substr(name.size());
    }
    return r;
}

PathBuf join_path(std::string_view folder, std::string_view name, std::string_view extension)
{
    PathBuf r;
    r.append(folder);
    // A separator goes in only between a non-empty folder and the name: ("logs", "run", ".log")
    // gives "logs/run.log".
    if (!folder.empty() && !is_separator(folder.back()))
        r.append("/");
    r.append(name);
    r.append(extension);
    return r;
}

void to_lower(std::string& s, const std::locale& loc)
{
    // Each char is lowered separately through the locale's ctype facet.
    const auto& ct = std::use_facet<std::ctype<char>>(loc);
    ct.tolower(s.data(), s.data() + s.size());
}

std::string to_lower_copy(std::string_view s, const std::locale& loc)
{
    std::string r(s);
    to_lower(r, loc);
    return r;
}

void to_lower_range(const char* begin, const char* end, std::string& out, const std::locale& loc)
{
    out.assign(begin, end);
    to_lower(out, loc);
}

// ---------------------------------------------------------------------------
// Files and folders

bool delete_file(const char* path)
{
    return path && fs::remove_file(path);
}

bool relocate_file(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    // The target's folders are made first, and the rename never replaces an existing target.
    create_folders(to);
    return fs::rename_no_replace(from, to);
}

bool file_exists(const char* path)
{
    // An empty path gives false without asking the platform.
    return path && *path && fs::exists(path);
}

bool create_folders(const char* path)
{
    if (!path)
        return false;
    const std::string_view p(path);
    // Only the folder part counts: everything up to the last separator.
    const auto last = p.find_last_of("\\/");
    // Example: "a/b/c.txt" makes "a" and then "a/b". A path without a separator has nothing to
    // make and gives true.
    if (last == std::string_view::npos)
        return true;
    const std::string_view dir = p.substr(0, last + 1);

    std::string built;
    std::size_t pos = 0;
    // A leading separator makes the path absolute (a network path "\\server\" has no meaning here).
    if (is_separator(dir[0])) {
        built = "/";
        while (pos < dir.size() && is_separator(dir[pos]))
            ++pos;
    }
    // Each segment is joined with '/' whatever separator the input used. Empty segments from
    // doubled separators are skipped.
    while (pos < dir.size()) {
        std::size_t next = pos;
        while (next < dir.size() && !is_separator(dir[next]))
            ++next;
        const std::string_view segment = dir.substr(pos, next - pos);
        pos = next + 1;
        if (segment.empty())
            continue;
        if (!built.empty() && built.back() != '/')
            built += '/';
        built += segment;
        // "." and ".." extend the path but are not created.
        if (segment == "." || segment == "..")
            continue;
        // A failed make counts only when no folder stands there afterwards.
        if (!fs::exists(built) && !fs::make_folder(built)) {
            // Someone else may have made it meanwhile.
            if (!fs::is_folder(built))
                return false;
        }
    }
    return true;
}

bool remove_folder_tree(const char* path)
{
    if (!path || !*path)
        return false;
    std::string folder(path);
    // One trailing separator is removed, so a path of just "/" becomes empty and is refused.
    if (is_separator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return false;

    bool found = false;
    const auto records = fs::find(folder + "/*.*", &found);
    // If the search finds nothing, the function returns false without removing anything.
    if (!found)
        return false;
    bool ok = true;
    for (const auto& r : records) {
        if (r.name == "." || r.name == "..")
            continue;
        const std::string full = folder + "/" + r.name;
        // Real subfolders are removed recursively. Their result does not enter ok; the final
        // remove_folder decides.
        if ((r.attributes & fs::attr_folder) && !(r.attributes & fs::attr_link)) {
            remove_folder_tree(full.c_str());
            continue;
        }
        // A link is removed itself, never what it points to.
        if ((r.attributes & fs::attr_read_only) && !(r.attributes & fs::attr_link))
            fs::set_read_only(full, false);
        if (!fs::remove_file(full))
            ok = false;
    }
    // The folder itself is removed only after every file in it was removed.
    return ok && fs::remove_folder(folder);
}

PathBuf special_folder(int folder_id)
{
    PathBuf r;
    std::string s;
    // Only these two ids are known. Any other id leaves s empty and gives an empty path.
    if (folder_id == csidl_appdata)
        s = fs::user_data_folder();
    else if (folder_id == special_folder_config)
        s = fs::user_config_folder();
    // A folder too long for the buffer gives an empty path.
    if (!r.assign(s))
        r.clear();
    return r;
}

PathBuf app_data_folder()
{
    return special_folder(csidl_appdata);
}

PathBuf app_data_subfolder(std::string_view base_name)
{
    PathBuf folder = app_data_folder();
    // An empty data folder or an empty base name gives an empty result.
    if (folder.empty() || base_name.empty())
        return PathBuf();
    // A separator goes in between the data folder and the base name unless one is already there.
    if (!is_separator(folder.view().back()) && !folder.append("/"))
        return PathBuf();
    if (!folder.append(base_name))
        return PathBuf();
    // The data folder itself may be missing on a fresh system: make the whole chain.
    if (!create_folders((folder.str() + "/").c_str()) || !fs::is_folder(folder.view()))
        return PathBuf();
    // Returned without a trailing separator. The '/' added for create_folders only made the last
    // segment count as a folder.
    return folder;
}

PathBuf short_path(std::wstring_view wide_path)
{
    PathBuf r;
    // Converts the wide path to UTF-8. A result over capacity gives an empty path.
    if (!r.assign(platform::text::wide_to_utf8(wide_path)))
        r.clear();
    return r;
}

// ---------------------------------------------------------------------------
// open_file_with_fallback

namespace {

// folder is taken by value, so adding a separator leaves the caller's copy alone.
bool try_folder(AbstractFile& file, PathBuf folder, std::string_view base, std::string_view ext, int mode)
{
    if (!folder.empty() && !is_separator(folder.view().back()) && !folder.append("/"))
        return false;
    PathBuf target = folder;
    if (!target.append(base) || !target.append(ext))
        return false;

    // Any output mode keeps one earlier version. For "logs/run.log", an old "logs/run.prev.log" is
    // deleted and the existing file is renamed to it before opening.
    if ((mode & (AbstractFile::mode_out | AbstractFile::mode_trunc)) && file_exists(target.c_str())) {
        PathBuf prev = folder;
        if (prev.append(base) && prev.append(".prev") && prev.append(ext)) {
            delete_file(prev.c_str());
            fs::rename_no_replace(target.view(), prev.view());
        }
    }
    if (file.open(target.c_str(), mode))
        return true;
    // Reading never tries numbered names.
    if (mode & AbstractFile::mode_in)
        return false;

    // Tries "run_1.log" through "run_2t.log" (101 in base 36) in the same folder. The log line
    // appears from the second try on.
    for (std::uint32_t n = 1; n <= 101; ++n) {
        if (n > 1)
            log_info << "can't create unique file, trying again" << std::endl;
        PathBuf numbered = folder;
        if (!numbered.append(base) || !numbered.append("_") || !numbered.append_base36(n, false) ||
            !numbered.append(ext))
            return false;
        if (file.open(numbered.c_str(), mode))
            return true;
    }
    return false;
}

} // namespace

bool open_file_with_fallback(AbstractFile& file, const char* name, int mode)
{
    // An open file or a null name gives false.
    if (file.is_open() || !name)
        return false;
    const SplitPath parts = split_path(name);
    const bool reading = mode & AbstractFile::mode_in;

    // 1. The name's own folder.
    if (!parts.folder.empty() || is_separator(name[0])) {
        PathBuf folder;
        // "/x.log": the folder part is empty but the root is meant.
        if (parts.folder.empty())
            folder.assign("/");
        else
            folder.assign(parts.folder);
        if (try_folder(file, folder, parts.name, parts.extension, mode))
            return true;
        // Reading stops at the first folder tried, so it never reaches steps 3 to 5.
        if (reading)
            return false;
    }

    // 2. The program's folder.
    {
        PathBuf module;
        if (module.assign_module_path() > 0) {
            // The program path is cut after its last separator. Without one, sep is -1,
            // truncate(0) empties it, and the bare name is tried.
            const int sep = module.find_last_of("\\/");
            module.truncate(sep + 1);
            if (try_folder(file, module, parts.name, parts.extension, mode))
                return true;
            if (reading)
                return false;
        }
    }
    if (reading)
        return false;

    // 3. The user's data folder + the base name: used whenever it exists or can be made.
    {
        // For "run.log" this is "<data folder>/run/run.log". The path is empty when the folder
        // cannot be made.
        const PathBuf folder = app_data_subfolder(parts.name);
        if (!folder.empty() && try_folder(file, folder, parts.name, parts.extension, mode))
            return true;
    }

    // 4. The temporary folder.
    {
        PathBuf temp;
        if (temp.assign_temp_directory() > 0 && try_folder(file, temp, parts.name, parts.extension, mode))
            return true;
    }

    // 5. The current folder.
    return try_folder(file, PathBuf("./"), parts.name, parts.extension, mode);
}

// ---------------------------------------------------------------------------
// Replacing writes

std::string temp_path_beside(std::string_view path)
{
    // Kept beside the target so the final rename stays in the same folder.
    return std::string(path) + ".tmp";
}

bool replace_file(const char* temp_path, const char* path)
{
    if (!temp_path || !path)
        return false;
    // Makes the target's folders, then renames with replacement, so an existing target is
    // overwritten.
    create_folders(path);
    return fs::rename_replace(temp_path, path);
}

bool write_file_replacing(const char* path, std::string_view data)
{
    if (!path || !*path)
        return false;
    // Making the folders first also guarantees the folder for the temporary file.
    if (!create_folders(path))
        return false;
    const std::string temp = temp_path_beside(path);
    bool ok;
    {
        File f;
        ok = f.open(temp.c_str(), AbstractFile::mode_out | AbstractFile::mode_trunc | AbstractFile::mode_binary);
        if (ok) {
            std::size_t done = 0;
            while (ok && done < data.size()) {
                // Chunks are at most 1 GiB so each count fits the int that write takes.
                const std::size_t chunk = std::min<std::size_t>(data.size() - done, 1u << 30);
                const int n = f.write(data.data() + done, static_cast<int>(chunk));
                // A short write counts as failure.
                ok = n == static_cast<int>(chunk);
                done += chunk;
            }
            ok = ok && f.flush();
            // close runs even after a failed write, because it is evaluated first, so the handle
            // is released before the temporary file is removed.
            ok = f.close() && ok;
        }
    }
    // The target is touched only by the final rename. On any failure the temporary file is removed
    // and the target stays as it was.
    if (ok)
        ok = fs::rename_replace(temp, path);
    if (!ok)
        fs::remove_file(temp);
    return ok;
}

bool read_whole_file(const char* path, std::string& out, std::size_t max_size)
{
    File f;
    // Binary mode, so the bytes come as stored, without CR LF or Ctrl-Z handling.
    if (!path || !f.open(path, AbstractFile::mode_in | AbstractFile::mode_binary))
        return false;
    const std::int64_t n = fs::size(f.handle());
    // A failed size or one above max_size is refused before anything is read.
    if (n < 0 || static_cast<std::uint64_t>(n) > max_size)
        return false;
    std::string data(static_cast<std::size_t>(n), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const int got = f.read(data.data() + done, static_cast<int>(std::min<std::size_t>(data.size() - done, 1u << 30)));
        // A read of 0 ends early. The data is cut to what was read, and the function still returns
        // true.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    out = std::move(data);
    return true;
}

// ---------------------------------------------------------------------------
// FileFinder

struct FileFinder::Search {
    // The records are shared through shared_ptr by the finder and its iterators. start makes a new
    // snapshot, so existing iterators keep the old one.
    std::vector<fs::FindRecord> records;
};

std::string FileFinder::Entry::path() const
{
    return join_path(folder, name, {}).str();
}

namespace {
unsigned entry_attributes(unsigned runtime)
{
    // Only these five bits are mapped; any others, such as the link bit, are dropped.
    unsigned a = 0;
    if (runtime & fs::attr_archive) a |= FileFinder::attr_archive;
    if (runtime & fs::attr_hidden) a |= FileFinder::attr_hidden;
    if (runtime & fs::attr_read_only) a |= FileFinder::attr_read_only;
    if (runtime & fs::attr_folder) a |= FileFinder::attr_folder;
    if (runtime & fs::attr_system) a |= FileFinder::attr_system;
    return a;
}
} // namespace

bool FileFinder::iterator::passes() const
{
    const auto& r = search->records[index];
    const bool folder = r.attributes & fs::attr_folder;
    // Folders need mask_folders and everything else needs mask_files, so a mask with neither
    // passes nothing.
    return folder ? (mask & mask_folders) != 0 : (mask & mask_files) != 0;
}

FileFinder::iterator& FileFinder::iterator::operator++()
{
    // An iterator that is already invalid stays as it is.
    if (!valid)
        return *this;
    do {
        ++index;
        if (!search || index >= search->records.size()) {
            valid = false;
            return *this;
        }
    } while (!passes());
    return *this;
}

FileFinder::Entry FileFinder::iterator::entry() const
{
    Entry e;
    // Returns a default Entry when the iterator is not on a record.
    if (!valid || !search || index >= search->records.size())
        return e;
    const auto& r = search->records[index];
    e.attributes = entry_attributes(r.attributes);
    e.folder = folder;
    e.name = r.name;
    return e;
}

std::string FileFinder::iterator::name() const
{
    if (!valid || !search || index >= search->records.size())
        return {};
    return search->records[index].name;
}

FileFinder::FileFinder() = default;

FileFinder::FileFinder(std::string_view pattern, int mask)
{
    start(pattern, mask);
}

FileFinder::~FileFinder() = default;

void FileFinder::start(std::string_view pattern, int mask)
{
    pattern_ = std::string(pattern);
    mask_ = mask;
    search_ = std::make_shared<Search>();
    // The search runs once here, so later changes on disk are not seen.
    search_->records = fs::find(pattern_);
}

FileFinder::iterator FileFinder::begin() const
{
    iterator it;
    if (!search_ || search_->records.empty())
        return end();
    it.search = search_;
    it.folder = std::string(split_path(pattern_).folder);
    it.mask = mask_;
    it.index = 0;
    it.valid = true;
    // If the first record does not pass the mask, ++ moves to the next one that does, or ends the
    // iteration.
    if (!it.passes())
        ++it;
    return it;
}

FileFinder::iterator FileFinder::end() const
{
    iterator it;
    it.search = search_;
    it.mask = mask_;
    // end carries the same search and mask but is never valid.
    it.valid = false;
    return it;
}

} // namespace ravel
