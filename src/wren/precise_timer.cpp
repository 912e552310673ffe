/*
 * Implements the stopwatch over a replaceable counter source. Every reading goes through the
 * installed source, which starts as the platform counter and returns to it whenever null is
 * installed. A timer keeps its start count while running and its held count while paused.
 */
#include "wren/precise_timer.h"

#include "platform/clock.h"

namespace ravel::wren {

namespace {

class PlatformCounter final : public TimerSource {
public:
    std::uint64_t now() override { return platform::clock::performance_counter(); }
    std::uint64_t frequency() override
    {
        // The platform is asked once, at the first call; a zero answer becomes 1000, so elapsed_ms
        // never divides by zero.
        static const std::uint64_t kept = [] {
            const std::uint64_t f = platform::clock::performance_frequency();
            return f != 0 ? f : std::uint64_t{1000};
        }();
        return kept;
    }
};

PlatformCounter platform_counter;
TimerSource* installed_timer_source = &platform_counter;

} // namespace

void set_timer_source(TimerSource* source) { installed_timer_source = source != nullptr ? source : &platform_counter; }

std::uint64_t timer_frequency()
{
    // An installed test source may still answer 0, so the same guard applies here.
    const std::uint64_t f = installed_timer_source->frequency();
    return f != 0 ? f : 1000;
}

std::uint64_t timer_now() { return installed_timer_source->now(); }

PreciseTimer::PreciseTimer() { restart(0); }

std::uint64_t PreciseTimer::elapsed() const { return paused_ ? held_ : timer_now() - start_; }

std::uint64_t PreciseTimer::elapsed_ms() const { return elapsed() * 1000 / timer_frequency(); }

void PreciseTimer::restart(std::uint64_t elapsed_counts)
{
    const std::uint64_t now = timer_now();
    held_ = elapsed_counts;
    // When the counter is still below the requested count, start is clamped at 0 instead of
    // wrapping; a running timer then reads less than requested until the counter catches up.
    start_ = now > elapsed_counts ? now - elapsed_counts : 0;
}

void PreciseTimer::pause()
{
    if (paused_)
        return;
    held_ = timer_now() - start_;
    paused_ = true;
}

void PreciseTimer::resume()
{
    if (!paused_)
        return;
    const std::uint64_t now = timer_now();
    // Moving start forward by the paused time makes elapsed continue from the held value.
    start_ = now > held_ ? now - held_ : 0;
    paused_ = false;
}

} // namespace ravel::wren
