#include "virtual_display.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "child_process.h"

namespace testsupport {

namespace {

constexpr const char* xvfb = "/usr/bin/Xvfb";

bool taken(int n)
{
    std::error_code ec;
    return std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock", ec) ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n), ec);
}

} // namespace

bool VirtualDisplay::available() { return ::access(xvfb, X_OK) == 0; }

VirtualDisplay::VirtualDisplay()
{
    if (!available())
        return;
    for (int n = 90; n < 400; ++n) {
        if (taken(n))
            continue;
        const std::string name = ":" + std::to_string(n);
        const int pid = start_child(xvfb, {name, "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        if (pid < 0)
            return;
        // Ready once its socket is there; a server that ends lost the number to another one.
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        ChildResult ended;
        bool ready = false;
        for (int waited = 0; waited < 60000 && !ready; waited += 20) {
            if (child_ended(pid, ended))
                break;
            std::error_code ec;
            ready = std::filesystem::exists(socket, ec);
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ready) {
            pid_ = pid;
            name_ = name;
            return;
        }
        if (!ended.started) {
            ::kill(pid, SIGKILL);
            wait_child(pid);
        }
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    wait_child(pid_);
}

} // namespace testsupport
