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
    // Window input ends the sleep early; the loop then handles it. A timer
    // falling due meanwhile waits for the pump after the sleep, so an idle
    // loop wakes once per frame rather than once more for each timer.
    platform::events::wait(ms, platform::events::WaitFor::input);
}

void SetLoopClock(LoopClock clock)
{
    std::lock_guard<std::mutex> hold(gClockMutex);
    gClock = std::move(clock);
}

} // namespace Wren
