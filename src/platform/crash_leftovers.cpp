#include "platform/crash_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/crash_record.h"
#include "platform/fs.h"

namespace platform::debug {

const char* const crash_hold_name = "crash.lock";
const char* const crash_state_name = "crash.state";

namespace {

// A start holds the lock alone only for the moment of its removals: a crash waits that long.
constexpr int kLeftoversHoldTries = 100;
constexpr long kLeftoversHoldPauseNs = 10'000'000L;

// The files a crash leaves: the record, the application's state, and the aside copies of either
// ("<name>.tmp-<process>...") that a writer killed in the middle left.
bool leftovers_is_crash_file(const char* name)
{
    for (const char* file : {crash_record_name, crash_state_name}) {
        const std::size_t length = std::strlen(file);
        if (std::strncmp(name, file, length) == 0 &&
            (name[length] == '\0' || std::strncmp(name + length, ".tmp-", 5) == 0))
            return true;
    }
    return false;
}

std::string leftovers_folder_path(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

int hold_crash_files(const char* folder_path)
{
    char path[4096];
    const std::size_t folder_length = std::strlen(folder_path);
    const std::size_t name_length = std::strlen(crash_hold_name);
    if (folder_length + name_length >= sizeof path)
        return -1;
    std::memcpy(path, folder_path, folder_length);
    std::memcpy(path + folder_length, crash_hold_name, name_length + 1);
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    for (int i = 0; i < kLeftoversHoldTries; ++i) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const timespec pause{0, kLeftoversHoldPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd);
    return -1;
}

void release_crash_files(const std::string& folder)
{
    struct stat held {};
    struct stat named {};
    const std::string path = leftovers_folder_path(folder) + crash_hold_name;
    if (::fstat(crash_hold_descriptor, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::close(crash_hold_descriptor);
}

bool remove_ended_crash_files(const std::string& folder)
{
    const std::string base = leftovers_folder_path(folder);
    // The folder is read once: the files named before the lock are those of crashes that have ended
    // once it is held, and a crash that begins later holds the lock itself. The lock is asked for
    // only when there is something to remove: a folder no crash reported in gets no lock file.
    std::vector<std::string> leftovers;
    if (DIR* listing = ::opendir(base.empty() ? "." : base.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (leftovers_is_crash_file(entry->d_name))
                leftovers.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    if (leftovers.empty())
        return true;
    const int fd = ::open((base + crash_hold_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Whatever stands at a crash file's name goes: a folder there (made by hand, or by a program
    // gone astray) would otherwise keep every later crash from writing its file.
    for (const std::string& name : leftovers)
        if (::unlink((base + name).c_str()) != 0 && (errno == EISDIR || errno == EPERM))
            fs::remove_tree(base + name);
    ::close(fd); // the lock goes with it
    return true;
}

} // namespace platform::debug
