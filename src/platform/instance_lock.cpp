#include "platform/instance_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/fs.h"

namespace platform::instance_lock {

struct Lock {
    int fd = -1;
    std::string path;
    std::string notice_path;
};

namespace {

std::mutex& folder_mutex()
{
    static std::mutex m;
    return m;
}
std::string& folder_override()
{
    static std::string s;
    return s;
}

std::string override_folder()
{
    std::lock_guard<std::mutex> hold(folder_mutex());
    return folder_override();
}

std::string without_trailing_slashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

thread_local std::string failure_text;

void note_failure(const char* call, const std::string& path, int err)
{
    failure_text = std::string(call) + " " + path + ": " + std::strerror(err);
}

// Makes the folders along the path of the file that are missing; a failure shows when the file is
// opened.
void make_folders_of(const std::string& file)
{
    for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        if (!fs::is_folder(file.substr(0, at)))
            fs::make_folder(file.substr(0, at));
}

std::string safe_name(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        out.push_back(ok ? c : '_');
    }
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

std::string notice_path(const Place& place) { return place.lock_file + ".notice"; }
// A notice the holder has taken and is acting on.
std::string notice_taken_path(const std::string& notice) { return notice + ".taken"; }

// The descriptors of the held locks, and of lock files being taken, for the child side of a fork.
// A lock lives as long as any descriptor of its open file, and close-on-exec does not help a child
// that never runs another program: the system's message box is shown from such a child, which
// outlives a killed game and would keep every later start out. Each forked child closes its copies
// at once; the parent's keep the lock. A slot holds the descriptor + 1 (0: free).
constexpr int max_tracked = 16;
std::atomic<int> tracked[max_tracked];
// Set where the held locks' descriptors were closed for good (a forked child, a crashing process's
// copy): keep() takes none of them again there, and release() leaves the numbers alone.
std::atomic<bool> locks_given_up{false};
// Forks under way in this process and how many began: a lock file opened while either moved may
// have reached a child before its descriptor was tracked.
std::atomic<int> forks_under_way{0};
std::atomic<unsigned> forks_begun{0};

void close_in_child()
{
    // Only async-signal-safe calls here: the child of a threaded process.
    locks_given_up = true;
    for (auto& slot : tracked) {
        const int fd = slot.exchange(0) - 1;
        if (fd >= 0)
            ::close(fd);
    }
}

void lock_fork_prepare()
{
    forks_under_way.fetch_add(1);
    forks_begun.fetch_add(1);
}
void lock_fork_parent()
{
    // Counted before the end, so that a take looking in between sees one or the other move.
    forks_begun.fetch_add(1);
    forks_under_way.fetch_sub(1);
}
void lock_fork_child()
{
    forks_under_way.store(0);
    close_in_child();
}

bool track(int fd)
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(&lock_fork_prepare, &lock_fork_parent, &lock_fork_child); });
    for (auto& slot : tracked) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1))
            return true;
    }
    return false;
}

void untrack(int fd)
{
    for (auto& slot : tracked) {
        int expected = fd + 1;
        slot.compare_exchange_strong(expected, 0);
    }
}

// Opens a lock file with its descriptor tracked before anything locks it. A fork that came between
// the open and the tracking may have copied the descriptor into a child that does not know it: such
// a descriptor is closed unlocked and the file opened again.
int open_tracked(const std::string& path, int flags)
{
    for (;;) {
        const unsigned begun = forks_begun.load();
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0)
            return -1;
        if (!track(fd)) {
            ::close(fd);
            errno = EMFILE;
            return -1;
        }
        // A copy made without fork handlers never sees its fork end: it takes no lock of its parent's.
        if ((forks_under_way.load() == 0 && forks_begun.load() == begun) || locks_given_up)
            return fd;
        untrack(fd);
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Unlocked before it leaves the tracking: a fork between the two would otherwise give its child an
// untracked copy that still holds the lock. Unlocking a descriptor that holds none changes nothing.
void close_tracked(int fd)
{
    ::flock(fd, LOCK_UN);
    untrack(fd);
    ::close(fd);
}

std::mutex& path_lookup_mutex()
{
    static std::mutex m;
    return m;
}
PathLookup& path_lookup_override()
{
    static PathLookup lookup;
    return lookup;
}

PathFile path_file_of(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), S_ISREG(st.st_mode)};
}

bool same_numbers(const PathFile& a, const PathFile& b) { return a.device == b.device && a.inode == b.inode; }

int look_up_path(const std::string& path, PathFile& found)
{
    PathLookup lookup;
    {
        std::lock_guard<std::mutex> hold(path_lookup_mutex());
        lookup = path_lookup_override();
    }
    if (lookup)
        return lookup(path, found);
    struct stat at_path {};
    if (::lstat(path.c_str(), &at_path) != 0)
        return errno;
    found = path_file_of(at_path);
    return 0;
}

} // namespace

void close_held_descriptors() { close_in_child(); }

void fork_starting() { lock_fork_prepare(); }

void fork_done() { lock_fork_parent(); }

void set_path_lookup(PathLookup lookup)
{
    std::lock_guard<std::mutex> hold(path_lookup_mutex());
    path_lookup_override() = std::move(lookup);
}

void set_folder(std::string_view f)
{
    std::lock_guard<std::mutex> hold(folder_mutex());
    folder_override() = std::string(f);
}

Place folder_place(std::string_view folder, std::string_view name)
{
    const std::string chosen = override_folder();
    const std::string where = without_trailing_slashes(chosen.empty() ? std::string(folder) : chosen);
    return Place{where + "/" + safe_name(name) + ".lock"};
}

Place session_place(std::string_view name)
{
    if (!override_folder().empty())
        return folder_place("", name);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && fs::is_folder(runtime))
        return folder_place(runtime, name);
    // The temporary folder is shared between users: each has a lock of their own there.
    return Place{without_trailing_slashes(fs::temp_folder()) + "/" + safe_name(name) + "-" +
                 std::to_string(static_cast<long>(::getuid())) + ".lock"};
}

std::string lock_path(std::string_view name) { return session_place(name).lock_file; }

std::string last_failure() { return failure_text; }

namespace {

// Opens and locks the lock file at `path`: its descriptor, or -1 with the reason in `refused`.
int take_file(const std::string& path, Result& refused)
{
    make_folders_of(path);
    int fd = open_tracked(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A read-only file system may still hold the lock file an earlier start made there, and an
        // immutable lock file opens for reading alone: a lock needs no writing.
        const int err = errno;
        fd = open_tracked(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            errno = err;
    }
    if (fd < 0) {
        note_failure("open", path, errno);
        refused = Result::failed;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close_tracked(fd);
        // Otherwise a file system without locks (a network one whose lock service is missing).
        refused = err == EWOULDBLOCK ? Result::already_running : Result::failed;
        if (err != EWOULDBLOCK)
            note_failure("flock", path, err);
        return -1;
    }
    return fd;
}

// Whether `path` is shown to name a file other than the one open as `fd`: it was removed, or
// replaced by another file, a folder or a link. Anything short of that keeps the lock: a path that
// cannot be looked at just now (a folder without search permission, an input/output error), or
// numbers for the path that differ from the open file's where a descriptor opened on the path
// shows the same file (some network and FUSE mounts number a path and its open file apart).
bool path_names_another(const std::string& path, int fd)
{
    PathFile at_path;
    const int err = look_up_path(path, at_path);
    if (err != 0)
        return err == ENOENT || err == ENOTDIR;
    if (!at_path.plain_file)
        return true;
    struct stat open_file {};
    if (::fstat(fd, &open_file) != 0)
        return false;
    const PathFile held = path_file_of(open_file);
    if (same_numbers(held, at_path))
        return false;
    // A look at the path through a descriptor of its own. It is never locked, so a child that gets
    // a copy of it holds nothing.
    const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (probe < 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
    struct stat probed {};
    const bool seen = ::fstat(probe, &probed) == 0;
    ::close(probe);
    return seen && !same_numbers(path_file_of(probed), held);
}

} // namespace

Result acquire(const Place& place, Lock*& lock)
{
    lock = nullptr;
    Result refused = Result::failed;
    const int fd = take_file(place.lock_file, refused);
    if (fd < 0)
        return refused;
    lock = new Lock{fd, place.lock_file, notice_path(place)};
    // A notice left for an earlier holder is not for this one.
    ::unlink(lock->notice_path.c_str());
    ::unlink(notice_taken_path(lock->notice_path).c_str());
    return Result::acquired;
}

Result keep(const Place& place, Lock*& lock)
{
    if (locks_given_up)
        return lock != nullptr ? Result::acquired : Result::failed;
    if (lock == nullptr)
        return acquire(place, lock);
    if (lock->fd >= 0 && !path_names_another(lock->path, lock->fd))
        return Result::acquired;
    // The file this process locked is no longer the lock file: a start now would make a new one
    // there and take it. This process takes it first, or gives up the lock that guards nothing.
    Result refused = Result::failed;
    const int fd = take_file(lock->path, refused);
    if (fd >= 0) {
        const int old = lock->fd;
        lock->fd = fd;
        if (old >= 0)
            close_tracked(old);
        return Result::acquired;
    }
    // The notices at the place are left alone: they may be for the process that holds the file
    // there now.
    if (lock->fd >= 0)
        close_tracked(lock->fd);
    delete lock;
    lock = nullptr;
    return refused;
}

Result acquire(std::string_view name, Lock*& lock) { return acquire(session_place(name), lock); }

void release(Lock* lock)
{
    if (lock == nullptr)
        return;
    // Where the descriptors were closed for good, the number may name another file by now.
    if (lock->fd >= 0 && !locks_given_up)
        close_tracked(lock->fd);
    ::unlink(lock->notice_path.c_str());
    ::unlink(notice_taken_path(lock->notice_path).c_str());
    delete lock;
}

bool notify_running(const Place& place)
{
    const std::string path = notice_path(place);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool notify_running(std::string_view name) { return notify_running(session_place(name)); }

bool wait_for_answer(const Place& place, int timeout_ms)
{
    const std::string notice = notice_path(place);
    const std::string taken = notice_taken_path(notice);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool grace = false;
    for (;;) {
        const bool waiting = ::access(notice.c_str(), F_OK) == 0;
        if (!waiting && ::access(taken.c_str(), F_OK) != 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            // Exactly one side removes the notice: when this side does, the holder never acts.
            if (waiting && ::unlink(notice.c_str()) == 0)
                return false;
            if (grace)
                return false;
            grace = true;
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool wait_for_answer(std::string_view name, int timeout_ms) { return wait_for_answer(session_place(name), timeout_ms); }

bool take_notice(Lock* lock)
{
    if (lock == nullptr)
        return false;
    return ::rename(lock->notice_path.c_str(), notice_taken_path(lock->notice_path).c_str()) == 0;
}

void notice_answered(Lock* lock)
{
    if (lock != nullptr)
        ::unlink(notice_taken_path(lock->notice_path).c_str());
}

} // namespace platform::instance_lock
