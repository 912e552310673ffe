// A stopwatch on the platform's monotonic high-resolution counter, with pause and resume; and the
// counter's frequency, asked once per process.
//
// Contract:
// - Readings are counter values; `elapsed` is in counts. Milliseconds are elapsed x 1000 /
//   timer_frequency().
// - A paused timer holds its elapsed count until resumed; restart(e) makes it read e from now on
//   without changing whether it runs.
// - The counter is a seam: a test installs its own source (set_timer_source) to drive the timers
//   of the application's tick; null puts the platform's counter back. Main thread only.
#pragma once

#include <cstdint>

namespace ravel::wren {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::uint64_t now() = 0;
    // Counts per second (never 0).
    virtual std::uint64_t frequency() = 0;
};

// Installs a source (not owned); null restores the platform's counter.
void set_timer_source(TimerSource* source);
// Counts per second of the installed source: the platform's frequency is asked once and kept; 1000
// when it gives none.
std::uint64_t timer_frequency();
// The installed source's counter now.
std::uint64_t timer_now();

class PreciseTimer {
public:
    // Running, reading 0.
    PreciseTimer();

    // held when paused, else now - start.
    std::uint64_t elapsed() const;
    // elapsed() in milliseconds.
    std::uint64_t elapsed_ms() const;
    void restart(std::uint64_t elapsed_counts = 0);
    void pause();
    void resume();
    bool paused() const { return paused_; }

private:
    std::uint64_t start_ = 0;
    std::uint64_t held_ = 0;
    bool paused_ = false;
};

} // namespace ravel::wren
