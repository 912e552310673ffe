#pragma once
// A folder that the test process cannot write while the scope lives: its permission bits lose
// every write bit and, when the process runs as root, the calling thread drops its power to
// override them (the capability CAP_DAC_OVERRIDE leaves the thread's effective set; the permitted
// set keeps it, so the scope gives it back). A closed folder loses its search bits as well (and
// CAP_DAC_READ_SEARCH goes with CAP_DAC_OVERRIDE): nothing in it can even be looked at. holds ()
// tells whether a probe file indeed could not be made; a test that needs the refusal skips when it
// does not hold.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder, bool closed = false) : folder_(std::move(folder)), closed_(closed)
    {
        struct stat st {};
        if (::stat(folder_.c_str(), &st) != 0)
            return;
        mode_ = st.st_mode & 07777;
        ::chmod(folder_.c_str(), mode_ & ~(closed_ ? 0333u : 0222u));
        if (::geteuid() == 0)
            set_override(false);
        const std::string probe = folder_ + "/.probe";
        if (FILE* f = std::fopen(probe.c_str(), "wb")) {
            std::fclose(f);
            std::remove(probe.c_str());
        } else {
            holds_ = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (dropped_)
            set_override(true);
        if (mode_ != 0)
            ::chmod(folder_.c_str(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool holds() const { return holds_; }

private:
    void set_override(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const unsigned bit = (1u << CAP_DAC_OVERRIDE) | (closed_ ? 1u << CAP_DAC_READ_SEARCH : 0u);
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        if (::syscall(SYS_capset, &header, data) == 0)
            dropped_ = !on;
    }

    std::string folder_;
    bool closed_ = false;
    unsigned mode_ = 0;
    bool dropped_ = false;
    bool holds_ = false;
};

} // namespace testsupport
