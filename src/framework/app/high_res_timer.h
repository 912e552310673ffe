// A stopwatch on the high-resolution counter, and the processor clock measurement.
#pragma once

#include <cstdint>

namespace Wren {

class HighResTimer {
public:
    // running := true; start := the counter now.
    void Start();
    // elapsed := milliseconds since Start; returns (counter now - start) x 1000
    // in counter ticks.
    std::int64_t Measure();
    // When running: Measure, stop and return true; otherwise false.
    bool Stop();
    // Measures first when running; the elapsed milliseconds.
    double GetDuration();

    bool IsRunning() const { return mRunning; }

private:
    std::int64_t mStart = 0;
    double mElapsed = 0.0;
    bool mRunning = false;
};

// The frame-rate overlay's stopwatch, stopped until first used.
extern HighResTimer gFpsTimer;

// Processor cycles per second: the time-stamp counter across 10 ms of the
// high-resolution counter; 0 without a high-resolution counter.
std::int64_t GetCpuSpeed();

} // namespace Wren
