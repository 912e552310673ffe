#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "base/profile.h"
#include "diag_support.h"
#include "support/temp_dir.h"

namespace {

// Name texts of this file; nodes are keyed by the identity of the text.
const char outer_name[] = "ProfileTest::outer";
const char inner_name[] = "ProfileTest::inner";
const char top_name[] = "ProfileTest::top";
const char marked_name[] = "ProfileTest::marked";
const char marked_child_name[] = "ProfileTest::marked_child";

void spin_for_ticks(std::uint64_t ticks)
{
    const ravel::Stopwatch w;
    while (w.elapsed() < ticks) {
    }
}

std::string report(float threshold)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("profile.log");
    ravel::profile_write_report(threshold, path);
    return diagtest::read_file(path);
}

// The profiler's own cost is kept out of the numbers these tests put in.
void clear_lost(ravel::ProfileNode& node)
{
    node.lost = 0;
    for (auto& [name, child] : node.children)
        clear_lost(child);
}

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool ends_with(const std::string& s, const std::string& p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The report line of a node: "<indent><name>: ...".
std::string line_of(const std::string& text, const std::string& name)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find(name + ": ") != std::string::npos)
            return line;
    return {};
}

} // namespace

TEST(ProfileClock, MonotonicWithASaneFrequency)
{
    const std::uint64_t f = ravel::cached_clock_frequency();
    EXPECT_GE(f, 1000u);
    const std::uint64_t a = ravel::clock_ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t b = ravel::clock_ticks();
    ASSERT_GT(b, a);
    const double seconds = static_cast<double>(b - a) / static_cast<double>(f);
    EXPECT_GT(seconds, 0.015);
    EXPECT_LT(seconds, 1.0);
}

TEST(ProfileClock, VendorCodes)
{
    EXPECT_EQ(ravel::CpuInfo::vendor_from_text("GenuineIntel"), 0);
    EXPECT_EQ(ravel::CpuInfo::vendor_from_text("AMD ISBETTER"), 1);
    EXPECT_EQ(ravel::CpuInfo::vendor_from_text("GenuineTMx86"), 7);
    EXPECT_EQ(ravel::CpuInfo::vendor_from_text("SomethingNew"), -1);
}

TEST(ProfileScope, NestingBuildsTheTree)
{
    ravel::ProfileNode& root = ravel::profile_root();
    {
        ravel::ProfileScope outer(outer_name);
        EXPECT_EQ(ravel::current_profile_scope(), &outer);
        {
            ravel::ProfileScope inner(inner_name);
            ravel::ProfileScope top(top_name, true);
            EXPECT_EQ(top.parent, &inner);
            EXPECT_EQ(inner.parent, &outer);
        }
        EXPECT_EQ(ravel::current_profile_scope(), &outer);
    }
    EXPECT_EQ(ravel::current_profile_scope(), nullptr);
    ASSERT_EQ(root.children.count(outer_name), 1u);
    const ravel::ProfileNode& outer = root.children.at(outer_name);
    EXPECT_EQ(outer.children.count(inner_name), 1u); // inside outer
    EXPECT_EQ(root.children.count(top_name), 1u);    // top level: under the root
    EXPECT_EQ(outer.children.at(inner_name).children.count(top_name), 0u);
    EXPECT_GE(outer.calls, 1);
    EXPECT_EQ(outer.running, nullptr);
}

TEST(ProfileReport, LinesThresholdsAndAverages)
{
    ravel::profile_reset();
    ravel::ProfileNode& root = ravel::profile_root();
    const std::uint64_t f = ravel::cached_clock_frequency();
    {
        ravel::ProfileScope outer(outer_name);
        ravel::ProfileScope inner(inner_name);
    }
    // Numbers put in directly: a node entered 4 times for 2 seconds in total.
    ravel::ProfileNode& outer = root.children[outer_name];
    // Half a millisecond more: the report's own accounting is taken off the totals.
    outer.total = 2 * f + f / 2000;
    outer.calls = 4;
    ravel::ProfileNode& inner = outer.children[inner_name];
    inner.total = f / 500 + f / 2000; // 2 ms: well under 1 %
    inner.calls = 1;
    clear_lost(root);

    const std::string all = report(0.0f);
    EXPECT_EQ(all.rfind("Time lost on profile: ", 0), 0u) << all;
    // "<percent>%[<profiler share>]. time: <s>" for a node with children, "<percent>%. time: <s>" else.
    const std::string outer_line = line_of(all, outer_name);
    EXPECT_TRUE(starts_with(outer_line, "  ProfileTest::outer: ")) << all;
    EXPECT_TRUE(ends_with(outer_line, ".00]. time: 2.00. n: 4. average: 500.00")) << all;
    EXPECT_NE(outer_line.find("%["), std::string::npos) << all;
    const std::string inner_line = line_of(all, inner_name);
    EXPECT_TRUE(starts_with(inner_line, "    ProfileTest::inner: 0.")) << all;
    EXPECT_TRUE(ends_with(inner_line, "%. time: 0.00. n: 1. average: 2.00")) << all;
    EXPECT_NE(all.find("\nall: 100.00%["), std::string::npos) << all;

    const std::string filtered = report(1.0f);
    EXPECT_NE(line_of(filtered, outer_name), "");
    EXPECT_EQ(line_of(filtered, inner_name), "") << filtered;
    ravel::profile_reset();
}

TEST(ProfileReport, MarkedNodesAndRunningScopes)
{
    ravel::profile_reset();
    const std::uint64_t f = ravel::cached_clock_frequency();
    {
        ravel::ProfileScope marked(marked_name);
        ravel::ProfileScope child(marked_child_name, false, true); // always reported
    }
    ravel::ProfileNode& root = ravel::profile_root();
    ravel::ProfileNode& marked = root.children[marked_name];
    EXPECT_TRUE(marked.report_children);
    EXPECT_TRUE(marked.children[marked_child_name].always_report);
    marked.total = 0;
    marked.children[marked_child_name].total = 0;
    clear_lost(root);
    root.children[outer_name].total = 10 * f; // everything else is far bigger

    ravel::ProfileScope running(top_name, true);
    spin_for_ticks(f / 50); // 20 ms
    const std::string text = report(1.0f);
    EXPECT_EQ(line_of(text, marked_name), "");       // under the threshold itself ...
    EXPECT_NE(line_of(text, marked_child_name), ""); // ... but its marked child is written
    // The open scope is counted up to now and keeps running.
    EXPECT_GE(root.children[top_name].total, f / 50);
    EXPECT_TRUE(running.active);
    EXPECT_EQ(root.children[top_name].running, &running);
    running.stop();
    ravel::profile_reset();
}

TEST(ProfileReport, EmptyTreeWritesOnlyTheFirstLine)
{
    // A fresh process has no measures; here the numbers are cleared instead.
    ravel::profile_reset();
    for (auto& [name, child] : ravel::profile_root().children)
        child.total = 0;
    const std::string text = report(0.0f);
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}
