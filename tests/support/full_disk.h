#pragma once
// A folder on a disc that the test fills and empties again, in one of two ways:
// - faults: a temporary folder, filled by the calling thread's fault plan (every write to an open
//   file and every durable write of the thread fails with ENOSPC; other threads write on);
// - tmpfs: a memory file system of a few megabytes mounted on a fresh folder while the object
//   lives, filled to its last byte by a file of its own, so every process and thread meets it.
//   The mount is made in a mount namespace of this test program's own (entered once, by the thread
//   that makes the first such disc; the children it starts afterwards share it): the host never
//   sees it, and a test that crashes leaves nothing mounted. Mounting needs the power to mount
//   (root); where the system refuses, available() is false and skip_reason() says why, for
//   GTEST_SKIP.
//
//   testsupport::FullDisk disk(testsupport::FullDisk::Kind::tmpfs);
//   if (!disk.available()) GTEST_SKIP() << disk.skip_reason();
//   ... write the files the test starts from, then:
//   disk.fill();   // writes fail with ENOSPC
//   disk.free();   // room again
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/durable_write.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"

namespace testsupport {

class FullDisk {
public:
    enum class Kind { faults, tmpfs };

    explicit FullDisk(Kind kind, int megabytes = 3) : kind_(kind)
    {
        if (kind_ == Kind::faults)
            return;
        const std::string options = "size=" + std::to_string(megabytes) + "m";
        if (!enter_private_mounts())
            reason_ = std::string("cannot enter a mount namespace of the test's own (") + std::strerror(errno) +
                      "): the full-disk case needs the power to mount (run as root)";
        else if (::mount("tmpfs", folder_.str().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            reason_ = std::string("cannot mount a small tmpfs to fill (") + std::strerror(errno) +
                      "): the full-disk case needs the power to mount (run as root)";
    }
    ~FullDisk()
    {
        free();
        if (mounted_)
            ::umount2(folder_.str().c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    static const char* name(Kind kind) { return kind == Kind::faults ? "faults" : "tmpfs"; }

    bool available() const { return kind_ == Kind::faults || mounted_; }
    const std::string& skip_reason() const { return reason_; }
    const std::filesystem::path& path() const { return folder_.path(); }
    std::string str() const { return folder_.str(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

    void fill()
    {
        if (kind_ == Kind::faults) {
            platform::fs::faults::arm({.write_budget = 0, .open_files_full = true});
            return;
        }
        std::ofstream out(filler(), std::ios::binary | std::ios::app);
        const std::vector<char> block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
        out.clear();
        // A last block that went in part only: what is left, byte by byte.
        while (out.put('x') && out.flush()) {
        }
    }
    void free()
    {
        if (kind_ == Kind::faults) {
            platform::fs::faults::disarm();
            return;
        }
        std::error_code ec;
        std::filesystem::remove(filler(), ec);
    }

private:
    std::string filler() const { return folder_.file(".filler"); }

    Kind kind_;
    TempDir folder_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace testsupport
