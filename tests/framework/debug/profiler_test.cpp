// The section profiler (events, periods, report, the F2 key) and the
// memory-leak report.
// GCC 12 reports a false "may be used uninitialized" inside std::regex's automaton (std::function
// members of its states), before any of this file's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "framework/app/app_base.h"
#include "framework/app/app_data.h"
#include "framework/debug/memory_leak_tracker.h"
#include "framework/debug/section_profiler.h"
#include "platform/events.h"
#include "support/box_recorder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using Wren::SectionProfiler;

// The first F2 starts the profiler without showing anything; the second stops it and shows one
// box. With no sections recorded, the box holds only the total line with two decimals.
TEST(SectionProfiler, TwoF2PressesWithNoEventsReportTheTotalAlone)
{
    Wren::WrenAppBase app;
    testsupport::BoxRecorder boxes;
    ASSERT_FALSE(Wren::IsProfilerRunning());
    app.HandleDebugKey(static_cast<int>(platform::events::VK_F2));
    EXPECT_TRUE(Wren::IsProfilerRunning());
    EXPECT_TRUE(boxes.texts.empty());
    app.HandleDebugKey(static_cast<int>(platform::events::VK_F2));
    EXPECT_FALSE(Wren::IsProfilerRunning());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(std::regex_match(boxes.texts[0], std::regex("Total Time: [0-9]+\\.[0-9]{2}\n"))) << boxes.texts[0];
}

TEST(SectionProfiler, NestedStartsOfOneNameCountEveryCallAndTimeTheOuterPair)
{
    SectionProfiler profiler;
    // With 1000 ticks per second, each event tick below is one millisecond, so tick differences
    // read directly as times.
    profiler.SetTicksPerSecond(1000); // one tick per millisecond
    profiler.Reset(true);
    profiler.ProcessEvent({"A", 100, true});
    profiler.ProcessEvent({"a", 110, true});
    profiler.ProcessEvent({"a", 130, false});
    profiler.ProcessEvent({"A", 160, false});
    profiler.ProcessEvent({"never", 170, false}); // an end without a start is ignored
    profiler.ProcessEvent({"B", 200, true});
    profiler.ProcessEvent({"B", 220, false});
    profiler.ProcessEvent({"b", 230, true});
    profiler.ProcessEvent({"b", 270, false});
    profiler.Stop();
    // "A" and "a" merge into one section, and B and b into another, so exactly two remain; the
    // unmatched "never" end adds nothing.
    ASSERT_EQ(profiler.Sections().size(), 2u);
    // The lookup by "a" finds the section whose stored name keeps the spelling "A" from its first
    // start.
    const SectionProfiler::Section& a = profiler.Sections().at("a");
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.calls, 2);
    // The inner a pair (110..130) counts a call but adds no time; only the outer pair is timed,
    // 160 - 100 = 60.
    EXPECT_DOUBLE_EQ(a.totalTime, 60.0);
    EXPECT_DOUBLE_EQ(a.longest, 60.0);
    const SectionProfiler::Section& b = profiler.Sections().at("B");
    EXPECT_EQ(b.calls, 2);
    EXPECT_DOUBLE_EQ(b.totalTime, 60.0);
    // B's two pairs are timed separately, 20 and 40, so the total is 60 and the longest is the b
    // pair from 230 to 270.
    EXPECT_DOUBLE_EQ(b.longest, 40.0);
}

TEST(SectionProfiler, ReportListsSectionsByNameWithoutRegardToCase)
{
    SectionProfiler profiler;
    // At one tick per second the sections read as near zero, so the pattern checks only the shape
    // of each line.
    profiler.SetTicksPerSecond(1); // the counter barely moves during the test: a long period
    profiler.Reset(false);
    profiler.BeginSection("zeta");
    profiler.EndSection("zeta");
    profiler.BeginSection("Alpha");
    profiler.EndSection("Alpha");
    profiler.Stop();
    const std::string report = profiler.BuildReport();
    // Alpha is listed before zeta even though it was begun later.
    EXPECT_TRUE(std::regex_match(report, std::regex("Total Time: [0-9.]+\n"
                                                    "Alpha \\(1 calls, %[0-9.]+ time\\): [0-9.]+ \\([0-9.]+ avg, "
                                                    "[0-9.]+ longest\\)\n"
                                                    "zeta \\(1 calls, %[0-9.]+ time\\): [0-9.]+ \\([0-9.]+ avg, "
                                                    "[0-9.]+ longest\\)\n")))
        << report;
    // Nothing is queued while the profiler stands still, and a reset clears the results.
    profiler.BeginSection("late");
    // After Stop the "late" begin queues nothing, and this reset drops Alpha and zeta, so no
    // section is left.
    profiler.Reset(true);
    profiler.Stop();
    EXPECT_TRUE(profiler.Sections().empty());
}

TEST(MemoryLeakReport, SizesTakeTheirPluralAndTheTotalIsInBytesAndKilobytes)
{
    testsupport::TempDir dir;
    // The folder is given with a trailing slash, and the report then appears as mem_leaks.txt
    // inside it.
    Wren::SetAppDataFolder(dir.str() + "/");
    Wren::MemoryLeakTracker& tracker = Wren::GetMemoryLeakTracker();
    const char one = 0, three[3] = {};
    // Each entry records an address, a byte count, and the file and line shown in its report line.
    tracker.Enter(&one, 1, "alloc.cpp", 12);
    tracker.Enter(three, 3, "alloc.cpp", 40);
    Wren::WriteMemoryLeakReport();
    // The entries and the folder are undone before checking the text, so the shared tracker does
    // not carry them into later tests.
    tracker.Remove(&one);
    tracker.Remove(three);
    Wren::SetAppDataFolder("");
    const std::string text = testsupport::read_file(dir.file("mem_leaks.txt"));
    // The two leak lines may come in either order, so the pattern accepts both, and 1 + 3 = 4
    // bytes totals as 0KB.
    EXPECT_TRUE(std::regex_match(text, std::regex("Memory Leak Report for [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} "
                                                  "[0-9:]{8} [0-9]{4}\n"
                                                  "alloc\\.cpp\\((12|40)\\) : Leak [13] bytes?\n"
                                                  "alloc\\.cpp\\((12|40)\\) : Leak [13] bytes?\n"
                                                  "-{59}\n"
                                                  "Total Unfreed: 4 bytes \\(0KB\\)\n\n")))
        << text;
    // These two lines pin the plural: 1 byte has no "s", and 3 bytes does.
    EXPECT_NE(text.find("alloc.cpp(12) : Leak 1 byte\n"), std::string::npos);
    EXPECT_NE(text.find("alloc.cpp(40) : Leak 3 bytes\n"), std::string::npos);

    // Disabled, or with a folder that cannot take the file, nothing is written and nothing fails.
    tracker.enabled = false;
    // A disabled tracker writes no file at all, which the check on off.txt below confirms.
    tracker.WriteReport(dir.file("off.txt"));
    tracker.enabled = true;
    // The report cannot be written into a folder that does not exist, and the call returns without
    // failing.
    tracker.WriteReport(dir.file("missing/folder/mem_leaks.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("off.txt")));
}

} // namespace
