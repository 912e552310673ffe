#include "platform/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/crash_leftovers.h"
#include "platform/crash_modules.h"
#include "platform/crash_settings.h"
#include "platform/crash_stack_scan.h"
#include "platform/debug.h"
#include "platform/instance_lock.h"
#include "platform/instrumentation.h"
#include "platform/thread.h"

extern char** environ;

namespace platform::debug {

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

namespace signals {
const int segv = SIGSEGV, bus = SIGBUS, ill = SIGILL, fpe = SIGFPE, abrt = SIGABRT;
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

// False when not every byte was written (a full disk).
bool crash_write_all(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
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

// ---- What one crash collects (one crash at a time: the first one's thread alone gets here) -------

CpuRegisters g_registers;
void* g_crash_frames[crash_max_frames];
CrashModuleAddress g_crash_modules[crash_max_frames];

utsname g_crash_uname;
char g_crash_system[sizeof(utsname) + 4];

// ---- Files written by the signal handler -----------------------------------------------------------

// The report folder, made when missing ('/' at its end), in `out`.
bool crash_report_folder_path(SafeText& out)
{
    const char* folder = crash_settings::folder();
    if (folder == nullptr)
        return false;
    out.add(folder);
    // Each missing folder on the way is made, from the top.
    char path[crash_settings::path_bytes];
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

// Writes `text` as the whole file `name` of the report folder: aside first, then renamed over it
// only when every byte reached the disk, so that a reader finds the old file or the whole new one
// (a full disk leaves the old one). False when the new file is not there.
bool crash_write_file(const char* name, const char* text, std::size_t length)
{
    char target_buffer[crash_settings::path_bytes];
    SafeText target(target_buffer, sizeof target_buffer);
    if (!crash_report_folder_path(target))
        return false;
    target.add(name);
    char aside_buffer[crash_settings::path_bytes];
    SafeText aside(aside_buffer, sizeof aside_buffer);
    aside.add(target.data()).add(".tmp-").decimal(::getpid());
    const int fd = ::open(aside.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool whole = crash_write_all(fd, text, length);
    whole = ::fsync(fd) == 0 && whole;
    whole = ::close(fd) == 0 && whole;
    if (whole && ::rename(aside.data(), target.data()) == 0)
        return true;
    ::unlink(aside.data());
    return false;
}

// A few descriptors kept open from the installation on and closed first at a crash: a process
// whose descriptor table is full still has room for its report files, the memory map, the copy and
// the reporting program's pipe.
constexpr int kCrashReserveDescriptors = 6;
int g_crash_reserve[kCrashReserveDescriptors] = {-1, -1, -1, -1, -1, -1};

void crash_keep_reserve()
{
    for (int& fd : g_crash_reserve)
        if (fd < 0)
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void crash_free_reserve()
{
    for (int& fd : g_crash_reserve)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

constexpr std::size_t kCrashReportBytes = 256 * 1024;
char g_crash_report_text[kCrashReportBytes];

// The crash record: what the reporting program needs to name the frames and build the report.
bool crash_write_record(const CrashInfo& info)
{
    SafeText out(g_crash_report_text, sizeof g_crash_report_text);
    write_crash_record(info, out);
    return crash_write_file(crash_record_name, out.data(), out.size());
}

// The crash's hold on its files (platform/crash_leftovers.h), taken before the first of them is
// written and handed to the reporting program; -1 without one.
int g_crash_hold = -1;

void crash_take_hold()
{
    char folder_buffer[crash_settings::path_bytes];
    SafeText folder(folder_buffer, sizeof folder_buffer);
    if (g_crash_hold < 0 && crash_report_folder_path(folder))
        g_crash_hold = hold_crash_files(folder.data());
}

// Removes a record an earlier crash may have left: the reporting program must not take it for
// this crash's.
void crash_remove_record()
{
    char path_buffer[crash_settings::path_bytes];
    SafeText path(path_buffer, sizeof path_buffer);
    if (crash_report_folder_path(path))
        ::unlink(path.add(crash_record_name).data());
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
    const pid_t parent = ::getpid();
    // A lock file another thread opens meanwhile is opened again after the fork: the copy closes
    // only the lock descriptors it knows.
    instance_lock::fork_starting();
    const pid_t copy = ::_Fork();
    if (copy != 0)
        instance_lock::fork_done();
    if (copy == 0) {
        // A crash of the copy itself (on any of its threads) ends it at once.
        g_crash_thread.store(static_cast<long>(::syscall(SYS_gettid)));
        g_crash_in_copy.store(true);
        // The copy never holds the instance lock, and ends with the crashed process: nothing of
        // the crashed game writes once the lock is free.
        instance_lock::close_held_descriptors();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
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

// Starts the reporting program and waits until it runs (its start closes the pipe) or failed. It
// is given the signal the process ends by before the record's path: without a record it still
// tells the player that the game stopped.
void crash_start_reporting_program(int ending_signal)
{
    int count = 0;
    const char* const* arguments = crash_settings::arguments(count);
    if (arguments == nullptr)
        return;
    char record_buffer[crash_settings::path_bytes];
    SafeText record(record_buffer, sizeof record_buffer);
    if (!crash_report_folder_path(record))
        return;
    record.add(crash_record_name);
    char signal_buffer[24];
    SafeText signal_text(signal_buffer, sizeof signal_buffer);
    signal_text.decimal(ending_signal);
    // The program, the arguments, the signal, the record, the end.
    const char* argv[crash_settings::max_arguments + 4];
    int argc = 0;
    argv[argc++] = crash_settings::program();
    for (int i = 0; i < count; ++i)
        argv[argc++] = arguments[i];
    argv[argc++] = signal_text.data();
    argv[argc++] = record.data();
    argv[argc] = nullptr;
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return;
    // The pipe's end lands above the hold's place, so that moving the hold there closes neither.
    constexpr int kStartedAt = crash_hold_descriptor + 1;
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::close(started[0]);
        // Nothing of this process goes along: no blocked signal, no descriptor (the display's
        // connection, a lock) but the standard streams, the crash's hold on its files (at its
        // agreed place, kept over the start) and the pipe, which the start closes.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : crash_signals)
            ::signal(sig, SIG_DFL);
        const int above = kStartedAt + 1;
        const int hold = g_crash_hold >= 0 ? ::fcntl(g_crash_hold, F_DUPFD, above) : -1;
        const int pipe_end = ::fcntl(started[1], F_DUPFD_CLOEXEC, above);
        if (pipe_end < 0 || ::dup3(pipe_end, kStartedAt, O_CLOEXEC) < 0)
            ::_exit(127);
        if (hold < 0 || ::dup2(hold, crash_hold_descriptor) < 0)
            ::close(crash_hold_descriptor);
        const bool closed = ::syscall(SYS_close_range, static_cast<unsigned>(above), ~0u, 0u) == 0;
        for (int fd = above; !closed && fd < 4096; ++fd)
            ::close(fd);
        ::execve("/proc/self/exe", const_cast<char* const*>(argv), environ);
        const char failed = 1;
        crash_write_all(kStartedAt, &failed, 1);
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

// ---- The unwinding, last and guarded ---------------------------------------------------------------

// A stack that the crash damaged (a saved frame pointer overwritten by a buffer overrun) can make
// the unwinder itself fault, and the stack scan may meet memory that went away under it. The crash
// signals are let through while either runs on the crashing thread, and such a fault jumps back
// here: the frames found before it are kept.
sigjmp_buf g_unwind_return;
std::atomic<bool> g_unwinding{false};

// Runs `walk` (which stores each frame it finds in `frames` before it looks for the next, and
// returns the new count) under that guard. `frames[from .. capacity)` must be null before; after a
// fault, the frames up to the first null one are kept and `fault_note` is told.
template <typename Walk>
__attribute__((noinline)) int crash_guarded_walk(void** frames, int from, int capacity, const char* fault_note,
                                                 Walk walk)
{
    volatile int found = from;
    if (sigsetjmp(g_unwind_return, 1) == 0) {
        sigset_t faults;
        sigemptyset(&faults);
        for (const int sig : crash_signals)
            if (sig != SIGABRT)
                sigaddset(&faults, sig);
        sigset_t before;
        g_unwinding.store(true);
        pthread_sigmask(SIG_UNBLOCK, &faults, &before);
        found = walk();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    } else {
        // Back from a fault inside the walk, with the mask as it was before.
        int kept = from;
        while (kept < capacity && frames[kept] != nullptr)
            ++kept;
        found = kept;
        crash_note(fault_note);
    }
    g_unwinding.store(false);
    return found;
}

int crash_unwind(void** frames, int capacity)
{
    for (int i = 0; i < capacity; ++i)
        frames[i] = nullptr;
    return crash_guarded_walk(frames, 0, capacity,
                              "crash report: the stack is damaged; the frames found before it are reported\n",
                              [frames, capacity] { return ::backtrace(frames, capacity); });
}

// The callers of code of no module, read from the stack (platform/crash_stack_scan.h), guarded.
int crash_scan_stack(void** frames, int first, int count, std::uintptr_t sp)
{
    return crash_guarded_walk(frames, count, crash_max_frames,
                              "crash report: the stack could not be read to its end; the frames found before are "
                              "reported\n",
                              [=] { return complete_stack_by_scan(frames, first, count, crash_max_frames, sp); });
}

// Writes the first report and the record of `info`; true when the record is on disk.
bool crash_write_reports(const CrashInfo& info)
{
    crash_write_first_report(info);
    return crash_write_record(info);
}

// The report of a crash in three steps, each of which needs less of the process than the next:
//  1. what needs no unwinding (the signal, the address, the registers, the module of the faulting
//     instruction) is written at once;
//  2. the stack is unwound under a guard and both files are written again with the frames;
//  3. the copy gathers the application's state and the reporting program is started.
// The instance lock stays held by this process until it ends: its other threads may still run
// (the background saver among them), and no new start may share the save folder with them. The
// copy and the reporting program hold none of it.
__attribute__((noinline)) void report(int sig, const char* description, std::uintptr_t fault_pc,
                                      std::uintptr_t fault_address, long sender, int ending_signal)
{
    crash_free_reserve();
    crash_take_hold();
    CrashInfo info;
    info.signal = sig;
    info.description = description;
    info.fault_address = fault_address;
    info.sender = sender;
    info.sent_by_itself = sender != 0 && sender == static_cast<long>(::getpid());
    info.thread_id = static_cast<long>(::syscall(SYS_gettid));
    info.process_id = static_cast<long>(::getpid());
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    info.serial = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
    info.registers = &g_registers;
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    info.pc = g_registers.valid ? static_cast<std::uintptr_t>(g_registers.rip) : caller;
    info.modules = g_crash_modules;
    if (::uname(&g_crash_uname) == 0) {
        SafeText system(g_crash_system, sizeof g_crash_system);
        system.add(g_crash_uname.sysname).add(" ").add(g_crash_uname.release).add(" ");
        system.add(g_crash_uname.version).add(" ").add(g_crash_uname.machine);
        info.system = g_crash_system;
    }
    find_crash_modules(info.pc, info.pc_module, nullptr, 0, g_crash_modules);
    bool recorded = crash_write_reports(info);

    int n = crash_unwind(g_crash_frames, crash_max_frames);
    // Start at the faulting frame, or (without one) at the caller of the handler that called us:
    // the handler's own frames and the signal trampoline are left out.
    int first = 0;
    for (int i = 0; i < n; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(g_crash_frames[i]);
        if (fault_pc ? pc == fault_pc : pc == caller) {
            first = fault_pc ? i : i + 1;
            break;
        }
    }
    if (first >= n)
        first = 0;
    n = crash_scan_stack(g_crash_frames, first, n, g_registers.valid ? g_registers.rsp : 0);
    info.frames = g_crash_frames + first;
    info.frame_count = n - first;
    if (!g_registers.valid && info.frame_count > 0)
        info.pc = reinterpret_cast<std::uintptr_t>(info.frames[0]);
    find_crash_modules(info.pc, info.pc_module, info.frames, info.frame_count, g_crash_modules);
    recorded = crash_write_reports(info) || recorded;
    if (!recorded)
        crash_remove_record();

    if (CrashCallback cb = g_callback.load())
        crash_run_state_copy(cb, info);
    crash_start_reporting_program(ending_signal);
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
    if (g_unwinding.load() && g_crash_thread.load() == me)
        siglongjmp(g_unwind_return, 1); // a fault inside the guarded unwinding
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
    // A signal another process sent (kill) or the process raised (abort, raise) has no faulting
    // address: si_addr overlays the sender's process id there.
    const bool sent = info != nullptr && info->si_code <= 0;
    const std::uintptr_t address = info != nullptr && !sent ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    report(sig, signal_label(sig), pc, address, sent ? static_cast<long>(info->si_pid) : 0, sig);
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
        report(0, g_crash_terminate_text, 0, 0, 0, SIGABRT);
        g_report_done.store(true);
    } else {
        wait_for_first_report();
    }
    die_by(SIGABRT, nullptr);
}

} // namespace

CrashCallback install_crash_handler(CrashCallback callback)
{
    CrashCallback previous = g_callback.exchange(callback);
    static std::mutex installing;
    std::lock_guard<std::mutex> hold(installing);
    if (!g_installed) {
        g_installed = true;
        // Load the unwinder now: the first backtrace() may allocate.
        void* warm[4];
        ::backtrace(warm, 4);
        crash_settings::prepare();
        // An alternate stack for the main thread, so that a stack overflow on it can still be
        // reported (every thread made through pthread_create gets its own as it starts; threads
        // the C library starts inside itself, as timer_create's SIGEV_THREAD ones, get none).
        thread::give_signal_stack();
        crash_keep_reserve();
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

void crash_now()
{
    ::raise(SIGSEGV);
    ::_exit(128 + SIGSEGV); // when the signal is ignored
}

} // namespace platform::debug
