#pragma once
// A folder that nobody can write while the object lives, the test's child processes included (as
// root, a child gets back the power to override permission bits that ReadOnlyFolder takes from a
// thread): the folder is bound read-only onto itself in the test program's own mount namespace
// (private_mounts.h). Where the system refuses, available() is false and skip_reason() says why,
// for GTEST_SKIP.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/private_mounts.h"

namespace testsupport {

class ReadOnlyMount {
public:
    explicit ReadOnlyMount(std::string folder) : folder_(std::move(folder))
    {
        const char* at = folder_.c_str();
        if (!enter_private_mounts())
            reason_ = std::string("cannot enter a mount namespace of the test's own (") + std::strerror(errno) +
                      "): the read-only case needs the power to mount (run as root)";
        else if (::mount(at, at, nullptr, MS_BIND, nullptr) != 0)
            reason_ = std::string("cannot bind the folder onto itself (") + std::strerror(errno) + ")";
        else if (mounted_ = true; ::mount(nullptr, at, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            reason_ = std::string("cannot make the bound folder read-only (") + std::strerror(errno) + ")";
    }
    ~ReadOnlyMount()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool available() const { return reason_.empty(); }
    const std::string& skip_reason() const { return reason_; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace testsupport
