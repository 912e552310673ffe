/*
 * Reads /proc/self/maps in 4 KiB chunks into static buffers and hands each line to a callback, and
 * memory_map_hex parses the hexadecimal fields of such a line. Both buffers are file-level
 * statics, so only one read may run at a time.
 */
#include "platform/memory_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform::debug {

namespace {

// Holds the line being assembled, with one byte kept back for its terminating NUL.
char g_map_line[4096 + 256];
char g_map_chunk[4096];

} // namespace

bool read_memory_map(MemoryMapLine on_line, void* context)
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t used = 0;
    for (;;) {
        const ssize_t n = ::read(fd, g_map_chunk, sizeof g_map_chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = g_map_chunk[i];
            if (c == '\n') {
                g_map_line[used] = '\0';
                on_line(g_map_line, context);
                used = 0;
            } else if (used + 1 < sizeof g_map_line) {
                g_map_line[used++] = c;
            }
        }
    }
    ::close(fd);
    return true;
}

std::uintptr_t memory_map_hex(const char*& p)
{
    std::uintptr_t value = 0;
    for (;; ++p) {
        const char c = *p;
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return value;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
}

} // namespace platform::debug
