#include "framework/app/high_res_timer.h"

#include "platform/clock.h"

namespace Wren {

HighResTimer gFpsTimer;

void HighResTimer::Start()
{
    mRunning = true;
    mStart = static_cast<std::int64_t>(platform::clock::performance_counter());
}

std::int64_t HighResTimer::Measure()
{
    // Unsigned arithmetic: a stopwatch measured without a start must not overflow.
    const std::uint64_t ticks = platform::clock::performance_counter() - static_cast<std::uint64_t>(mStart);
    const std::uint64_t frequency = platform::clock::performance_frequency();
    mElapsed = frequency ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency) : 0.0;
    return static_cast<std::int64_t>(ticks * 1000u);
}

bool HighResTimer::Stop()
{
    if (!mRunning)
        return false;
    Measure();
    mRunning = false;
    return true;
}

double HighResTimer::GetDuration()
{
    if (mRunning)
        Measure();
    return mElapsed;
}

std::int64_t GetCpuSpeed()
{
    // The calling thread's priority stays as it is: the platform layer offers
    // no priority control, and a 10 ms spin measures well enough without it.
    const std::uint64_t frequency = platform::clock::performance_frequency();
    if (frequency == 0)
        return 0;
    const std::uint64_t target = platform::clock::performance_counter() + frequency / 100;
    const std::uint64_t first = platform::clock::read_time_stamp();
    while (platform::clock::performance_counter() < target) {
    }
    const std::uint64_t second = platform::clock::read_time_stamp();
    return static_cast<std::int64_t>(second - first) * 100;
}

} // namespace Wren
