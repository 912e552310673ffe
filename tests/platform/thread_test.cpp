// Pinning counts processors among those the thread may run on: a process held to some processors
// (taskset, a container) never lands on one it was kept off. Threads a pinned thread starts run on
// the processors it had before the pin, not on its one.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "support/keep_processors.h"

namespace {

using testsupport::KeepProcessors;

TEST(ThreadPinning, TheFirstProcessorIsTheFirstOfThoseTheThreadMayRunOn)
{
    const KeepProcessors keep;
    ASSERT_FALSE(keep.saved.empty());
    // Held to the last processor it may use (the only one when it has one), as by taskset.
    const int last = keep.saved.back();
    ASSERT_TRUE(platform::thread::allow_processors({last}));
    EXPECT_EQ(platform::thread::allowed_processors(), std::vector<int>{last});

    EXPECT_TRUE(platform::thread::pin_current_thread(0));
    EXPECT_EQ(platform::thread::allowed_processors(), std::vector<int>{last});
    EXPECT_FALSE(platform::thread::pin_current_thread(1)); // there is no second one
    EXPECT_EQ(platform::thread::allowed_processors(), std::vector<int>{last});

    // The probe's thread runs on that processor too.
    std::vector<int> probed;
    EXPECT_TRUE(platform::thread::run_pinned_to_first_processor([&] { probed = platform::thread::allowed_processors(); }));
    EXPECT_EQ(probed, std::vector<int>{last});

    // Given back, the thread may run on all of them again.
    ASSERT_TRUE(platform::thread::allow_processors(keep.saved));
    EXPECT_EQ(platform::thread::allowed_processors(), keep.saved);
}

// Each way our layer starts a thread, run from a thread pinned (twice, as each new application
// does) after a taskset-like hold to all but one of its processors: the new thread runs on that
// wider set, never on the pinner's one processor, and the pinner stays pinned.
TEST(ThreadPinning, ThreadsStartedByAPinnedThreadRunOnItsProcessorsFromBeforeThePin)
{
    const KeepProcessors keep;
    if (keep.saved.size() < 2)
        GTEST_SKIP() << "the process may run on one processor only: a pin narrows nothing";
    // Held to all but its first allowed processor when it has three or more, so that the wider set
    // is one the test chose rather than the whole machine.
    std::vector<int> wider = keep.saved;
    if (wider.size() > 2)
        wider.erase(wider.begin());
    ASSERT_TRUE(platform::thread::allow_processors(wider));
    ASSERT_TRUE(platform::thread::pin_current_thread(0));
    ASSERT_TRUE(platform::thread::pin_current_thread(0));
    ASSERT_EQ(platform::thread::allowed_processors(), std::vector<int>{wider.front()});
    EXPECT_EQ(platform::thread::processors_for_new_threads(), wider);

    using Starter = bool (*)(const std::function<void()>&);
    const struct {
        const char* name;
        Starter start;
    } starters[] = {
        {"start, joined",
         [](const std::function<void()>& fn) {
             platform::thread::start(fn).join();
             return true;
         }},
        {"run_with_timeout", [](const std::function<void()>& fn) { return platform::thread::run_with_timeout(fn, 600000); }},
    };
    for (const auto& c : starters) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        std::vector<int> grandchild;
        ASSERT_TRUE(c.start([&] {
            seen = platform::thread::allowed_processors();
            // Not pinned itself: its own threads keep its processors.
            platform::thread::start([&] { grandchild = platform::thread::allowed_processors(); }).join();
        }));
        EXPECT_EQ(seen, wider);
        EXPECT_EQ(grandchild, wider);
    }
    EXPECT_EQ(platform::thread::allowed_processors(), std::vector<int>{wider.front()});

    // Given processors, the thread no longer counts as pinned: its threads take those.
    ASSERT_TRUE(platform::thread::allow_processors({wider.back()}));
    std::vector<int> seen;
    platform::thread::start([&] { seen = platform::thread::allowed_processors(); }).join();
    EXPECT_EQ(seen, std::vector<int>{wider.back()});
}

} // namespace
