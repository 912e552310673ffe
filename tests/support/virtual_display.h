#pragma once
// A virtual X display (Xvfb) of the test's own, on a display number no other server uses, for
// tests that run the program as a child under a real X11 driver (the system's message box is then
// shown from a forked process, as on a player's desktop). Not part of the product.
#include <string>

namespace testsupport {

class VirtualDisplay {
public:
    // Whether Xvfb is installed; tests skip without it.
    static bool available();

    // Starts Xvfb on a display number the server itself finds free and waits until it accepts
    // connections; started() tells whether that worked. Tests that run at the same time each get
    // their own server: the server takes its number when it binds its socket, which only one can.
    VirtualDisplay();
    // Ends the server.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return pid_ > 0; }
    // The server's process (a test may stop it, to leave the display's clients in mid-request).
    int pid() const { return pid_; }
    // ":N", the value for DISPLAY.
    const std::string& name() const { return name_; }

private:
    int pid_ = -1;
    std::string name_;
};

} // namespace testsupport
