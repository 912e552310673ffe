// The placeholder form: one log line the first time a place is reached, whatever the threads.
#include "base/not_yet_built.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/process_log.h"

namespace {

// Each macro use is its own place; the logged line carries the text, the group and the file of the
// call.
void ReachTheTestPlace() { GLOAM_NOT_YET_BUILT("a place only this test reaches", "tests"); }

void ReachAnotherPlace() { GLOAM_NOT_YET_BUILT("another place", "tests"); }

} // namespace

TEST(NotYetBuiltTest, APlaceLogsItsLineOnceAndEachPlaceHasItsOwn)
{
    // The tail collects the process log while it lives, so count tells how often each place's line
    // was written.
    testsupport::ProcessLogTail tail;
    ReachTheTestPlace();
    ReachTheTestPlace();
    ReachAnotherPlace();
    // A third reach, after another place has logged, still adds nothing, because each place keeps
    // its own first time.
    ReachTheTestPlace();

    EXPECT_EQ(tail.count("[NotYetBuilt] not yet built: a place only this test reaches (tests) at "
                         "not_yet_built_test.cpp:"),
              1u)
        << tail.text();
    EXPECT_EQ(tail.count("[NotYetBuilt] not yet built: another place (tests) at not_yet_built_test.cpp:"), 1u)
        << tail.text();
}

TEST(NotYetBuiltTest, ThreadsReachingAPlaceTogetherLogItOnce)
{
    ravel::NotYetBuiltSite site("a place reached by many threads", "tests", __FILE__, __LINE__);
    std::atomic<int> firsts{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Eight threads call reached 100 times each, and exactly one of the 800 calls may return true.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Spinning on go holds the threads back, so their calls overlap instead of running one
            // after another.
            while (!go)
                std::this_thread::yield();
            for (int n = 0; n < 100; ++n)
                if (site.reached())
                    ++firsts;
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(firsts, 1);
    // After the race the site stays reached, so a later call reports false.
    EXPECT_FALSE(site.reached());
}
