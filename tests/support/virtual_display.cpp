#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "child_process.h"

namespace testsupport {

namespace {

constexpr const char* xvfb = "/usr/bin/Xvfb";

// Reads the display number the server writes once it accepts connections; empty when it ended
// first (`reaped` tells whether its end was collected here) or said nothing within the limit.
std::string display_number_from(int fd, int pid, bool& reaped)
{
    std::string text;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR)
            return {};
        if (polled > 0) {
            char part[16];
            const ssize_t got = ::read(fd, part, sizeof part);
            if (got <= 0)
                return {}; // the server ended without a number
            text.append(part, static_cast<size_t>(got));
            if (const size_t end = text.find('\n'); end != std::string::npos)
                return text.substr(0, end);
        }
        ChildResult ended;
        if (polled == 0 && child_ended(pid, ended)) {
            reaped = true;
            return {};
        }
    }
    return {};
}

} // namespace

bool VirtualDisplay::available() { return ::access(xvfb, X_OK) == 0; }

VirtualDisplay::VirtualDisplay()
{
    if (!available())
        return;
    // Xvfb picks a free number and writes it to the given descriptor when it is ready. Picking the
    // number here instead (the first without a lock file) let two tests that started together pick
    // the same one: the second server ended, and its test drew on the first test's server until
    // that one was stopped under it.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const int pid = start_child(xvfb, {"-displayfd", std::to_string(ends[1]), "-nolisten", "tcp", "-screen", "0",
                                       "800x600x24"},
                                {}, {}, ends[1]);
    ::close(ends[1]);
    bool reaped = false;
    const std::string number = pid > 0 ? display_number_from(ends[0], pid, reaped) : std::string();
    ::close(ends[0]);
    if (pid <= 0)
        return;
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        if (!reaped) {
            ::kill(pid, SIGKILL);
            wait_child(pid);
        }
        return;
    }
    pid_ = pid;
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    wait_child(pid_);
}

} // namespace testsupport
