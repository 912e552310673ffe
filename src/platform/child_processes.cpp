#include "platform/child_processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace platform::processes {

namespace {

// The process's "stat" line; empty when it cannot be read (the process may end while it is read,
// which the standard streams would raise as an exception).
std::string process_stat_line(const std::string& folder)
{
    const int fd = ::open((folder + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

} // namespace

std::vector<int> children_of(int pid)
{
    std::vector<int> found;
    std::error_code ec;
    // Stepped with an error code: processes come and go while the table is read.
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = process_stat_line(entry.path().string());
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == pid)
            found.push_back(std::atoi(name.c_str()));
    }
    return found;
}

int own_process_id() { return static_cast<int>(::getpid()); }

} // namespace platform::processes
