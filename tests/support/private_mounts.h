#pragma once
// A mount namespace of this test program's own, whose mounts no longer propagate to the host's:
// entered once, by the thread that asks first; the children it starts afterwards share it, the host
// never sees its mounts, and a test that crashes leaves nothing mounted. Needs the power to mount
// (root); false where the system refuses (errno tells why).
#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

inline bool enter_private_mounts()
{
    static const bool entered =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

} // namespace testsupport
