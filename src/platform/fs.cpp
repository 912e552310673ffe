/*
 * Wraps POSIX file calls for paths written with either separator and with names whose case may not
 * match the disk. Each failure is reported through set_last_error or capture_errno, next to a
 * false, -1, empty or nullopt result. Path-taking calls first run resolve, which turns backslashes
 * into slashes and, when the path does not exist as written, swaps each component for a folder
 * entry equal to it ignoring case. Handles are plain descriptors; attributes_of turns a stat mode
 * into attr_* bits, and find filters entries with wildcard_match over case-folded code points.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/durable_write.h"
#include "platform/error_text.h"
#include "platform/text.h"

namespace platform::fs {

namespace {

// Records errno as the last error and yields false, so callers can write call == 0 || fail().
bool fail()
{
    capture_errno();
    return false;
}

// Takes the group's and others' permissions off the open file `fd`, whose status is `st`.
bool keep_open_file_to_owner(int fd, const struct stat& st)
{
    // Only the owner bits are kept, so set-id and sticky bits go as well: 0644 becomes 0600 and
    // 0755 becomes 0700. When no group or other bit is set, no call is made.
    return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::fchmod(fd, st.st_mode & S_IRWXU) == 0;
}

bool lexists(const std::string& p)
{
    struct stat st;
    // Uses lstat, so a symbolic link counts as existing even when its target is missing.
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of folder `dir` ("" for the current folder) whose name equals
// `name` without regard to case; empty when there is none.
std::string find_ignoring_case(const std::string& dir, std::string_view name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    // When several entries differ only in case, the first one readdir returns wins.
    while (const dirent* e = ::readdir(d)) {
        if (text::equal_ignore_case(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string home_folder()
{
    // HOME wins when it is set and non-empty, then the passwd entry; the result is empty when
    // neither gives a folder.
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string xdg_folder(const char* variable, const char* fallback)
{
    // Only an absolute value is taken; otherwise the home folder is used: with the variable unset
    // and HOME at /home/u, user_data_folder gives /home/u/.local/share.
    if (const char* v = std::getenv(variable); v && v[0] == '/')
        return normalize_separators(v);
    const std::string home = home_folder();
    if (home.empty())
        return {};
    return normalize_separators(home + "/" + fallback);
}

unsigned attributes_of(const struct stat& st, std::string_view name)
{
    unsigned a = 0;
    // A regular file named .profile with mode 0444 gives archive, read-only and hidden; devices,
    // pipes and sockets count as system.
    if (S_ISDIR(st.st_mode))
        a |= attr_folder;
    else if (S_ISREG(st.st_mode))
        a |= attr_archive;
    else
        a |= attr_system;
    if (!(st.st_mode & S_IWUSR))
        a |= attr_read_only;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= attr_hidden;
    return a;
}

std::string_view last_component(std::string_view p)
{
    // Trailing slashes are dropped, but a lone "/" stays: "/a/b//" gives "b" and "/" gives "/".
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    const auto slash = p.rfind('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

bool match_folded(const std::u32string& p, const std::u32string& n)
{
    // Iterative glob with one backtracking point for the last "*".
    std::size_t pi = 0, ni = 0;
    // For "a*c" against "abbc": the star sets star = 1 and star_n = 1, then c fails on each b and
    // the star takes one more character, until c meets the last c.
    std::size_t star = std::u32string::npos, star_n = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            star_n = ni;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ni = ++star_n;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

std::u32string folded(std::string_view s)
{
    std::u32string out;
    // decode_utf8 advances pos, and each code point is case-folded, so matching compares folded
    // code points rather than bytes.
    for (std::size_t pos = 0; pos < s.size();)
        out += text::fold_case(text::decode_utf8(s, pos));
    return out;
}

} // namespace

// ---- Paths ----------------------------------------------------------------

std::string normalize_separators(std::string_view path)
{
    // Backslashes become slashes and runs of separators collapse to one: a\b//c gives a/b/c.
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    return out;
}

std::string resolve(std::string_view path)
{
    std::string n = normalize_separators(path);
    if (n.empty() || lexists(n))
        return n;

    // The loop drops the empty last component, so a trailing slash is remembered here; "/" alone
    // does not count.
    const bool trailing = n.size() > 1 && n.back() == '/';
    std::string out = n[0] == '/' ? "/" : "";
    std::size_t pos = n[0] == '/' ? 1 : 0;
    bool lookup = true; // false once a component matched nothing
    while (pos < n.size()) {
        std::size_t next = n.find('/', pos);
        if (next == std::string::npos)
            next = n.size();
        const std::string_view comp(n.data() + pos, next - pos);
        pos = next + 1;
        if (comp.empty())
            continue;
        std::string name(comp);
        if (lookup && comp != "." && comp != "..") {
            if (!lexists(out + name)) {
                // out is the prefix so far, empty for the current folder. For "Docs/Readme.TXT"
                // over a folder docs holding readme.txt, "Docs" becomes "docs", then "Readme.TXT"
                // becomes "readme.txt". After a miss, later components are appended as written,
                // because their folder cannot be scanned.
                std::string match = find_ignoring_case(out, comp);
                if (match.empty())
                    lookup = false;
                else
                    name = std::move(match);
            }
        }
        out += name;
        if (pos < n.size())
            out += '/';
    }
    if (trailing && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

bool wildcard_match(std::string_view pattern, std::string_view name)
{
    const std::u32string p = folded(pattern);
    const std::u32string n = folded(name);
    if (match_folded(p, n))
        return true;
    if (n.find(U'.') != std::u32string::npos)
        return false;
    // "x.*" and "x." also match a name without any dot.
    if (p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*')
        return match_folded(p.substr(0, p.size() - 2), n);
    if (!p.empty() && p.back() == U'.')
        return match_folded(p.substr(0, p.size() - 1), n);
    return false;
}

// ---- Open files -----------------------------------------------------------

Handle open(std::string_view path, Access access, Creation creation, Readers readers)
{
    int flags = O_CLOEXEC;
    switch (access) {
    case Access::read: flags |= O_RDONLY; break;
    case Access::write: flags |= O_WRONLY; break;
    case Access::read_write: flags |= O_RDWR; break;
    }
    switch (creation) {
    case Creation::open_existing: break;
    case Creation::open_always: flags |= O_CREAT; break;
    case Creation::create_always: flags |= O_CREAT | O_TRUNC; break;
    }
    const std::string p = resolve(path);
    // An empty result is reported as ENOENT.
    if (p.empty()) {
        set_last_error(ENOENT);
        return invalid_handle;
    }
    int fd;
    // Retried while a signal interrupts the call; the umask still applies to the mode.
    do {
        fd = ::open(p.c_str(), flags, readers == Readers::owner_only ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        capture_errno();
        return invalid_handle;
    }
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    // On POSIX a folder can be opened read-only, so folders are refused here whenever fstat works.
    if (stated && S_ISDIR(st.st_mode)) {
        ::close(fd);
        set_last_error(EISDIR);
        return invalid_handle;
    }
    // A file that was already there (made by an earlier version, or by hand) is kept to its owner
    // as well before anything is written into it. A file of another owner's cannot be changed; the
    // open still serves.
    if (readers == Readers::owner_only && stated)
        keep_open_file_to_owner(fd, st);
    return fd;
}

bool close(Handle h)
{
    if (h < 0) {
        set_last_error(EBADF);
        return false;
    }
    return ::close(h) == 0 || fail();
}

std::int64_t read(Handle h, void* buffer, std::size_t count)
{
    // EINTR is retried; a short count is returned as it is, and 0 means end of file.
    for (;;) {
        const ssize_t n = ::read(h, buffer, count);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            capture_errno();
            return -1;
        }
    }
}

std::int64_t write(Handle h, const void* buffer, std::size_t count)
{
    // When the faults switch is on, every write fails with ENOSPC before the file is touched.
    if (faults::open_file_writes_fail()) {
        set_last_error(ENOSPC);
        return -1;
    }
    for (;;) {
        const ssize_t n = ::write(h, buffer, count);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            capture_errno();
            return -1;
        }
    }
}

std::int64_t seek(Handle h, std::int64_t offset, Origin origin)
{
    const int whence = origin == Origin::begin ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(h, static_cast<off_t>(offset), whence);
    if (r < 0) {
        capture_errno();
        return -1;
    }
    return r;
}

std::int64_t size(Handle h)
{
    struct stat st;
    if (::fstat(h, &st) != 0) {
        capture_errno();
        return -1;
    }
    return st.st_size;
}

bool truncate(Handle h, std::int64_t length) { return ::ftruncate(h, static_cast<off_t>(length)) == 0 || fail(); }

bool truncate_here(Handle h)
{
    // Cuts the file at the current position, so content written shorter than before leaves no old
    // tail.
    const std::int64_t pos = seek(h, 0, Origin::current);
    return pos >= 0 && truncate(h, pos);
}

bool flush(Handle h) { return ::fsync(h) == 0 || fail(); }

// ---- Whole files and folders ---------------------------------------------

bool exists(std::string_view path)
{
    const std::string p = resolve(path);
    if (p.empty()) {
        set_last_error(ENOENT);
        return false;
    }
    struct stat st;
    // stat follows symbolic links, so a link whose target is missing gives false here, although
    // lexists sees it.
    return ::stat(p.c_str(), &st) == 0 || fail();
}

bool is_folder(std::string_view path)
{
    const auto a = attributes(path);
    return a && (*a & attr_folder);
}

std::optional<unsigned> attributes(std::string_view path)
{
    const std::string p = resolve(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0) {
        if (p.empty())
            set_last_error(ENOENT);
        else
            capture_errno();
        return std::nullopt;
    }
    return attributes_of(st, last_component(p));
}

std::optional<std::uint64_t> last_write_file_time(std::string_view path)
{
    const std::string p = resolve(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (p.empty())
            set_last_error(ENOENT);
        else
            capture_errno();
        return std::nullopt;
    }
    // 100-ns units since 1 January 1601 UTC; times before 1601 are 0.
    constexpr std::int64_t kEpochDelta = 11644473600LL;
    // At the Unix epoch, 0 + 11644473600 seconds times 10^7 gives 116444736000000000; folders and
    // other non-regular files give nullopt.
    const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochDelta;
    if (seconds < 0)
        return 0;
    return static_cast<std::uint64_t>(seconds) * 10000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100u;
}

std::optional<unsigned> link_attributes(std::string_view path)
{
    const std::string p = resolve(path);
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0) {
        if (p.empty())
            set_last_error(ENOENT);
        else
            capture_errno();
        return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode))
        return attributes_of(st, last_component(p));
    struct stat target;
    // A link reports its target's attributes plus attr_link, or attr_system plus attr_link when
    // the target is missing.
    unsigned a = ::stat(p.c_str(), &target) == 0 ? attributes_of(target, last_component(p)) : unsigned(attr_system);
    return a | attr_link;
}

bool set_read_only(std::string_view path, bool read_only)
{
    const std::string p = resolve(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return fail();
    // Permission and set-id bits are kept. Read-only removes every write bit, and clearing it
    // restores only the owner's: 0664 becomes 0444, then 0644.
    mode_t m = st.st_mode & 07777;
    m = read_only ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return ::chmod(p.c_str(), m) == 0 || fail();
}

bool keep_to_owner(std::string_view path)
{
    const std::string p = resolve(path);
    // O_NOFOLLOW makes a symbolic link fail instead of changing its target. O_NONBLOCK keeps a
    // fifo from blocking before the regular-file check rejects it.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return fail();
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        set_last_error(EINVAL);
        return false;
    }
    ok = ok && keep_open_file_to_owner(fd, st);
    if (!ok)
        capture_errno();
    ::close(fd);
    return ok;
}

bool remove_file(std::string_view path)
{
    const std::string p = resolve(path);
    struct stat st;
    // Uses lstat, so a link to a folder is unlinked as a link, while a real folder is refused.
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        set_last_error(EISDIR);
        return false;
    }
    return ::unlink(p.c_str()) == 0 || fail();
}

namespace {

// Moves a regular file to another file system: copy into a new file, then remove the source.
bool move_across_file_systems(const std::string& from, const std::string& to)
{
    struct stat st;
    if (::stat(from.c_str(), &st) != 0)
        return fail();
    if (!S_ISREG(st.st_mode)) {
        set_last_error(EXDEV);
        return false;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail();
    // O_EXCL never overwrites an existing target, as rename_no_replace requires; the source's
    // permission bits are copied without set-id bits.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        capture_errno();
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        // These are this file's read and write, so EINTR is retried and the faults switch applies.
        const std::int64_t n = read(in, buf, sizeof buf);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        std::int64_t done = 0;
        while (ok && done < n) {
            const std::int64_t w = write(out, buf + done, static_cast<std::size_t>(n - done));
            ok = w > 0;
            done += w;
        }
        if (!ok)
            break;
    }
    // The copy is synced before the source is removed, so any failure up to here leaves the source
    // whole.
    if (ok && ::fsync(out) != 0)
        ok = fail();
    ::close(in);
    if (::close(out) != 0 && ok)
        ok = fail();
    if (!ok) {
        // Kept aside because unlinking the partial copy may overwrite the error.
        const int code = last_error();
        ::unlink(to.c_str());
        set_last_error(code);
        return false;
    }
    return ::unlink(from.c_str()) == 0 || fail();
}

} // namespace

bool rename_no_replace(std::string_view from, std::string_view to)
{
    const std::string f = resolve(from);
    const std::string t = resolve(to);
    // RENAME_NOREPLACE refuses an existing target atomically, with EEXIST.
    if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return move_across_file_systems(f, t);
    // Only these codes mean the flag is unsupported; any other is a real failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return fail();
    // The file system cannot refuse atomically: check, then rename.
    if (lexists(t)) {
        set_last_error(EEXIST);
        return false;
    }
    return ::rename(f.c_str(), t.c_str()) == 0 || fail();
}

bool rename_replace(std::string_view from, std::string_view to)
{
    const std::string f = resolve(from);
    const std::string t = resolve(to);
    // rename replaces an existing target; across file systems it fails with EXDEV, and there is no
    // copying fallback here.
    return ::rename(f.c_str(), t.c_str()) == 0 || fail();
}

bool make_folder(std::string_view path)
{
    const std::string p = resolve(path);
    return ::mkdir(p.c_str(), 0777) == 0 || fail();
}

bool remove_folder(std::string_view path)
{
    const std::string p = resolve(path);
    return ::rmdir(p.c_str()) == 0 || fail();
}

std::vector<FindRecord> find(std::string_view pattern, bool* folder_found)
{
    if (folder_found)
        *folder_found = false;
    std::vector<FindRecord> records;
    const std::string n = normalize_separators(pattern);
    const auto slash = n.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : n.substr(0, slash + 1);
    const std::string name_pattern = slash == std::string::npos ? n : n.substr(slash + 1);
    if (!folder.empty())
        folder = resolve(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';

    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) {
        capture_errno();
        return records;
    }
    // Set once the folder opens, so the caller can tell a missing folder from a folder with no
    // match.
    if (folder_found)
        *folder_found = true;
    // An empty name pattern, as from a path ending in a slash, lists nothing.
    if (!name_pattern.empty()) {
        while (const dirent* e = ::readdir(d)) {
            if (!wildcard_match(name_pattern, e->d_name))
                continue;
            FindRecord r;
            r.name = e->d_name;
            const std::string full = folder + r.name;
            struct stat st;
            struct stat lst;
            // lstat only flags links; attributes, size and time come from the target, and a
            // dangling link gets attr_system plus attr_link.
            const bool link = ::lstat(full.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
            if (::stat(full.c_str(), &st) == 0) {
                r.attributes = attributes_of(st, r.name);
                r.size = st.st_size;
                r.write_time = st.st_mtime;
            } else {
                r.attributes = attr_system;
            }
            if (link)
                r.attributes |= attr_link;
            records.push_back(std::move(r));
        }
    }
    ::closedir(d);
    // Sorted by name bytes, so the order does not depend on readdir.
    std::sort(records.begin(), records.end(), [](const FindRecord& a, const FindRecord& b) { return a.name < b.name; });
    if (records.empty())
        set_last_error(ENOENT);
    return records;
}

bool remove_tree(std::string_view path)
{
    std::string folder(path);
    while (!folder.empty() && is_separator(folder.back()))
        folder.pop_back();
    if (folder.empty()) {
        set_last_error(ENOENT);
        return false;
    }
    const auto own = link_attributes(folder);
    if (!own)
        return false;
    // A link to a folder is refused, so the removal never follows a link out of the tree.
    if ((*own & attr_link) || !(*own & attr_folder)) {
        set_last_error(ENOTDIR);
        return false;
    }
    bool found = false;
    const auto entries = find(folder + "/*", &found);
    if (!found)
        return false;
    bool ok = true;
    for (const auto& entry : entries) {
        if (entry.name == "." || entry.name == "..")
            continue;
        const std::string full = folder + "/" + entry.name;
        // Links to folders are unlinked like files, not descended into, and a failed entry does
        // not stop the rest.
        const bool subfolder = (entry.attributes & attr_folder) && !(entry.attributes & attr_link);
        if (!(subfolder ? remove_tree(full) : remove_file(full)))
            ok = false;
    }
    // The folder is still removed after a failure; that step then fails if entries remain.
    return remove_folder(folder) && ok;
}

// ---- Well-known folders -----------------------------------------------------

std::string current_folder()
{
    std::string buf(256, '\0');
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) {
            buf.resize(std::strlen(buf.c_str()));
            return buf;
        }
        // The buffer doubles on ERANGE until it passes 1 MiB, then the call gives up.
        if (errno != ERANGE || buf.size() > (1u << 20)) {
            capture_errno();
            return {};
        }
        buf.resize(buf.size() * 2);
    }
}

bool set_current_folder(std::string_view path)
{
    const std::string p = resolve(path);
    return ::chdir(p.c_str()) == 0 || fail();
}

std::string program_path()
{
    std::string buf(512, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) {
            capture_errno();
            return {};
        }
        // readlink truncates silently and adds no terminator, so a result that fills the buffer
        // may be cut. The buffer then doubles: 512 bytes returned into 512 retries with 1024.
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return buf;
        }
        // Beyond 64 KiB the path is given up as empty, with no error code set.
        if (buf.size() > (1u << 16))
            return {};
        buf.resize(buf.size() * 2);
    }
}

std::string program_folder()
{
    std::string p = program_path();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the trailing slash: /opt/app/bin/tool gives /opt/app/bin/.
    p.resize(slash + 1);
    return p;
}

std::string user_data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

std::string user_config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

std::string user_state_folder() { return xdg_folder("XDG_STATE_HOME", ".local/state"); }

std::string temp_folder()
{
    std::string t;
    if (const char* v = std::getenv("TMPDIR"); v && *v)
        t = normalize_separators(v);
    else
        t = "/tmp";
    if (t.back() != '/')
        t += '/';
    return t;
}

unsigned page_size()
{
    const long n = ::sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<unsigned>(n) : 4096u;
}

} // namespace platform::fs
