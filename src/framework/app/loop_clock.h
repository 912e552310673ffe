// The clock and the sleep of the application's loop: the multimedia time and
// the tick count (both milliseconds of one monotonic clock here), and the
// loop's sleep. A test or a tool may replace them to run the loop on a clock
// of its own.
#pragma once

#include <cstdint>
#include <functional>

namespace Wren {

// Milliseconds (wrapping at 2^32).
std::uint32_t LoopTime();
// The loop's sleep: returns early when window input arrives (a timer falling due
// meanwhile is left for the pump that follows).
void LoopSleep(std::uint32_t ms);

struct LoopClock {
    std::function<std::uint32_t()> now;
    std::function<void(std::uint32_t)> sleep;
};
// Replaces the clock and the sleep; empty functions restore the system's.
void SetLoopClock(LoopClock clock);

} // namespace Wren
