// The crash handler: what happens between a fatal signal (or an uncaught C++ exception) and the
// process's end, and the pieces a separate reporting program needs afterwards.
//
// A crash may come while any lock is held (the allocator's, inside free() on a damaged heap; the
// display connection's, in the middle of a request to the X server). The crashing process
// therefore does only what is safe in a signal handler, each wait with a bound:
//  1. the first report: "crash.txt" (written by the installed first-report writer, aside and then
//     renamed) and the crash record beside it, both in the report folder;
//  2. the single-instance locks are let go (platform/instance_lock.h);
//  3. the state callback runs in a copy of the crashing process (made without fork handlers, on
//     the crashing thread, the copy's only thread): what only the crashed memory knows (the log's
//     trace, the application's diagnostics, a demo being recorded). The copy must not touch the
//     display. It is stopped when it has not ended within a few seconds (a lock it needs that
//     the crash left held);
//  4. the reporting program is started: this program again, with the arguments set by
//     set_report_arguments() and the crash record's path last; it shares no lock, heap or display
//     connection with the crashed one and does everything after the first report (the window,
//     the clipboard, the sending). The crashing process waits only until it runs;
//  5. the process ends by the crash signal (SIGABRT for an uncaught exception).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    std::uintptr_t fault_address = 0;        // the address the signal names (si_addr); 0 without one
    long thread_id = 0;                      // the crashing thread's system id
    const CpuRegisters* registers = nullptr; // never null in the callbacks
    // The frames' modules (frame_count of them); the faulting instruction's is `pc_module`.
    const CrashModuleAddress* modules = nullptr;
    CrashModuleAddress pc_module;
    std::uintptr_t pc = 0;   // the faulting instruction (the first frame without registers)
    const char* system = ""; // as system_description()
};

// Text built in a fixed buffer without allocating or locking: safe in a signal handler. What does
// not fit is cut.
class SafeText {
public:
    SafeText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    SafeText& add(const char* text);
    SafeText& add(const char* text, std::size_t length);
    // Upper-case hexadecimal, zero-filled to `width` digits (no prefix).
    SafeText& hex(std::uint64_t value, int width = 1);
    SafeText& decimal(long long value);
    const char* data() const { return buffer_; }
    std::size_t size() const { return length_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

using CrashCallback = void (*)(const CrashInfo&);
// Fills the first report's text; runs in the signal handler: only SafeText and reading memory.
using FirstReportWriter = void (*)(const CrashInfo&, SafeText&);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and for uncaught C++ exceptions
// (std::terminate), with `callback` as the state callback (step 3 above; once per crash). Returns
// the callback installed before.
CrashCallback install_crash_handler(CrashCallback callback);

// The first report's writer and its file name in the report folder; null: no first report.
void set_first_report(FirstReportWriter writer, const char* file_name);
// The folder of the first report and the crash record ("" or never set: the user's data folder).
// It is made when missing at the crash.
void set_report_folder(std::string_view folder);
// The folder a crash would write to now, ending in '/'.
std::string report_folder();
// The arguments the reporting program is started with (the crash record's path follows them).
// Empty (the default): no reporting program is started.
void set_report_arguments(const std::vector<std::string>& arguments);

// The crash record's file name in the report folder.
extern const char* const crash_record_name;

// What the crash record holds, read back by the reporting program.
struct CrashRecordFrame {
    std::uintptr_t address = 0; // in the crashed process
    std::string module;         // the module's file; empty when unknown
    std::uintptr_t relative = 0;
};
struct CrashRecord {
    int signal = 0;
    std::string description;
    std::uintptr_t fault_address = 0;
    long thread_id = 0;
    CpuRegisters registers;
    CrashRecordFrame pc;
    std::vector<CrashRecordFrame> frames;
    std::string system; // system_description() of the crashed process
};
// False when the file is missing or not a whole crash record.
bool read_crash_record(const std::string& path, CrashRecord& record);

// "<system> <release> <version> <machine>" of the running kernel (uname); empty when unknown.
std::string system_description();

// Crashes the process on purpose (SIGSEGV), through the installed handler.
[[noreturn]] void crash_now();

// Signal numbers used by callers that need no system header.
namespace signals {
extern const int segv, bus, ill, fpe, abrt;
}

} // namespace platform::debug
