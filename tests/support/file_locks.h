#pragma once
// The processes that hold a file's flock, as the system lists them in /proc/locks: nothing is taken
// to find out (a probe that took the lock could turn a start away). A lock kept alive by an
// inherited descriptor still lists its first holder. Empty when the file is not there.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<int> flock_holders(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    std::vector<int> holders;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, mode, pid, where;
        if (!(fields >> id >> kind))
            continue;
        if (kind == "->") // a waiter, listed under the holder
            fields >> kind;
        if (!(fields >> advisory >> mode >> pid >> where))
            continue;
        const std::string inode = where.substr(where.rfind(':') + 1);
        if (kind == "FLOCK" && inode == std::to_string(st.st_ino))
            holders.push_back(std::atoi(pid.c_str()));
    }
    return holders;
}

} // namespace testsupport
