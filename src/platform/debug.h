// Debugger presence and output, stack walks with readable names, crash signals, type names.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform::debug {

// Whether a debugger (tracer) is attached to the process.
bool debugger_present();
// Sends text to the attached debugger's output (here: the standard error stream).
void output_debug_string(const char* text);
// Stops in the attached debugger; no effect without one.
void break_into_debugger();

// The readable form of a mangled name; the name itself when it cannot be demangled.
std::string demangle(const char* mangled);
// The readable name of a type ("std::runtime_error").
std::string type_name(const std::type_info& type);

// Return addresses of the calling thread's stack, innermost first, leaving out `skip` frames.
int capture_stack(void** frames, int max_frames, int skip = 0);

struct FrameInfo {
    std::uintptr_t address = 0;
    std::string function;   // demangled; empty when no symbol covers the address
    std::string module;     // file of the module holding the address; empty when unknown
    std::uintptr_t offset = 0;  // from the function's start (or from the module's base)
};
// Names for the addresses. Every address but the first is a return address and is looked up one
// byte earlier (inside the call).
std::vector<FrameInfo> symbolize(void* const* frames, int count);

// The path that an open file handle (descriptor) refers to; empty when unknown.
std::string handle_path(int handle);

// ---- Crashes ----------------------------------------------------------------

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

// The process's id.
int process_id();

// ---- Child processes (tests, tools) -----------------------------------------

struct ChildResult {
    bool started = false;
    bool exited = false;  // ended by exit: exit_code holds its code
    int exit_code = -1;
    int signal = 0;       // ended by this signal
};
// Runs `program` with `args` (argv[1..]) and the current environment plus `env` ("NAME=value"),
// and waits for it.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {});

// Signal numbers used by callers that need no system header.
namespace signals {
extern const int segv, bus, ill, fpe, abrt;
}

} // namespace platform::debug
