// The section profiler: named sections of code timed with the processor's
// time-stamp counter between a start and a stop (the F2 debug key), reported
// per section as calls, total, average and longest time and share of the
// measured period ("Perf Results").
//
// Producers queue start and end events (`BeginSection` / `EndSection`) only
// while the profiler is active; the queue is applied in one batch at the stop,
// so the map lookups stay out of the measured code, and the time that batch
// takes is subtracted from the period. Section names are compared without
// regard to case. Process-wide, main thread only (no lock). This profiler is
// separate from the base library's `ravel::ProfileScope` and its "profile.log".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Wren {

class SectionProfiler {
public:
    struct Event {
        const char* name = "";
        std::uint64_t timeStamp = 0;
        bool start = false;
    };
    struct Section {
        std::string name;            // as first seen
        std::uint64_t startTick = 0; // of the outermost open start
        std::uint64_t totalTicks = 0;
        double totalTime = 0.0; // ticks until the stop, then milliseconds
        double longest = 0.0;   // likewise
        std::int32_t depth = 0;
        std::int32_t calls = 0;
    };
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // Clears sections, queue and overhead; activates unless `stayInactive`;
    // the period starts now.
    void Reset(bool stayInactive);
    // Applies one event: a start counts a call and opens the section (the
    // outermost open start gives the start tick); an end closes it and, at
    // depth 0, adds the elapsed ticks. An end of an unknown section is ignored.
    void ProcessEvent(const Event& event);
    // Applies the queued events in order, empties the queue and adds the time
    // it took to the overhead.
    void Flush();
    // Ends the period and converts the sections' ticks to milliseconds.
    void Stop();
    // "Total Time: %.2f\n", then one line per section in name order.
    std::string BuildReport() const;

    // Queue an event stamped now; nothing while inactive.
    void BeginSection(const char* name);
    void EndSection(const char* name);

    bool IsActive() const { return mActive; }
    double TotalTime() const { return mTotalTime; }
    const std::map<std::string, Section, NoCaseLess>& Sections() const { return mSections; }
    // The counter's rate; measured at the first stop when not known (<= 0).
    void SetTicksPerSecond(std::int64_t ticks) { mTicksPerSecond = ticks; }
    std::int64_t TicksPerSecond() const { return mTicksPerSecond; }

private:
    bool mActive = false;
    std::vector<Event> mQueue;
    std::map<std::string, Section, NoCaseLess> mSections;
    std::uint64_t mStartTick = 0;
    std::uint64_t mOverheadTicks = 0;
    std::int64_t mTicksPerSecond = 0;
    double mTotalTime = 0.0;
};

// The process's profiler, and whether it is measuring.
SectionProfiler& GetSectionProfiler();
bool IsProfilerRunning();

} // namespace Wren
