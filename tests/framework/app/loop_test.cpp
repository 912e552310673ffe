// The loop's timing on a clock the test moves.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/app_base.h"

namespace {

using namespace Wren;

// Notes every update, smooth update and draw attempt.
class TimedApp : public WrenAppBase {
public:
    std::vector<int> updatesAtDraw; // update count at each draw attempt that had updates before it
    std::vector<float> smooth;
    int draws = 0;
    int sinceDraw = 0;
    int maxBetweenDraws = 0;

    void UpdateOnce() override
    {
        WrenAppBase::UpdateOnce();
        ++sinceDraw;
        maxBetweenDraws = std::max(maxBetweenDraws, sinceDraw);
    }
    void UpdateSmooth(float fraction) override { smooth.push_back(fraction); }
    bool DrawIfDirty() override
    {
        ++draws;
        if (sinceDraw > 0)
            updatesAtDraw.push_back(mUpdateCount);
        sinceDraw = 0;
        return WrenAppBase::DrawIfDirty();
    }
};

// Runs loop steps until the loop sleeps (it has nothing left to do) or `limit` steps passed.
void RunUntilSleep(TimedApp& app, apptest::FakeClock& clock, int limit = 1000)
{
    const std::size_t sleeps = clock.sleeps.size();
    bool updated = false;
    for (int i = 0; i < limit && clock.sleeps.size() == sleeps; ++i)
        ASSERT_TRUE(app.ProcessLoopStep(updated));
}

TEST(LoopTimingTest, BankedTimeIsSpentInWholeSteps)
{
    apptest::FakeClock clock;
    clock.advanceOnSleep = false;
    TimedApp app;
    app.mLastTime = clock.now();
    app.mTimeBank = 35;
    RunUntilSleep(app, clock);
    EXPECT_EQ(app.mUpdateCount, 3);
    ASSERT_FALSE(app.updatesAtDraw.empty());
    EXPECT_EQ(app.updatesAtDraw.front(), 3); // three steps, then the draw
    EXPECT_DOUBLE_EQ(app.mTimeBank, 5.0);
    // Then the loop sleeps for the rest of the period instead of spinning.
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 5u);
}

TEST(LoopTimingTest, AStallIsCaughtUpOnlyUpToTheCap)
{
    const struct {
        double speed;
        int steps;      // steps the banked 200 ms give
        int maxBetween; // the most steps between draws once loading has ended
    } cases[] = {{1.0, 20, 10}, {0.25, 5, 3}, {2.0, 40, 20}};
    for (const auto& c : cases) {
        apptest::FakeClock clock;
        clock.advanceOnSleep = false;
        TimedApp app;
        app.mSpeed = c.speed;
        app.mLoaded = true;
        app.mLastTime = clock.now();
        clock.advance(1000); // a one-second stall
        RunUntilSleep(app, clock);
        EXPECT_EQ(app.mUpdateCount, c.steps) << c.speed;
        EXPECT_LE(app.maxBetweenDraws, c.maxBetween) << c.speed;
        EXPECT_GE(app.maxBetweenDraws, c.maxBetween - 1) << c.speed;
        EXPECT_LT(app.mTimeBank, app.mFrameTime / c.speed) << c.speed;
        EXPECT_EQ(app.mSleepCount, 1) << c.speed;
    }
}

TEST(LoopTimingTest, RealTimeKeepsTheUpdateRate)
{
    apptest::FakeClock clock; // sleeping moves the clock on
    TimedApp app;
    app.mLoaded = true;
    bool updated = false;
    for (int i = 0; i < 5000 && clock.now() < 100000 + 1000; ++i)
        ASSERT_TRUE(app.ProcessLoopStep(updated));
    // One second of sleeping at 10 ms per step: about 100 steps, never a burst.
    EXPECT_GE(app.mUpdateCount, 98);
    EXPECT_LE(app.mUpdateCount, 101);
    EXPECT_LE(app.maxBetweenDraws, 2);
}

TEST(LoopTimingTest, SmoothUpdatesOnARefreshLockedDisplay)
{
    apptest::FakeClock clock;
    TimedApp app;
    app.mSmoothUpdates = true;
    app.mWindowedNow = false; // full screen
    app.mRefreshRate = 60;
    app.mLastTime = clock.now();
    app.mTimeBank = 50; // three frames' worth (16.67 ms each)
    // Each frame: one step from phase 1 and the fraction in phase 2.
    for (int frame = 0; frame < 3; ++frame) {
        bool updated = false;
        int guard = 0;
        const std::size_t before = app.smooth.size();
        while (app.smooth.size() == before && guard++ < 20)
            app.ProcessLoopStep(updated);
    }
    EXPECT_EQ(app.mUpdateCount, 5);
    ASSERT_EQ(app.smooth.size(), 3u);
    for (float f : app.smooth)
        EXPECT_FLOAT_EQ(f, 1.6666666f);
}

TEST(LoopTimingTest, UpdatesFasterThanRealTimeDisableTheRefreshLock)
{
    apptest::FakeClock clock;
    clock.advanceOnSleep = false;
    TimedApp app;
    app.mLoaded = true;
    app.mSecondMarkTime = clock.now();
    // 100 updates in 800 ms of real time, three times in a row.
    for (int second = 0; second < 3; ++second) {
        for (int i = 0; i < 100; ++i) {
            app.mTimeBank = 10;
            app.mLastTime = clock.now();
            app.mLoopPhase = 1;
            app.mUpdatesWithoutDraw = 0; // drawn in between
            app.ProcessFrame(true);
            clock.advance(i % 2 == 0 ? 8 : 7); // < 800 ms per 100 updates
        }
        EXPECT_EQ(app.mUpdateCount, 100 * (second + 1));
        EXPECT_EQ(app.mNoRefreshLock, second == 2) << second;
    }
}

TEST(LoopTimingTest, StepModeDoesOneStepThenHolds)
{
    apptest::FakeClock clock;
    TimedApp app;
    app.mStepMode = 1;
    app.mLoopPhase = 1;
    bool updated = false;
    app.ProcessLoopStep(updated);
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(app.smooth, std::vector<float>{1.0f});
    EXPECT_EQ(app.draws, 1);
    EXPECT_EQ(app.mStepMode, 2);
    clock.sleeps.clear();
    for (int i = 0; i < 6; ++i)
        app.ProcessLoopStep(updated);
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{10, 10, 10}));
}

TEST(LoopTimingTest, PausedOrStoppedTimeRunsNoStepsButStillReadsMessages)
{
    for (const auto& setup : {std::pair<bool, double>{true, 1.0}, {false, 0.0}}) {
        apptest::FakeClock clock;
        TimedApp app;
        app.mPaused = setup.first;
        app.mSpeed = setup.second;
        app.mLastTime = clock.now();
        app.mTimeBank = 100;
        bool updated = false;
        for (int i = 0; i < 20; ++i)
            app.ProcessLoopStep(updated);
        EXPECT_EQ(app.mUpdateCount, 0);
        // Each paused frame waits, then goes back to the message phase.
        EXPECT_EQ(clock.sleeps.size(), 10u);
        app.mMessageQueue.push_back(QueuedMessage{});
        app.ProcessLoopStep(updated);
        app.ProcessLoopStep(updated);
        EXPECT_TRUE(app.mMessageQueue.empty());
    }
}

TEST(LoopTimingTest, AnIdleLoopWakesOncePerFrame)
{
    // One simulated second of an idle, loaded application: each wake-up is one
    // sleep of the loop, and between two of them the loop runs only the few
    // steps of one frame (a step that neither sleeps nor advances the clock
    // would repeat for ever here).
    const struct {
        const char* name;
        bool smooth;
        bool paused;
        int frames;
    } cases[] = {
        {"plain 10 ms steps", false, false, 100},
        {"smooth updates in a window at 60 Hz", true, false, 60},
        {"paused", false, true, 100},
    };
    for (const auto& c : cases) {
        apptest::FakeClock clock;
        TimedApp app;
        app.mLoaded = true;
        app.mSmoothUpdates = c.smooth;
        app.mRefreshRate = 60;
        app.mPaused = c.paused;
        bool updated = false;
        int steps = 0;
        while (clock.now() < 100000 + 1000 && steps < 20000) {
            ASSERT_TRUE(app.ProcessLoopStep(updated));
            ++steps;
        }
        EXPECT_GE(clock.now(), 100000u + 1000u) << c.name << ": the loop spun without waiting";
        EXPECT_GE(static_cast<int>(clock.sleeps.size()), c.frames - 2) << c.name;
        EXPECT_LE(static_cast<int>(clock.sleeps.size()), c.frames + 2) << c.name;
        EXPECT_LE(steps, 10 * c.frames) << c.name;
    }
}

TEST(LoopTimingTest, TheTimeBankIsCappedAndRestartsFromZero)
{
    apptest::FakeClock clock;
    WrenAppBase app;
    app.AccumulateTime(); // first call only notes the time
    EXPECT_EQ(app.mTimeBank, 0.0);
    clock.advance(30);
    app.AccumulateTime();
    EXPECT_EQ(app.mTimeBank, 30.0);
    clock.advance(5000);
    app.AccumulateTime();
    EXPECT_EQ(app.mTimeBank, 200.0);
}

TEST(LoadingTest, TheLoadingThreadRunsOnceAndIsNoticedByTheNextStep)
{
    struct LoadingApp : WrenAppBase {
        std::atomic<int> bodies{0};
        int completed = 0;
        void LoadingThreadBody() override
        {
            mLoadingTotal = 4;
            mLoadingDone = 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++bodies;
        }
        void LoadingCompleted() override { ++completed; }
    } app;
    EXPECT_EQ(app.GetLoadingProgress(), 0.0);
    app.StartLoadingThread();
    app.StartLoadingThread();
    EXPECT_TRUE(app.mLoadingBoost);
    app.WaitForLoadingThread();
    EXPECT_EQ(app.bodies, 1);
    EXPECT_EQ(app.GetLoadingProgress(), 0.5);
    EXPECT_FALSE(app.mLoaded);
    EXPECT_TRUE(app.UpdateIfDue());
    EXPECT_TRUE(app.mLoaded);
    EXPECT_FALSE(app.mLoadingBoost);
    EXPECT_EQ(app.completed, 1);
    EXPECT_EQ(app.GetLoadingProgress(), 1.0);
    app.UpdateIfDue();
    EXPECT_EQ(app.completed, 1);
}

TEST(LoopTest, AShutdownAskedFromAnotherThreadEndsTheLoop)
{
    apptest::FakeClock clock;
    TimedApp app;
    app.mMainThreadId = WrenAppBase::CurrentThreadId();
    std::thread([&] { app.Shutdown(); }).join();
    EXPECT_FALSE(app.mShutdown);
    app.MainLoop(); // returns once the next frame pass shut down
    EXPECT_TRUE(app.mShutdown);
}

} // namespace
