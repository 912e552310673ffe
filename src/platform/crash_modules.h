// The modules that addresses of a crashed process lie in, read from its memory map
// (/proc/self/maps) with plain system calls into fixed buffers: safe in a signal handler (the
// loader's own lists need its lock). One crash at a time: the names point into a table that the
// next call refills.
#pragma once

#include <cstdint>

#include "platform/crash_info.h"

namespace platform::debug {

// The most frames one call names.
constexpr int crash_max_frames = 512;

// The module and relative address of `pc` (in `pc_out`) and of each of `count` frames (in `out`;
// at most crash_max_frames). A frame after the first is a return address: it is looked up one byte
// earlier, where its call lies.
void find_crash_modules(std::uintptr_t pc, CrashModuleAddress& pc_out, void* const* frames, int count,
                        CrashModuleAddress* out);

} // namespace platform::debug
