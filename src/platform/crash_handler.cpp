#include "platform/crash_handler.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/audio.h"
#include "platform/crash_stack_scan.h"
#include "platform/debug.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/instrumentation.h"
#include "platform/memory_map.h"
#include "platform/thread.h"

extern char** environ;

namespace platform::debug {

namespace signals {
const int segv = SIGSEGV, bus = SIGBUS, ill = SIGILL, fpe = SIGFPE, abrt = SIGABRT;
}

const char* const crash_record_name = "crash.record";

// ---- Text without allocation ---------------------------------------------------------------------

SafeText& SafeText::add(const char* text) { return add(text, text != nullptr ? std::strlen(text) : 0); }

SafeText& SafeText::add(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length && length_ + 1 < capacity_; ++i)
        buffer_[length_++] = text[i];
    if (capacity_ > 0)
        buffer_[length_] = '\0';
    return *this;
}

SafeText& SafeText::hex(std::uint64_t value, int width)
{
    char digits[17];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0 && n < 16);
    while (n < width && n < 16)
        digits[n++] = '0';
    char out[17];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return add(out, static_cast<std::size_t>(n));
}

SafeText& SafeText::decimal(long long value)
{
    char digits[24];
    int n = 0;
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return add(out, static_cast<std::size_t>(n));
}

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<FirstReportWriter> g_crash_first_writer{nullptr};
std::atomic<const char*> g_crash_first_name{nullptr};
std::atomic<bool> g_crashing{false};
std::atomic<bool> g_report_done{false};
std::atomic<bool> g_crash_in_copy{false};
std::atomic<long> g_crash_thread{0};
std::terminate_handler g_previous_terminate = nullptr;
bool g_installed = false;

struct sigaction g_previous_actions[65];

// How long the state copy may take (the log's trace, the application's diagnostics and demo), and
// how long the reporting program may take to start.
constexpr long kCrashStateCopyMs = 8000;
constexpr int kCrashReportStartMs = 5000;
// A thread that crashes while another one's report is made waits for it at most this long.
constexpr long kCrashSecondWaitMs = 30000;

// ---- Settings read by the signal handler -----------------------------------------------------------
// Each is kept in two fixed buffers: a setter fills the one not in use and then switches, so that
// the handler always reads a whole value without a lock. Setters take a mutex among themselves.

constexpr std::size_t kCrashPathBytes = 4096;

std::mutex& crash_settings_mutex()
{
    static std::mutex m;
    return m;
}

char g_crash_folders[2][kCrashPathBytes];
std::atomic<int> g_crash_folder_in_use{-1};

constexpr std::size_t kCrashArgumentBytes = 8192;
constexpr int kCrashMaxArguments = 32;
struct CrashReportArguments {
    char pool[kCrashArgumentBytes];
    const char* argv[kCrashMaxArguments + 3]; // the program, the arguments, the record, the end
    int count = 0;                            // arguments after the program
};
CrashReportArguments g_crash_arguments[2];
std::atomic<int> g_crash_arguments_in_use{-1};
char g_crash_program[kCrashPathBytes];

long crash_monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000L + now.tv_nsec / 1'000'000L;
}

void crash_pause_ms(long ms)
{
    timespec pause{static_cast<time_t>(ms / 1000), (ms % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
}

void crash_write_all(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void crash_note(const char* text) { crash_write_all(2, text, std::strlen(text)); }

// Ends the process by `sig` after the report. In a sanitizer build the sanitizer's own handler,
// when it had one, takes over instead (its report is what a developer wants to see next).
void die_by(int sig, const siginfo_t* info)
{
    struct sigaction next {};
    next.sa_handler = SIG_DFL;
    sigemptyset(&next.sa_mask);
    if (address_sanitizer_build && sig > 0 && sig < 65) {
        const struct sigaction& previous = g_previous_actions[sig];
        const bool is_function = (previous.sa_flags & SA_SIGINFO)
                                     ? previous.sa_sigaction != nullptr
                                     : (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN);
        if (is_function)
            next = previous;
    }
    sigaction(sig, &next, nullptr);
    const bool handler_next =
        (next.sa_flags & SA_SIGINFO) || (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN);
    if (handler_next && info && info->si_code > 0 && sig != SIGABRT)
        return; // the faulting instruction runs again, into the next handler
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    // A signal that could be caught but not raised again (should not happen): end all the same.
    ::_exit(128 + sig);
}

const char* signal_label(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "signal";
    }
}

// ---- What one crash collects (one crash at a time: the first one's thread alone gets here) -------

constexpr int kCrashMaxFrames = 512;
CpuRegisters g_registers;
void* g_crash_frames[kCrashMaxFrames];
CrashModuleAddress g_crash_modules[kCrashMaxFrames];

// The modules found in the process's memory map: file names in one pool, load addresses.
constexpr int kCrashMaxModules = 512;
constexpr std::size_t kCrashModulePathBytes = 128 * 1024;
struct CrashMapModule {
    const char* path = nullptr;
    std::uintptr_t base = 0; // the lowest address mapped from the file's start; 0 when none
};
CrashMapModule g_crash_module_table[kCrashMaxModules];
int g_crash_module_count = 0;
char g_crash_module_paths[kCrashModulePathBytes];
std::size_t g_crash_module_paths_used = 0;
utsname g_crash_uname;
char g_crash_system[sizeof(utsname) + 4];

const char* crash_maps_skip(const char* p)
{
    while (*p != '\0' && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
    return p;
}

int crash_module_index(const char* path)
{
    for (int i = 0; i < g_crash_module_count; ++i)
        if (std::strcmp(g_crash_module_table[i].path, path) == 0)
            return i;
    const std::size_t length = std::strlen(path);
    if (g_crash_module_count >= kCrashMaxModules || g_crash_module_paths_used + length + 1 > kCrashModulePathBytes)
        return -1;
    char* copy = g_crash_module_paths + g_crash_module_paths_used;
    std::memcpy(copy, path, length + 1);
    g_crash_module_paths_used += length + 1;
    g_crash_module_table[g_crash_module_count] = {copy, 0};
    return g_crash_module_count++;
}

// One line of /proc/self/maps: "start-end perms offset dev inode path".
void crash_maps_line(char* line, std::uintptr_t pc, int& pc_module, const std::uintptr_t* lookups, int* frame_modules,
                     int count)
{
    const char* p = line;
    const std::uintptr_t start = memory_map_hex(p);
    if (*p++ != '-')
        return;
    const std::uintptr_t end = memory_map_hex(p);
    p = crash_maps_skip(p); // to the permissions
    p = crash_maps_skip(p); // to the offset
    const std::uintptr_t offset = memory_map_hex(p);
    p = crash_maps_skip(p); // to the device
    p = crash_maps_skip(p); // to the inode
    p = crash_maps_skip(p); // to the path
    if (*p != '/')
        return; // anonymous memory, the stack, the kernel's page
    const int index = crash_module_index(p);
    if (index < 0)
        return;
    CrashMapModule& module = g_crash_module_table[index];
    if (offset == 0 && (module.base == 0 || start < module.base))
        module.base = start;
    if (pc >= start && pc < end)
        pc_module = index;
    for (int i = 0; i < count; ++i)
        if (lookups[i] >= start && lookups[i] < end)
            frame_modules[i] = index;
}

// The module and relative address of each frame, from the process's memory map (read with plain
// system calls: the loader's own lists need its lock).
void crash_find_modules(std::uintptr_t pc, CrashModuleAddress& pc_out, void* const* frames, int count,
                        CrashModuleAddress* out)
{
    static std::uintptr_t lookups[kCrashMaxFrames];
    static int frame_modules[kCrashMaxFrames];
    for (int i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // A return address may lie just past its module's end: the call is one byte earlier.
        lookups[i] = i > 0 && address > 0 ? address - 1 : address;
        frame_modules[i] = -1;
        out[i] = CrashModuleAddress{};
    }
    int pc_module = -1;
    g_crash_module_count = 0;
    g_crash_module_paths_used = 0;
    struct Lookup {
        std::uintptr_t pc;
        int& pc_module;
        const std::uintptr_t* lookups;
        int* frame_modules;
        int count;
    } lookup{pc, pc_module, lookups, frame_modules, count};
    read_memory_map(
        [](char* line, void* context) {
            const Lookup& l = *static_cast<const Lookup*>(context);
            crash_maps_line(line, l.pc, l.pc_module, l.lookups, l.frame_modules, l.count);
        },
        &lookup);
    const auto relative_to = [](int index, std::uintptr_t address) {
        CrashModuleAddress at;
        if (index < 0)
            return at;
        const CrashMapModule& module = g_crash_module_table[index];
        at.path = module.path;
        std::uintptr_t bias = module.base;
        // A program linked at a fixed address names absolute addresses in its symbol table.
        if (bias != 0 && reinterpret_cast<const Elf64_Ehdr*>(bias)->e_type == ET_EXEC)
            bias = 0;
        at.relative = address - bias;
        return at;
    };
    pc_out = relative_to(pc_module, pc);
    for (int i = 0; i < count; ++i)
        out[i] = relative_to(frame_modules[i], reinterpret_cast<std::uintptr_t>(frames[i]));
}

// ---- Files written by the signal handler -----------------------------------------------------------

// The report folder, made when missing ('/' at its end), in `out`.
bool crash_report_folder_path(SafeText& out)
{
    const int in_use = g_crash_folder_in_use.load(std::memory_order_acquire);
    if (in_use < 0)
        return false;
    out.add(g_crash_folders[in_use]);
    // Each missing folder on the way is made, from the top.
    char path[kCrashPathBytes];
    const std::size_t length = out.size() < sizeof path ? out.size() : sizeof path - 1;
    std::memcpy(path, out.data(), length);
    path[length] = '\0';
    for (std::size_t i = 1; i < length; ++i)
        if (path[i] == '/') {
            path[i] = '\0';
            ::mkdir(path, 0700);
            path[i] = '/';
        }
    return true;
}

// Writes `text` as the whole file `name` of the report folder: aside first, then renamed over it,
// so that a reader finds the old file or the whole new one.
void crash_write_file(const char* name, const char* text, std::size_t length)
{
    char target_buffer[kCrashPathBytes];
    SafeText target(target_buffer, sizeof target_buffer);
    if (!crash_report_folder_path(target))
        return;
    target.add(name);
    char aside_buffer[kCrashPathBytes];
    SafeText aside(aside_buffer, sizeof aside_buffer);
    aside.add(target.data()).add(".tmp-").decimal(::getpid());
    const int fd = ::open(aside.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    crash_write_all(fd, text, length);
    ::fsync(fd);
    ::close(fd);
    if (::rename(aside.data(), target.data()) != 0)
        ::unlink(aside.data());
}

constexpr std::size_t kCrashReportBytes = 256 * 1024;
char g_crash_report_text[kCrashReportBytes];

void crash_add_record_frame(SafeText& out, const char* key, std::uintptr_t address, const CrashModuleAddress& module)
{
    out.add(key).add(" ").hex(address).add(" ").hex(module.relative).add(" ").add(module.path).add("\n");
}

// The crash record: what the reporting program needs to name the frames and build the report.
void crash_write_record(const CrashInfo& info)
{
    SafeText out(g_crash_report_text, sizeof g_crash_report_text);
    out.add("crash record 1\n");
    out.add("signal ").decimal(info.signal).add("\n");
    out.add("fault ").hex(info.fault_address).add("\n");
    out.add("thread ").decimal(info.thread_id).add("\n");
    const CpuRegisters& r = *info.registers;
    out.add("registers ").decimal(r.valid ? 1 : 0);
    for (const std::uint64_t value : {r.rax, r.rbx, r.rcx, r.rdx, r.rsi, r.rdi, r.rbp, r.rsp, r.r8, r.r9, r.r10, r.r11,
                                      r.r12, r.r13, r.r14, r.r15, r.rip, r.eflags})
        out.add(" ").hex(value);
    out.add(" ").hex(r.cs).add(" ").hex(r.gs).add(" ").hex(r.fs).add("\n");
    crash_add_record_frame(out, "pc", info.pc, info.pc_module);
    for (int i = 0; i < info.frame_count; ++i)
        crash_add_record_frame(out, "frame", reinterpret_cast<std::uintptr_t>(info.frames[i]), info.modules[i]);
    if (info.system[0] != '\0')
        out.add("system ").add(info.system).add("\n");
    // The description last, its line ends kept as "\n" and "\\".
    out.add("description ");
    for (const char* p = info.description != nullptr ? info.description : ""; *p != '\0'; ++p)
        *p == '\n' ? out.add("\\n") : *p == '\\' ? out.add("\\\\") : out.add(p, 1);
    out.add("\nend\n");
    crash_write_file(crash_record_name, out.data(), out.size());
}

void crash_write_first_report(const CrashInfo& info)
{
    const FirstReportWriter writer = g_crash_first_writer.load();
    const char* name = g_crash_first_name.load();
    if (writer == nullptr || name == nullptr)
        return;
    SafeText out(g_crash_report_text, sizeof g_crash_report_text);
    writer(info, out);
    crash_write_file(name, out.data(), out.size());
}

// ---- The copy and the reporting program ------------------------------------------------------------

// Runs the state callback in a copy of this process made without allocating or taking a lock
// (_Fork runs no fork handlers), and stops the copy at the bound. Without a copy, nothing is run
// here: this process's locks may be held by the crash.
void crash_run_state_copy(CrashCallback cb, const CrashInfo& info)
{
    const pid_t copy = ::_Fork();
    if (copy == 0) {
        // A crash of the copy itself (on any of its threads) ends it at once.
        g_crash_thread.store(static_cast<long>(::syscall(SYS_gettid)));
        g_crash_in_copy.store(true);
        cb(info);
        ::_exit(0);
    }
    if (copy < 0)
        return;
    const long deadline = crash_monotonic_ms() + kCrashStateCopyMs;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(copy, &status, WNOHANG);
        if (ended == copy || (ended < 0 && errno != EINTR))
            return;
        if (crash_monotonic_ms() >= deadline) {
            ::kill(copy, SIGKILL);
            crash_note("crash report: the application's part of the report made no progress and was stopped\n");
            while (::waitpid(copy, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        crash_pause_ms(10);
    }
}

// Starts the reporting program and waits until it runs (its start closes the pipe) or failed.
void crash_start_reporting_program()
{
    const int in_use = g_crash_arguments_in_use.load(std::memory_order_acquire);
    if (in_use < 0)
        return;
    CrashReportArguments& args = g_crash_arguments[in_use];
    char record_buffer[kCrashPathBytes];
    SafeText record(record_buffer, sizeof record_buffer);
    if (!crash_report_folder_path(record))
        return;
    record.add(crash_record_name);
    const char* argv[kCrashMaxArguments + 3];
    int argc = 0;
    argv[argc++] = g_crash_program;
    for (int i = 0; i < args.count; ++i)
        argv[argc++] = args.argv[i];
    argv[argc++] = record.data();
    argv[argc] = nullptr;
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return;
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::close(started[0]);
        // Nothing of this process goes along: no blocked signal, no descriptor (the display's
        // connection, a lock) but the standard streams and the pipe, which the start closes.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : crash_signals)
            ::signal(sig, SIG_DFL);
        const auto keep = static_cast<unsigned>(started[1]);
        const bool closed = (keep <= 3 || ::syscall(SYS_close_range, 3u, keep - 1, 0u) == 0) &&
                            ::syscall(SYS_close_range, keep + 1, ~0u, 0u) == 0;
        for (int fd = 3; !closed && fd < 4096; ++fd)
            if (fd != started[1])
                ::close(fd);
        ::execve("/proc/self/exe", const_cast<char* const*>(argv), environ);
        const char failed = 1;
        crash_write_all(started[1], &failed, 1);
        ::_exit(127);
    }
    ::close(started[1]);
    if (child > 0) {
        pollfd ready{started[0], POLLIN, 0};
        const long deadline = crash_monotonic_ms() + kCrashReportStartMs;
        for (long now = crash_monotonic_ms(); now < deadline; now = crash_monotonic_ms()) {
            const int polled = ::poll(&ready, 1, static_cast<int>(deadline - now));
            if (polled != 0 && !(polled < 0 && errno == EINTR))
                break;
        }
    }
    ::close(started[0]);
}

__attribute__((noinline)) void report(int sig, const char* description, std::uintptr_t fault_pc,
                                      std::uintptr_t fault_address = 0)
{
    int n = ::backtrace(g_crash_frames, kCrashMaxFrames);
    // Start at the faulting frame, or (without one) at the caller of the handler that called us:
    // the handler's own frames and the signal trampoline are left out.
    int first = 0;
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    for (int i = 0; i < n; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(g_crash_frames[i]);
        if (fault_pc ? pc == fault_pc : pc == caller) {
            first = fault_pc ? i : i + 1;
            break;
        }
    }
    if (first >= n)
        first = 0;
    n = complete_stack_by_scan(g_crash_frames, first, n, kCrashMaxFrames, g_registers.valid ? g_registers.rsp : 0);
    CrashInfo info;
    info.signal = sig;
    info.description = description;
    info.frames = g_crash_frames + first;
    info.frame_count = n - first;
    info.fault_address = fault_address;
    info.thread_id = static_cast<long>(::syscall(SYS_gettid));
    info.registers = &g_registers;
    info.pc = g_registers.valid      ? static_cast<std::uintptr_t>(g_registers.rip)
              : info.frame_count > 0 ? reinterpret_cast<std::uintptr_t>(info.frames[0])
                                     : 0;
    crash_find_modules(info.pc, info.pc_module, info.frames, info.frame_count, g_crash_modules);
    info.modules = g_crash_modules;
    if (::uname(&g_crash_uname) == 0) {
        SafeText system(g_crash_system, sizeof g_crash_system);
        system.add(g_crash_uname.sysname).add(" ").add(g_crash_uname.release).add(" ");
        system.add(g_crash_uname.version).add(" ").add(g_crash_uname.machine);
        info.system = g_crash_system;
    }

    crash_write_first_report(info);
    crash_write_record(info);
    // The next start must find the lock free while the crash is reported.
    instance_lock::close_held_descriptors();
    if (CrashCallback cb = g_callback.load())
        crash_run_state_copy(cb, info);
    crash_start_reporting_program();
}

// A thread that crashes while another one's report is made: the first report ends the process.
// Returns at once on the first report's own thread and in the copy.
void wait_for_first_report()
{
    if (g_crash_in_copy.load() || g_crash_thread.load() == static_cast<long>(::syscall(SYS_gettid)))
        return;
    const long deadline = crash_monotonic_ms() + kCrashSecondWaitMs;
    while (!g_report_done.load() && crash_monotonic_ms() < deadline)
        crash_pause_ms(50);
}

void on_signal(int sig, siginfo_t* info, void* context)
{
    const long me = static_cast<long>(::syscall(SYS_gettid));
    if (g_crashing.exchange(true)) {
        // No second report. Another thread that crashes meanwhile waits for the first report
        // (which ends the process); a crash inside the copy ends the copy at once.
        wait_for_first_report();
        die_by(sig, info);
        return;
    }
    g_crash_thread.store(me);
    // The sound stops here; the reporting program has none.
    audio::silence_devices();
    std::uintptr_t pc = 0;
#if defined(__x86_64__)
    if (context) {
        const greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        pc = static_cast<std::uintptr_t>(r[REG_RIP]);
        CpuRegisters& g = g_registers;
        g.valid = true;
        g.rax = r[REG_RAX], g.rbx = r[REG_RBX], g.rcx = r[REG_RCX], g.rdx = r[REG_RDX];
        g.rsi = r[REG_RSI], g.rdi = r[REG_RDI], g.rbp = r[REG_RBP], g.rsp = r[REG_RSP];
        g.r8 = r[REG_R8], g.r9 = r[REG_R9], g.r10 = r[REG_R10], g.r11 = r[REG_R11];
        g.r12 = r[REG_R12], g.r13 = r[REG_R13], g.r14 = r[REG_R14], g.r15 = r[REG_R15];
        g.rip = r[REG_RIP], g.eflags = r[REG_EFL];
        // CSGSFS holds cs, gs and fs in its low three 16-bit parts.
        const auto segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
        g.cs = static_cast<std::uint16_t>(segments), g.gs = static_cast<std::uint16_t>(segments >> 16);
        g.fs = static_cast<std::uint16_t>(segments >> 32);
    }
#else
    (void)context;
#endif
    report(sig, signal_label(sig), pc, info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0);
    g_report_done.store(true);
    die_by(sig, info);
}

// The text of an uncaught exception, kept outside the terminate handler's frame.
char g_crash_terminate_text[4096];

__attribute__((noinline)) void on_terminate()
{
    if (!g_crashing.exchange(true)) {
        g_crash_thread.store(static_cast<long>(::syscall(SYS_gettid)));
        audio::silence_devices();
        // Not a signal: the exception's text may be built with the allocator (std::terminate runs
        // in ordinary code). The rest is the signal's path.
        std::string text = "uncaught exception";
        if (std::exception_ptr ep = std::current_exception()) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                text = "uncaught exception " + type_name(typeid(e)) + ": " + e.what();
            } catch (...) {
                text = "uncaught exception of an unknown type";
            }
        } else {
            text = "std::terminate called";
        }
        SafeText kept(g_crash_terminate_text, sizeof g_crash_terminate_text);
        kept.add(text.c_str(), text.size());
        report(0, g_crash_terminate_text, 0);
        g_report_done.store(true);
    } else {
        wait_for_first_report();
    }
    die_by(SIGABRT, nullptr);
}

void crash_set_folder(std::string_view folder)
{
    std::string text(folder);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.empty()) {
        text = fs::user_data_folder();
        if (text.empty())
            text = fs::temp_folder();
    }
    if (text.back() != '/')
        text += '/';
    const int next = g_crash_folder_in_use.load() == 0 ? 1 : 0;
    const std::size_t length = std::min(text.size(), kCrashPathBytes - 1);
    std::memcpy(g_crash_folders[next], text.data(), length);
    g_crash_folders[next][length] = '\0';
    g_crash_folder_in_use.store(next, std::memory_order_release);
}

} // namespace

CrashCallback install_crash_handler(CrashCallback callback)
{
    CrashCallback previous = g_callback.exchange(callback);
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    if (!g_installed) {
        g_installed = true;
        // Load the unwinder now: the first backtrace() may allocate.
        void* warm[4];
        ::backtrace(warm, 4);
        const ssize_t n = ::readlink("/proc/self/exe", g_crash_program, sizeof g_crash_program - 1);
        g_crash_program[n > 0 ? n : 0] = '\0';
        if (g_crash_folder_in_use.load() < 0)
            crash_set_folder({});
        // An alternate stack, so that a stack overflow can still be reported (threads started by
        // platform/thread.h get theirs).
        thread::give_signal_stack();
        for (int sig : crash_signals) {
            struct sigaction sa {};
            sa.sa_sigaction = &on_signal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigaction(sig, &sa, &g_previous_actions[sig]);
        }
        g_previous_terminate = std::set_terminate(&on_terminate);
    }
    return previous;
}

void set_first_report(FirstReportWriter writer, const char* file_name)
{
    g_crash_first_name.store(writer != nullptr ? file_name : nullptr);
    g_crash_first_writer.store(writer);
}

void set_report_folder(std::string_view folder)
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    crash_set_folder(folder);
}

std::string report_folder()
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    if (g_crash_folder_in_use.load() < 0)
        crash_set_folder({});
    return g_crash_folders[g_crash_folder_in_use.load()];
}

void set_report_arguments(const std::vector<std::string>& arguments)
{
    std::lock_guard<std::mutex> hold(crash_settings_mutex());
    if (arguments.empty()) {
        g_crash_arguments_in_use.store(-1, std::memory_order_release);
        return;
    }
    const int next = g_crash_arguments_in_use.load() == 0 ? 1 : 0;
    CrashReportArguments& args = g_crash_arguments[next];
    std::size_t used = 0;
    args.count = 0;
    for (const std::string& argument : arguments) {
        if (args.count >= kCrashMaxArguments || used + argument.size() + 1 > kCrashArgumentBytes)
            break;
        std::memcpy(args.pool + used, argument.c_str(), argument.size() + 1);
        args.argv[args.count++] = args.pool + used;
        used += argument.size() + 1;
    }
    g_crash_arguments_in_use.store(next, std::memory_order_release);
}

namespace {

std::uintptr_t crash_record_hex(std::istream& in)
{
    std::string word;
    in >> word;
    return static_cast<std::uintptr_t>(std::stoull(word, nullptr, 16));
}

CrashRecordFrame crash_record_frame(std::istringstream& in)
{
    CrashRecordFrame frame;
    frame.address = crash_record_hex(in);
    frame.relative = crash_record_hex(in);
    std::getline(in, frame.module);
    if (!frame.module.empty() && frame.module.front() == ' ')
        frame.module.erase(0, 1);
    return frame;
}

} // namespace

bool read_crash_record(const std::string& path, CrashRecord& record)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    record = CrashRecord{};
    std::string line;
    if (!std::getline(file, line) || line != "crash record 1")
        return false;
    try {
        while (std::getline(file, line)) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "end")
                return true;
            if (key == "signal") {
                in >> record.signal;
            } else if (key == "fault") {
                record.fault_address = crash_record_hex(in);
            } else if (key == "thread") {
                in >> record.thread_id;
            } else if (key == "registers") {
                CpuRegisters& r = record.registers;
                int valid = 0;
                in >> valid;
                r.valid = valid != 0;
                for (std::uint64_t* value : {&r.rax, &r.rbx, &r.rcx, &r.rdx, &r.rsi, &r.rdi, &r.rbp, &r.rsp, &r.r8,
                                             &r.r9, &r.r10, &r.r11, &r.r12, &r.r13, &r.r14, &r.r15, &r.rip, &r.eflags})
                    *value = crash_record_hex(in);
                r.cs = static_cast<std::uint16_t>(crash_record_hex(in));
                r.gs = static_cast<std::uint16_t>(crash_record_hex(in));
                r.fs = static_cast<std::uint16_t>(crash_record_hex(in));
            } else if (key == "pc") {
                record.pc = crash_record_frame(in);
            } else if (key == "frame") {
                record.frames.push_back(crash_record_frame(in));
            } else if (key == "system") {
                record.system = line.size() > 7 ? line.substr(7) : std::string();
            } else if (key == "description") {
                const std::string escaped = line.size() > 12 ? line.substr(12) : std::string();
                for (std::size_t i = 0; i < escaped.size(); ++i) {
                    if (escaped[i] == '\\' && i + 1 < escaped.size()) {
                        record.description += escaped[i + 1] == 'n' ? '\n' : escaped[i + 1];
                        ++i;
                    } else {
                        record.description += escaped[i];
                    }
                }
            } else {
                return false;
            }
        }
    } catch (const std::exception&) {
        return false; // a number that is none
    }
    return false; // cut before its end
}

std::string system_description()
{
    struct utsname names {};
    if (::uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
}

void crash_now()
{
    ::raise(SIGSEGV);
    ::_exit(128 + SIGSEGV); // when the signal is ignored
}

} // namespace platform::debug
