#include "framework/app/loop_clock.h"

#include <mutex>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/thread.h"

namespace Wren {

namespace {

std::mutex gClockMutex;
LoopClock gClock;

} // namespace

std::uint32_t LoopTime()
{
    std::function<std::uint32_t()> now;
    {
        std::lock_guard<std::mutex> hold(gClockMutex);
        now = gClock.now;
    }
    return now ? now() : platform::clock::tick_count();
}

void LoopSleep(std::uint32_t ms)
{
    std::function<void(std::uint32_t)> sleep;
    {
        std::lock_guard<std::mutex> hold(gClockMutex);
        sleep = gClock.sleep;
    }
    if (sleep) {
        sleep(ms);
        return;
    }
    // Waiting for window input ends the sleep early; the loop then handles it.
    platform::events::wait(ms);
}

void SetLoopClock(LoopClock clock)
{
    std::lock_guard<std::mutex> hold(gClockMutex);
    gClock = std::move(clock);
}

} // namespace Wren
