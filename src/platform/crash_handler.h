// The crash handler: one callback for a fatal signal or an uncaught C++
// exception, run on the crashing thread before the process ends.
#pragma once

namespace platform::debug {

struct CrashInfo {
    int signal = 0;                    // the crash signal, 0 for an uncaught exception
    const char* description = nullptr; // "SIGSEGV", ... or the exception's type and text
    void* const* frames = nullptr;     // the crashing thread's stack, from the faulting frame
    int frame_count = 0;
};
using CrashCallback = void (*)(const CrashInfo&);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and for uncaught C++ exceptions
// (std::terminate). The callback runs once, on the crashing thread; afterwards the process ends by
// the crash signal (SIGABRT for an uncaught exception). Returns the callback installed before.
CrashCallback install_crash_handler(CrashCallback callback);

// Signal numbers used by callers that need no system header.
namespace signals {
extern const int segv, bus, ill, fpe, abrt;
}

} // namespace platform::debug
