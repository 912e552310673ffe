#include "platform/durable_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error_text.h"
#include "platform/fs.h"

namespace platform::fs {

namespace faults {

namespace {

thread_local bool t_armed = false;
thread_local Plan t_plan;
thread_local std::int64_t t_steps = 0;
thread_local std::int64_t t_written = 0;

} // namespace

void arm(const Plan& plan)
{
    t_plan = plan;
    t_armed = true;
    t_steps = 0;
    t_written = 0;
}

void disarm()
{
    t_armed = false;
    t_plan = Plan{};
}

std::int64_t steps_taken() { return t_steps; }

bool open_file_writes_fail() { return t_armed && t_plan.open_files_full; }

} // namespace faults

namespace {

using faults::t_armed;
using faults::t_plan;

// Counts a step of the plan and ends the process when the plan says so.
void step()
{
    if (!t_armed)
        return;
    if (faults::t_steps++ == t_plan.kill_at_step)
        ::kill(::getpid(), SIGKILL);
}

bool fail_with(int code)
{
    set_last_error(code);
    return false;
}

bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        std::size_t chunk = std::min<std::size_t>(size, 1u << 30);
        if (t_armed) {
            const bool dies = faults::t_steps == t_plan.kill_at_step;
            if (dies) {
                chunk = std::min(chunk, t_plan.kill_after_bytes);
                if (chunk > 0)
                    (void)::write(fd, data, chunk);
            }
            step();
            if (t_plan.write_budget >= 0) {
                const std::int64_t left = t_plan.write_budget - faults::t_written;
                if (left <= 0)
                    return fail_with(ENOSPC);
                chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(left));
            }
        }
        const ssize_t n = ::write(fd, data, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail_with(errno);
        }
        faults::t_written += n;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool sync_file(int fd, bool is_file)
{
    step();
    if (t_armed && is_file && t_plan.fail_file_sync)
        return fail_with(EIO);
    // A folder that cannot be flushed on this file system (EINVAL) has nothing to lose.
    if (::fsync(fd) == 0 || (!is_file && (errno == EINVAL || errno == ENOTSUP)))
        return true;
    return fail_with(errno);
}

const char* const durable_temp_marker = ".tmp-";

std::string unique_temp_path(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + durable_temp_marker + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// The process id in a temporary file's name ("<target>.tmp-<pid>-<counter>"), or 0 for any other name.
pid_t durable_temp_owner(std::string_view name)
{
    const std::size_t marker = name.rfind(durable_temp_marker);
    if (marker == std::string_view::npos || marker == 0)
        return 0;
    const std::string_view rest = name.substr(marker + std::strlen(durable_temp_marker));
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size())
        return 0;
    auto digits = [](std::string_view part) {
        return part.size() <= 9 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool durable_temp_owner_runs(pid_t owner) { return owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH; }

} // namespace

int remove_interrupted_writes(std::string_view folder)
{
    const std::string path = resolve(folder);
    if (path.empty())
        return 0;
    DIR* listing = ::opendir(path.c_str());
    if (listing == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = durable_temp_owner(entry->d_name);
        if (owner <= 0 || durable_temp_owner_runs(owner))
            continue;
        const std::string file = path + (path.back() == '/' ? "" : "/") + entry->d_name;
        struct stat info;
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(file.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

namespace {

// The folder of a resolved path.
std::string durable_folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Pushes the folder to the disc, so that a rename or a removal in it survives a power cut.
bool sync_folder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail_with(errno);
    const bool ok = sync_file(dir, false);
    const int error = ok ? 0 : last_error();
    ::close(dir);
    return ok || fail_with(error);
}

} // namespace

bool write_durably(std::string_view target, std::string_view data)
{
    const std::string path = resolve(target);
    if (path.empty() || path.back() == '/')
        return fail_with(ENOENT);
    const std::string folder = durable_folder_of(path);

    // A fresh name each time, made only when nobody has it: two writers sharing a folder never
    // write into one temporary file.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = unique_temp_path(path);
        step();
        do {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST)
            return fail_with(errno);
    }
    if (fd < 0)
        return fail_with(EEXIST);
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);

    bool ok = write_all(fd, data.data(), data.size()) && sync_file(fd, true);
    int error = ok ? 0 : last_error();
    step();
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        step();
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            error = errno;
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail_with(error);
    }
    // The rename itself reaches the disc only with its folder.
    return sync_folder(folder);
}

bool remove_durably(std::string_view target)
{
    const std::string path = resolve(target);
    if (path.empty() || path.back() == '/')
        return fail_with(ENOENT);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || fail_with(errno);
    if (S_ISDIR(info.st_mode))
        return fail_with(EISDIR);
    step();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return fail_with(errno);
    // Like a rename, a removal reaches the disc only with its folder.
    return sync_folder(durable_folder_of(path));
}

namespace {

// Empties and removes one folder (a resolved path): every entry is removed, the folder is pushed to
// the disc so that those removals last, and then it is removed itself; its own removal lasts with
// the folder that held it, which the caller pushes. Goes on past a failure, so that what can go is
// gone; the first failure's cause stays in the last error.
bool remove_emptied_folder_durably(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return fail_with(errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    int error = 0;
    auto failed = [&error](int code) {
        if (error == 0)
            error = code;
    };
    for (const std::string& name : names) {
        const std::string full = folder + "/" + name;
        struct stat info;
        if (::lstat(full.c_str(), &info) != 0) {
            if (errno != ENOENT)
                failed(errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (!remove_emptied_folder_durably(full))
                failed(last_error());
            continue;
        }
        step();
        if (::unlink(full.c_str()) != 0 && errno != ENOENT)
            failed(errno);
    }
    if (!names.empty() && !sync_folder(folder))
        failed(last_error());
    if (error != 0)
        return fail_with(error);
    step();
    return ::rmdir(folder.c_str()) == 0 || fail_with(errno);
}

} // namespace

bool remove_tree_durably(std::string_view target)
{
    std::string path = resolve(target);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return fail_with(ENOENT);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return fail_with(errno);
    // A link in the folder's place is refused: its target is not ours to empty.
    if (!S_ISDIR(info.st_mode))
        return fail_with(ENOTDIR);
    if (!remove_emptied_folder_durably(path))
        return false;
    return sync_folder(durable_folder_of(path));
}

} // namespace platform::fs
