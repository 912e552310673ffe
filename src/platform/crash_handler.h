// The crash handler: one callback for a fatal signal or an uncaught C++
// exception, run on the crashing thread before the process ends.
#pragma once

#include <cstdint>
#include <string>

namespace platform::debug {

// The x86-64 registers of the crashing thread, read from the signal's context.
struct CpuRegisters {
    bool valid = false; // false for an uncaught exception and on other processors
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, eflags = 0;
    std::uint16_t cs = 0, gs = 0, fs = 0;
};

struct CrashInfo {
    int signal = 0;                    // the crash signal, 0 for an uncaught exception
    const char* description = nullptr; // "SIGSEGV", ... or the exception's type and text
    void* const* frames = nullptr;     // the crashing thread's stack, from the faulting frame
    int frame_count = 0;
    std::uintptr_t fault_address = 0;        // the address the signal names (si_addr); 0 without one
    long thread_id = 0;                      // the crashing thread's system id
    const CpuRegisters* registers = nullptr; // never null in the callback
};
using CrashCallback = void (*)(const CrashInfo&);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and for uncaught C++ exceptions
// (std::terminate). The callback runs once per crash, in a separate reporting process: a copy of
// the crashing one, taken on the crashing thread, which is the copy's only thread. The crashing
// process does only what is safe in a signal handler: it waits for the reporting process, stopping
// it when a stretch of its work outlasts a bound (half a minute) while it is not waiting on the
// player; afterwards it ends by the crash signal (SIGABRT for an uncaught exception). When no such
// process can be made, the callback runs in the crashing process. Returns the callback installed
// before.
CrashCallback install_crash_handler(CrashCallback callback);

// Called by the callback around a question to the player (true before, false after): the time
// the player takes is not bounded. Does nothing outside a reporting process.
void report_waits_for_player(bool waiting);

// "<system> <release> <version> <machine>" of the running kernel (uname); empty when unknown.
std::string system_description();

// Crashes the process on purpose (SIGSEGV), through the installed handler.
[[noreturn]] void crash_now();

// Signal numbers used by callers that need no system header.
namespace signals {
extern const int segv, bus, ill, fpe, abrt;
}

} // namespace platform::debug
