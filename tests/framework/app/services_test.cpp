// Random generator, stopwatch, processor clock and the recursive lock.
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "framework/app/critical_section.h"
#include "framework/app/high_res_timer.h"
#include "framework/app/mersenne_twister.h"
#include "framework/app/static_defaults.h"

namespace {

using namespace Wren;

// Seed 0 and the default constructor both give the same state as 4357. The index of 624 lies past
// the last state word, so the first Next regenerates the state.
TEST(MersenneTwisterTest, SeedingGivesThePublishedState)
{
    MersenneTwister a(4357);
    MersenneTwister zero(0);
    MersenneTwister byDefault;
    EXPECT_EQ(a.GetStateWord(0), 4357u);
    EXPECT_EQ(a.GetStateWord(1), 2621793274u);
    EXPECT_EQ(a.GetIndex(), 624);
    for (int i = 0; i < MersenneTwister::kStateSize; ++i) {
        ASSERT_EQ(zero.GetStateWord(i), a.GetStateWord(i)) << i;
        ASSERT_EQ(byDefault.GetStateWord(i), a.GetStateWord(i)) << i;
    }
}

TEST(MersenneTwisterTest, OutputMatchesTheReferenceGenerator)
{
    // Seed 0 is left out because it seeds as 4357 here, which std::mt19937(0) does not. 5489 is
    // std::mt19937's default seed, and 0xFFFFFFFF is the top edge.
    for (std::uint32_t seed : {4357u, 5489u, 1u, 0xFFFFFFFFu}) {
        MersenneTwister mine(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) // crosses three regenerations of the state
            ASSERT_EQ(mine.Next(), reference()) << "seed " << seed << " draw " << i;
    }
    // Re-seeding starts the sequence over.
    MersenneTwister again(77);
    const std::uint32_t first = again.Next();
    again.Next();
    again.Seed(77);
    EXPECT_EQ(again.Next(), first);
}

TEST(MersenneTwisterTest, SeedRandomSeedsTheProcessGenerator)
{
    // SeedRandom reseeds the shared gRandom, so its draws follow std::mt19937 with the same seed,
    // and 0 again maps to 4357.
    SeedRandom(123456);
    std::mt19937 reference(123456);
    EXPECT_EQ(gRandom.Next(), reference());
    EXPECT_EQ(gRandom.Next(), reference());
    SeedRandom(0);
    EXPECT_EQ(gRandom.GetStateWord(0), 4357u);
}

// An unstarted timer reports 0 and cannot be stopped. Durations are in milliseconds, since a 20 ms
// sleep reads at least 15. After Stop the value is frozen, and a second Stop returns false.
TEST(HighResTimerTest, StopwatchMeasuresAndKeepsItsLastValue)
{
    HighResTimer never;
    EXPECT_EQ(never.GetDuration(), 0.0);
    EXPECT_FALSE(never.Stop());
    EXPECT_EQ(gFpsTimer.IsRunning(), false);

    HighResTimer t;
    t.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(t.GetDuration(), 15.0); // measured while running
    EXPECT_TRUE(t.Stop());
    const double kept = t.GetDuration();
    EXPECT_GE(kept, 15.0);
    EXPECT_LT(kept, 5000.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t.GetDuration(), kept);
    EXPECT_FALSE(t.Stop());
}

TEST(HighResTimerTest, CpuSpeedIsPlausible)
{
    // The speed is in hertz and must fall between 10 MHz and 100 GHz.
    const std::int64_t speed = GetCpuSpeed();
    EXPECT_GT(speed, 10'000'000); // more than 10 MHz
    EXPECT_LT(speed, 100'000'000'000);
}

TEST(CriticalSectionTest, OwnerMayEnterAgainOthersWait)
{
    CriticalSection section;
    // Two entries are held here, so another thread's TryEnter fails. The nested lock's release and
    // the one Leave bring the count to zero, after which the other thread gets in and leaves
    // again.
    section.Enter();
    {
        CriticalSectionLock nested(section); // recursive entry does not block
        std::atomic<bool> otherGotIt{true};
        std::thread([&] { otherGotIt = section.TryEnter(); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    section.Leave();

    std::atomic<bool> otherGotIt{false};
    std::thread([&] {
        otherGotIt = section.TryEnter();
        if (otherGotIt)
            section.Leave();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(StaticDefaultsTest, DummyImageIsEmptyAndFontLockUsable)
{
    EXPECT_EQ(gDummyImage.GetWidth(), 0);
    EXPECT_EQ(gDummyImage.GetHeight(), 0);
    // Taking gFontLock twice on one thread must not block.
    CriticalSectionLock lock(gFontLock);
    CriticalSectionLock again(gFontLock);
}

} // namespace
