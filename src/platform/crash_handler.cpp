#include "platform/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/instance_lock.h"
#include "platform/instrumentation.h"

namespace platform::debug {

namespace signals {
const int segv = SIGSEGV, bus = SIGBUS, ill = SIGILL, fpe = SIGFPE, abrt = SIGABRT;
}

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<bool> g_crashing{false};
std::atomic<bool> g_report_done{false};
std::atomic<bool> g_in_reporter{false};
std::atomic<long> g_crash_thread{0};
std::terminate_handler g_previous_terminate = nullptr;
bool g_installed = false;
void* g_alt_stack = nullptr;

struct sigaction g_previous_actions[65];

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

CpuRegisters g_registers;

// In the reporting process: the pipe on which it tells the crashing process how it goes.
int g_report_pipe = -1;

// The longest stretch the reporting process may work without a word (or with the player's answer
// in hand); a stretch while it waits on the player has no bound.
constexpr long kStretchMs = 30'000;
constexpr char kWaitsForPlayer = 'W';
constexpr char kWorks = 'R';

long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000L + now.tv_nsec / 1'000'000L;
}

void write_text(int fd, const char* text, std::size_t length)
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

// In the crashing process, inside the signal handler: only calls that are safe there. Waits until
// the reporting process ends, stopping it when a stretch of its own work outlasts the bound (a
// lock the crash left held, a server that never answers).
void wait_for_reporter(pid_t reporter, int from_reporter)
{
    bool waiting_for_player = false;
    long deadline = monotonic_ms() + kStretchMs;
    for (;;) {
        const long now = monotonic_ms();
        if (!waiting_for_player && now >= deadline) {
            ::kill(reporter, SIGKILL);
            static const char note[] = "crash report: the reporting process made no progress and was stopped\n";
            write_text(2, note, sizeof note - 1);
            break;
        }
        pollfd ready{from_reporter, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waiting_for_player ? -1 : static_cast<int>(deadline - now));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        char said[64];
        const ssize_t n = ::read(from_reporter, said, sizeof said);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the reporting process has ended
        for (ssize_t i = 0; i < n; ++i)
            waiting_for_player = said[i] == kWaitsForPlayer ? true : said[i] == kWorks ? false : waiting_for_player;
        deadline = monotonic_ms() + kStretchMs;
    }
    ::close(from_reporter);
    int status = 0;
    while (::waitpid(reporter, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs the callback in a separate process, a copy of this one made without allocating or taking a
// lock (_Fork runs no fork handlers): what the report needs (allocation, files, windows, the
// network) cannot hang on a lock the crash left held here, and this process waits for it only
// within bounds. Without such a process the callback runs here.
void run_reporter(CrashCallback cb, const CrashInfo& info)
{
    // The reporting process hides the application in its own copy; the sound of this one stops here.
    audio::silence_devices();
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) == 0) {
        const pid_t reporter = ::_Fork();
        if (reporter == 0) {
            ::close(pipe_fds[0]);
            g_report_pipe = pipe_fds[1];
            // _Fork ran no fork handlers: the instance lock would stay held by this copy for as
            // long as its window is open, even after the crashed program is gone.
            instance_lock::close_in_child_without_handlers();
            // The crashed program may be gone (killed while the window is open): a word to it then
            // fails with EPIPE instead of ending the report.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
            // A crash of the reporting process itself (on any of its threads) ends it at once.
            g_crash_thread.store(static_cast<long>(::syscall(SYS_gettid)));
            g_in_reporter.store(true);
            cb(info);
            ::_exit(0);
        }
        ::close(pipe_fds[1]);
        if (reporter > 0) {
            wait_for_reporter(reporter, pipe_fds[0]);
            return;
        }
        ::close(pipe_fds[0]);
    }
    cb(info);
}

__attribute__((noinline)) void report(int sig, const char* description, std::uintptr_t fault_pc,
                                      std::uintptr_t fault_address = 0)
{
    CrashCallback cb = g_callback.load();
    if (!cb)
        return;
    void* frames[512];
    int n = ::backtrace(frames, 512);
    // Start at the faulting frame, or (without one) at the caller of the handler that called us:
    // the handler's own frames and the signal trampoline are left out.
    int first = 0;
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    for (int i = 0; i < n; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (fault_pc ? pc == fault_pc : pc == caller) {
            first = fault_pc ? i : i + 1;
            break;
        }
    }
    if (first >= n)
        first = 0;
    CrashInfo info;
    info.signal = sig;
    info.description = description;
    info.frames = frames + first;
    info.frame_count = n - first;
    info.fault_address = fault_address;
    info.thread_id = static_cast<long>(::syscall(SYS_gettid));
    info.registers = &g_registers;
    run_reporter(cb, info);
}

// A thread that crashes while another one's report is made: the first report ends the process.
// Returns at once on the first report's own thread and in the reporting process.
void wait_for_first_report()
{
    if (g_in_reporter.load() || g_crash_thread.load() == static_cast<long>(::syscall(SYS_gettid)))
        return;
    while (!g_report_done.load()) {
        timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
}

void on_signal(int sig, siginfo_t* info, void* context)
{
    const long me = static_cast<long>(::syscall(SYS_gettid));
    if (g_crashing.exchange(true)) {
        // No second report. Another thread that crashes meanwhile waits for the first report
        // (which ends the process), however long the player takes; a crash inside the report
        // itself ends the process at once.
        wait_for_first_report();
        die_by(sig, info);
        return;
    }
    g_crash_thread.store(me);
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

__attribute__((noinline)) void on_terminate()
{
    if (!g_crashing.exchange(true)) {
        g_crash_thread.store(static_cast<long>(::syscall(SYS_gettid)));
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
        report(0, text.c_str(), 0);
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
    if (!g_installed) {
        g_installed = true;
        // Load the unwinder now: the first backtrace() may allocate.
        void* warm[4];
        ::backtrace(warm, 4);
        // An alternate stack, so that a stack overflow can still be reported.
        const std::size_t alt_size = 256 * 1024;
        g_alt_stack = std::malloc(alt_size);
        if (g_alt_stack) {
            stack_t ss{};
            ss.ss_sp = g_alt_stack;
            ss.ss_size = alt_size;
            ss.ss_flags = 0;
            stack_t old{};
            // Keep an alternate stack someone else (a sanitizer) set up already.
            if (sigaltstack(nullptr, &old) == 0 && !(old.ss_flags & SS_DISABLE) && old.ss_size >= alt_size) {
                std::free(g_alt_stack);
                g_alt_stack = nullptr;
            } else if (sigaltstack(&ss, nullptr) != 0) {
                std::free(g_alt_stack);
                g_alt_stack = nullptr;
            }
        }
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

void report_waits_for_player(bool waiting)
{
    if (g_report_pipe < 0)
        return;
    const char said = waiting ? kWaitsForPlayer : kWorks;
    write_text(g_report_pipe, &said, 1);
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
