/*
 * Times named sections with the time-stamp counter. While the profiler is active, `BeginSection`
 * and `EndSection` queue stamped events. `Flush` applies them to a case-insensitive map of
 * sections, and `Stop` converts the collected ticks to milliseconds for `BuildReport`. `Reset` has
 * to start a period first, because `Stop` measures from the tick that `Reset` recorded.
 */
#include "framework/debug/section_profiler.h"

#include <cstdio>

#include "framework/app/high_res_timer.h"
#include "platform/clock.h"

namespace Wren {

// Orders by ASCII letters lowered one at a time, with a shorter text before a longer text that it
// starts. "Draw" and "draw" are therefore one key, and the section keeps the spelling seen first.
bool SectionProfiler::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
        };
        const unsigned char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

void SectionProfiler::Reset(bool stayInactive)
{
    mSections.clear();
    mQueue.clear();
    mOverheadTicks = 0;
    mActive = !stayInactive;
    mStartTick = platform::clock::read_time_stamp();
}

void SectionProfiler::ProcessEvent(const Event& event)
{
    // A null name is filed under the empty text.
    const std::string name = event.name != nullptr ? event.name : "";
    if (event.start) {
        auto found = mSections.find(name);
        if (found == mSections.end())
            found = mSections.emplace(name, Section{name}).first;
        Section& section = found->second;
        section.calls += 1;
        // Only the outermost start sets the start tick. For example, starts at 100 and 150 with
        // ends at 170 and 300 give 2 calls and 200 ticks.
        if (section.depth++ == 0)
            section.startTick = event.timeStamp;
        return;
    }
    const auto found = mSections.find(name);
    if (found == mSections.end() || found->second.depth <= 0)
        return; // an end without its start
    Section& section = found->second;
    if (--section.depth == 0) {
        const std::uint64_t elapsed = event.timeStamp - section.startTick;
        section.totalTicks += elapsed;
        if (static_cast<double>(elapsed) > section.longest)
            section.longest = static_cast<double>(elapsed);
    }
}

void SectionProfiler::Flush()
{
    const std::uint64_t began = platform::clock::read_time_stamp();
    for (const Event& event : mQueue)
        ProcessEvent(event);
    mQueue.clear();
    mOverheadTicks += platform::clock::read_time_stamp() - began;
}

void SectionProfiler::Stop()
{
    // The counter is read before the final batch of queued events is applied.
    const std::uint64_t now = platform::clock::read_time_stamp();
    Flush();
    mActive = false;
    if (mTicksPerSecond <= 0) {
        // `GetCpuSpeed` is asked only when no rate is known, and the rate is kept for later stops.
        // When it gives none, a rate of 1 is used so that the divisions below never divide by
        // zero.
        mTicksPerSecond = GetCpuSpeed();
        if (mTicksPerSecond <= 0)
            mTicksPerSecond = 1;
    }
    const double rate = static_cast<double>(mTicksPerSecond);
    // The overhead is measured inside the period; a counter that does not move
    // (no time-stamp counter) gives a period of 0 rather than a wrapped one.
    const std::uint64_t spent = now - mStartTick;
    const std::uint64_t period = spent > mOverheadTicks ? spent - mOverheadTicks : 0;
    // Ticks become milliseconds as ticks x 1000 / rate: 6,000,000 ticks at 3,000,000,000 per
    // second give 2 ms.
    mTotalTime = static_cast<double>(period) * 1000.0 / rate;
    for (auto& [name, section] : mSections) {
        section.totalTime = static_cast<double>(section.totalTicks) * 1000.0 / rate;
        section.longest = section.longest * 1000.0 / rate;
    }
}

std::string SectionProfiler::BuildReport() const
{
    char line[512];
    std::snprintf(line, sizeof line, "Total Time: %.2f\n", mTotalTime);
    std::string report = line;
    for (const auto& [key, section] : mSections) {
        // A period or a section without time gives a share or average of 0, not a division by 0.
        const double share = mTotalTime > 0.0 ? section.totalTime * 100.0 / mTotalTime : 0.0;
        const double average = section.calls > 0 ? section.totalTime / section.calls : 0.0;
        // "%%" prints a literal percent sign before the share, so a 25 ms section in a 100 ms
        // period reads "%25.00 time".
        std::snprintf(line, sizeof line, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n",
                      section.name.c_str(), section.calls, share, section.totalTime, average, section.longest);
        report += line;
    }
    return report;
}

void SectionProfiler::BeginSection(const char* name)
{
    // Only the name pointer is queued, so the text it points at must stay valid until the events
    // are flushed.
    if (mActive)
        mQueue.push_back({name, platform::clock::read_time_stamp(), true});
}

void SectionProfiler::EndSection(const char* name)
{
    if (mActive)
        mQueue.push_back({name, platform::clock::read_time_stamp(), false});
}

SectionProfiler& GetSectionProfiler()
{
    // Built on the first call and shared by every caller.
    static SectionProfiler profiler;
    return profiler;
}

bool IsProfilerRunning() { return GetSectionProfiler().IsActive(); }

} // namespace Wren
