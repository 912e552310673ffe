#include "platform/debug.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <time.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace platform::debug {

namespace signals {
const int segv = SIGSEGV, bus = SIGBUS, ill = SIGILL, fpe = SIGFPE, abrt = SIGABRT;
}

bool debugger_present()
{
    // "TracerPid:\t<pid>" in the process status: non-zero while a debugger is attached.
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = 0;
    const char* p = std::strstr(buf, "TracerPid:");
    if (!p)
        return false;
    p += 10;
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p != '0' && *p >= '1' && *p <= '9';
}

void output_debug_string(const char* text)
{
    if (!text)
        return;
    std::size_t len = std::strlen(text);
    while (len > 0) {
        ssize_t n = ::write(2, text, len);
        if (n <= 0)
            break;
        text += n;
        len -= static_cast<std::size_t>(n);
    }
}

void break_into_debugger()
{
    if (debugger_present())
        ::raise(SIGTRAP);
}

std::string demangle(const char* mangled)
{
    if (!mangled)
        return {};
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && out) {
        std::string s(out);
        std::free(out);
        return s;
    }
    std::free(out);
    return mangled;
}

std::string type_name(const std::type_info& type)
{
    const char* n = type.name();
    if (n && *n == '*')  // GCC marks types local to a unit with a leading '*'
        ++n;
    return demangle(n);
}

int capture_stack(void** frames, int max_frames, int skip)
{
    if (max_frames <= 0)
        return 0;
    std::vector<void*> all(static_cast<std::size_t>(max_frames + skip + 1));
    int n = ::backtrace(all.data(), static_cast<int>(all.size()));
    const int first = std::min(n, skip + 1);  // this function too
    const int count = std::min(n - first, max_frames);
    for (int i = 0; i < count; ++i)
        frames[i] = all[static_cast<std::size_t>(first + i)];
    return count;
}

// ---- Symbols ----------------------------------------------------------------

namespace {

struct Symbol {
    std::uintptr_t value;
    std::uintptr_t size;
    std::string name;
};

// The function symbols of one ELF file (its full symbol table when present, else the dynamic
// one), sorted by address.
struct ElfSymbols {
    bool loaded = false;
    std::vector<Symbol> symbols;

    const Symbol* find(std::uintptr_t value) const
    {
        auto it = std::upper_bound(symbols.begin(), symbols.end(), value,
                                   [](std::uintptr_t v, const Symbol& s) { return v < s.value; });
        if (it == symbols.begin())
            return nullptr;
        --it;
        if (it->size != 0 && value >= it->value + it->size)
            return nullptr;
        return &*it;
    }
};

bool read_at(int fd, void* buf, std::size_t size, std::uint64_t offset)
{
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

void load_elf_symbols(const std::string& path, ElfSymbols& out)
{
    out.loaded = true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    Elf64_Ehdr eh{};
    if (!read_at(fd, &eh, sizeof eh, 0) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shnum > 65000) {
        ::close(fd);
        return;
    }
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!read_at(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), eh.e_shoff)) {
        ::close(fd);
        return;
    }
    const Elf64_Shdr* table = nullptr;
    for (const auto& s : sections)
        if (s.sh_type == SHT_SYMTAB)
            table = &s;
    if (!table)
        for (const auto& s : sections)
            if (s.sh_type == SHT_DYNSYM)
                table = &s;
    constexpr std::uint64_t max_table = 512ull << 20;
    if (!table || table->sh_link >= sections.size() || table->sh_entsize != sizeof(Elf64_Sym) ||
        table->sh_size > max_table || sections[table->sh_link].sh_size > max_table) {
        ::close(fd);
        return;
    }
    const Elf64_Shdr& strtab = sections[table->sh_link];
    std::vector<Elf64_Sym> syms(table->sh_size / sizeof(Elf64_Sym));
    std::vector<char> strings(strtab.sh_size + 1, '\0');
    const bool ok = read_at(fd, syms.data(), syms.size() * sizeof(Elf64_Sym), table->sh_offset) &&
                    read_at(fd, strings.data(), strtab.sh_size, strtab.sh_offset);
    ::close(fd);
    if (!ok)
        return;
    out.symbols.reserve(syms.size() / 2);
    for (const auto& s : syms) {
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_shndx == SHN_UNDEF ||
            s.st_name >= strtab.sh_size)
            continue;
        out.symbols.push_back({static_cast<std::uintptr_t>(s.st_value), static_cast<std::uintptr_t>(s.st_size),
                               std::string(&strings[s.st_name])});
    }
    std::sort(out.symbols.begin(), out.symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.value < b.value || (a.value == b.value && a.size > b.size); });
}

struct ModuleHit {
    std::uintptr_t address;
    std::string name;
    std::uintptr_t bias = 0;
    bool found = false;
};

int find_module(dl_phdr_info* info, size_t, void* data)
{
    auto* hit = static_cast<ModuleHit*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (hit->address >= start && hit->address < start + ph.p_memsz) {
            hit->found = true;
            hit->bias = info->dlpi_addr;
            hit->name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

std::string program_file()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

std::mutex& symbols_mutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, ElfSymbols>& symbol_cache()
{
    static auto* cache = new std::map<std::string, ElfSymbols>();
    return *cache;
}

} // namespace

std::vector<FrameInfo> symbolize(void* const* frames, int count)
{
    std::vector<FrameInfo> out;
    if (!frames || count <= 0)
        return out;
    std::lock_guard<std::mutex> hold(symbols_mutex());
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FrameInfo f;
        f.address = reinterpret_cast<std::uintptr_t>(frames[i]);
        const std::uintptr_t lookup = (i > 0 && f.address > 0) ? f.address - 1 : f.address;
        ModuleHit hit{lookup, {}, 0, false};
        dl_iterate_phdr(&find_module, &hit);
        if (hit.found) {
            f.module = hit.name.empty() ? program_file() : hit.name;
            f.offset = f.address - hit.bias;
            ElfSymbols& syms = symbol_cache()[f.module];
            if (!syms.loaded)
                load_elf_symbols(f.module, syms);
            if (const Symbol* s = syms.find(lookup - hit.bias)) {
                f.function = demangle(s->name.c_str());
                f.offset = lookup - hit.bias - s->value + (lookup != f.address ? 1 : 0);
            }
        }
        if (f.function.empty()) {
            Dl_info dl{};
            if (dladdr(reinterpret_cast<void*>(lookup), &dl) && dl.dli_sname) {
                f.function = demangle(dl.dli_sname);
                f.offset = f.address - reinterpret_cast<std::uintptr_t>(dl.dli_saddr);
                if (f.module.empty() && dl.dli_fname)
                    f.module = dl.dli_fname;
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::string handle_path(int handle)
{
    if (handle < 0)
        return {};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
    char buf[4096];
    ssize_t n = ::readlink(link, buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

int process_id() { return static_cast<int>(::getpid()); }

// ---- Crashes ----------------------------------------------------------------

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<bool> g_crashing{false};
std::atomic<long> g_crash_thread{0};
std::terminate_handler g_previous_terminate = nullptr;
bool g_installed = false;
void* g_alt_stack = nullptr;

struct sigaction g_previous_actions[65];

// Ends the process by `sig` after the report. In a sanitizer build the sanitizer's own handler,
// when it had one, takes over instead (its report is what a developer wants to see next).
void die_by(int sig, const siginfo_t* info)
{
    struct sigaction next{};
    next.sa_handler = SIG_DFL;
    sigemptyset(&next.sa_mask);
#if defined(__SANITIZE_ADDRESS__)
    if (sig > 0 && sig < 65) {
        const struct sigaction& previous = g_previous_actions[sig];
        const bool is_function = (previous.sa_flags & SA_SIGINFO)
                                     ? previous.sa_sigaction != nullptr
                                     : (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN);
        if (is_function)
            next = previous;
    }
#endif
    sigaction(sig, &next, nullptr);
    const bool handler_next = (next.sa_flags & SA_SIGINFO) || (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN);
    if (handler_next && info && info->si_code > 0 && sig != SIGABRT)
        return;  // the faulting instruction runs again, into the next handler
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

__attribute__((noinline)) void report(int sig, const char* description, std::uintptr_t fault_pc)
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
    cb(info);
}

void on_signal(int sig, siginfo_t* info, void* context)
{
    const long me = static_cast<long>(::syscall(SYS_gettid));
    if (g_crashing.exchange(true)) {
        // No second report. Another thread that crashes meanwhile waits for the first report
        // (which ends the process); a crash inside the report itself ends the process at once.
        if (g_crash_thread.load() != me) {
            timespec pause{7, 0};
            while (nanosleep(&pause, &pause) != 0) {
            }
        }
        die_by(sig, info);
        return;
    }
    g_crash_thread.store(me);
    std::uintptr_t pc = 0;
#if defined(__x86_64__)
    if (context)
        pc = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)context;
#endif
    report(sig, signal_label(sig), pc);
    die_by(sig, info);
}

__attribute__((noinline)) void on_terminate()
{
    if (!g_crashing.exchange(true)) {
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
            struct sigaction sa{};
            sa.sa_sigaction = &on_signal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigaction(sig, &sa, &g_previous_actions[sig]);
        }
        g_previous_terminate = std::set_terminate(&on_terminate);
    }
    return previous;
}

// ---- Child processes --------------------------------------------------------

ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env)
{
    ChildResult result;
    std::vector<std::string> argv_store;
    argv_store.push_back(program);
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_store;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& add : env)
            if (add.substr(0, add.find('=')) == name)
                replaced = true;
        if (!replaced)
            env_store.push_back(std::move(entry));
    }
    env_store.insert(env_store.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : env_store)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return result;
    result.started = true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace platform::debug
