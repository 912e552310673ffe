// What the crash handler knows of one crash (platform/crash_handler.h): the crashing thread's
// registers, its frames and the modules they lie in. Plain data, filled in the signal handler.
#pragma once

#include <cstdint>

namespace platform::debug {

// The x86-64 registers of the crashing thread, read from the signal's context.
struct CpuRegisters {
    bool valid = false; // false for an uncaught exception and on other processors
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, eflags = 0;
    std::uint16_t cs = 0, gs = 0, fs = 0;
};

// The module (executable or shared library file) an address lies in, and the address relative to
// the module's load address (what its symbol table speaks of). `path` is empty when unknown.
struct CrashModuleAddress {
    const char* path = "";
    std::uintptr_t relative = 0;
};

struct CrashInfo {
    int signal = 0;                    // the crash signal, 0 for an uncaught exception
    const char* description = nullptr; // "SIGSEGV", ... or the exception's type and text
    void* const* frames = nullptr;     // the crashing thread's stack, from the faulting frame
    int frame_count = 0;
    std::uintptr_t fault_address = 0; // the address the signal names (si_addr); 0 without one
    // The process that sent the signal (kill, or this process's own raise or abort); 0 for a
    // signal the fault raised, which names an address instead.
    long sender = 0;
    bool sent_by_itself = false; // `sender` is the crashed process
    long thread_id = 0;          // the crashing thread's system id
    // Which crash this is: the crashed process's id and the time of the crash (the system clock's
    // nanoseconds), which tells apart two crashes whose processes had one id. The crash's record
    // and the application's state carry both, so that neither is taken for another crash's.
    long process_id = 0;
    std::uint64_t serial = 0;
    const CpuRegisters* registers = nullptr; // never null in the callbacks
    // The frames' modules (frame_count of them); the faulting instruction's is `pc_module`.
    const CrashModuleAddress* modules = nullptr;
    CrashModuleAddress pc_module;
    std::uintptr_t pc = 0;   // the faulting instruction (the first frame without registers)
    const char* system = ""; // as system_description()
};

} // namespace platform::debug
