// Pinning counts processors among those the thread may run on: a process held to some processors
// (taskset, a container) never lands on one it was kept off.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the test thread its processors back however a test ends.
struct KeepProcessors {
    std::vector<int> saved = platform::thread::allowed_processors();
    ~KeepProcessors() { platform::thread::allow_processors(saved); }
};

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

} // namespace
