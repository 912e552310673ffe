// Time sources and the processor's identification instructions.
#pragma once

#include <cstdint>

namespace platform::clock {

// A monotonic high-resolution counter and its ticks per second.
std::uint64_t performance_counter();
std::uint64_t performance_frequency();
// Milliseconds of a monotonic clock (wraps at 2^32).
std::uint32_t tick_count();

// The processor's time-stamp counter (0 where there is none).
std::uint64_t read_time_stamp();

// CPUID: false when the instruction is not available. Registers in the order EAX, EBX, ECX, EDX.
bool cpuid(std::uint32_t leaf, std::uint32_t regs[4]);
// The highest basic leaf; -1 when CPUID is not available.
std::int64_t cpuid_max_leaf();
// Whether an SSE instruction executes here.
bool sse_usable();

} // namespace platform::clock
