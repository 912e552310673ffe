// The process's memory map (/proc/self/maps), read for a crash report: plain system calls into
// fixed buffers, no allocation and no lock (the loader's own lists need its lock), so that a signal
// handler may read it.
//
// Contract:
// - read_memory_map calls `on_line` for each line of the map, in order, without its line feed
//   ("start-end perms offset dev inode path"); a line longer than 4 KiB is cut there. The buffers
//   are the process's one set: one reader at a time. False when the map cannot be opened.
// - memory_map_hex reads the lower-case hexadecimal number at `p` and leaves `p` after it.
#pragma once

#include <cstdint>

namespace platform::debug {

using MemoryMapLine = void (*)(char* line, void* context);
bool read_memory_map(MemoryMapLine on_line, void* context);

std::uintptr_t memory_map_hex(const char*& p);

} // namespace platform::debug
