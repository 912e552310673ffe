/*
 * Reads what the Linux process can tell about itself from its /proc entries (an attached tracer,
 * the target of a descriptor, the mappings of its own file), writes text to standard error, and
 * turns mangled names readable through the C++ runtime; break_into_debugger raises SIGTRAP only
 * when debugger_present() finds a tracer.
 */
#include "platform/debug.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::debug {

bool debugger_present()
{
    // "TracerPid:\t<pid>" in the process status: non-zero while a debugger is attached.
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    // One read of at most 4095 bytes leaves room for the terminator written below, and TracerPid
    // is looked for only in what that read returned.
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = 0;
    const char* p = std::strstr(buf, "TracerPid:");
    if (!p)
        return false;
    // Skips the ten characters of "TracerPid:"; a value such as "1234" gives true and "0" gives
    // false.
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
        // write() may take only part of the text, so the loop resumes after what was written; an
        // error or a zero-length write stops it silently.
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
    // The result buffer comes from malloc inside the runtime and is freed on both paths; any
    // non-zero status returns the mangled text as it was.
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
    if (n && *n == '*') // GCC marks types local to a unit with a leading '*'
        ++n;
    return demangle(n);
}

std::string handle_path(int handle)
{
    if (handle < 0)
        return {};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
    char buf[4096];
    // readlink does not terminate its result, so the string is built from the returned length.
    ssize_t n = ::readlink(link, buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

int process_id() { return static_cast<int>(::getpid()); }

std::vector<MemoryRange> program_image_ranges()
{
    std::vector<MemoryRange> runs;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return runs;
    self[length] = 0;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return runs;
    char line[8192];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[8] = {};
        int path_at = 0;
        // %n records where the path column starts; a mapping without a path yields an empty path,
        // which never equals the program's own path.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &from, &to, perms, &path_at) < 3 || path_at <= 0)
            continue;
        std::string path = line + path_at;
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.pop_back();
        if (perms[0] != 'r' || path != self || to <= from)
            continue;
        const auto* start = reinterpret_cast<const unsigned char*>(from);
        // A mapping that starts where the last run ends extends it: 0x1000-0x2000 followed by
        // 0x2000-0x5000 becomes one run of 0x4000 bytes at 0x1000.
        if (!runs.empty() && runs.back().start + runs.back().size == start)
            runs.back().size += to - from;
        else
            runs.push_back({start, static_cast<std::size_t>(to - from)});
    }
    std::fclose(maps);
    return runs;
}

} // namespace platform::debug
