/*
 * Tests the application base object through its public members: the defaults set at construction,
 * the process-wide pointers it installs and clears, how Shutdown behaves across threads and with
 * the cursor thread, loading thread and music player, the forwarding of dialog buttons, and nested
 * muting. Small subclasses and music players count or record the hooks they receive, so a test can
 * check how often shut-down reached each one and in what state. Tests set internal flags directly
 * to put the object into the state a case needs, such as a running cursor thread or a started
 * loading thread.
 */
#include "framework/app/app_base.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/music/music_interface.h"

namespace {

using namespace Wren;

// Counts the hooks that shut-down runs.
class CountingApp : public WrenAppBase {
public:
    // Each counter rises once per call of its hook, which lets the cross-thread test prove that
    // repeated Shutdown calls run each hook only once.
    int preShutdownCalls = 0;
    int settingsWrites = 0;
    void PreShutdown() override { ++preShutdownCalls; }
    void WriteSettingsToRegistry() override { ++settingsWrites; }
};

// A music player that notes what happens to it.
class RecordingMusic : public MusicInterface {
public:
    // Holds references to the test's own locals, so those must outlive the player; the app deletes
    // the player while the test still owns them.
    RecordingMusic(int& stops, std::atomic<bool>& loadingDone, bool& doneWhenDeleted)
        : mStops(stops), mLoadingDone(loadingDone), mDoneWhenDeleted(doneWhenDeleted)
    {}
    // Records whether loading had finished at the moment the app deleted the player, which is how
    // the destructor test sees the order of waiting and deleting.
    ~RecordingMusic() override { mDoneWhenDeleted = mLoadingDone.load(); }
    void StopAllMusic() override { ++mStops; }

private:
    int& mStops;
    std::atomic<bool>& mLoadingDone;
    bool& mDoneWhenDeleted;
};

TEST(AppBaseTest, FreshObjectHasTheDefaults)
{
    WrenAppBase app;
    EXPECT_EQ(gAppBase, &app);
    EXPECT_EQ(gAppForWindows, &app);
    EXPECT_EQ(app.mScreenWidth, 640);
    EXPECT_EQ(app.mScreenHeight, 480);
    EXPECT_EQ(app.mColorDepth, 16);
    EXPECT_EQ(app.mFrameTime, 10);
    EXPECT_EQ(app.GetMusicVolume(), 0.85);
    EXPECT_EQ(app.GetSfxVolume(), 0.85);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_TRUE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, -1);
    EXPECT_EQ(app.mPreferredY, -1);
    EXPECT_EQ(app.mProductName, "Product");
    EXPECT_EQ(app.mTitle, L"WrenApp");
    EXPECT_EQ(app.mSpeed, 1.0);
    EXPECT_EQ(app.mRefreshRate, 100);
    EXPECT_EQ(app.mDemo.prefix, "wrenapp");
    EXPECT_EQ(app.mDemo.path, "wrenapp.dmo");
    EXPECT_EQ(app.mAspectRatio, Ratio(4, 3));
    EXPECT_EQ(app.mMinVideoMemory3D, 6);
    EXPECT_EQ(app.mRecVideoMemory3D, 14);
    EXPECT_TRUE(app.mSingleInstance);
    EXPECT_TRUE(app.mPageFlipping);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_EQ(app.GetDialogCount(), 0);
    EXPECT_FALSE(app.mStartFolder.empty()); // the test program's own folder
    EXPECT_TRUE(ImageLib::Jpeg2000CodecLoaded());

    // The clamp table caps sums at 255: indexes up to 255 map to themselves, and 256 and above,
    // checked up to 511, all map to 255.
    for (const auto& [index, value] : std::vector<std::pair<int, int>>{
             {0, 0}, {200, 200}, {254, 254}, {255, 255}, {256, 255}, {300, 255}, {511, 255}})
        EXPECT_EQ(app.mAddClampTable[index], value) << index;
}

TEST(AppBaseTest, DestructionClearsTheProcessPointers)
{
    {
        WrenAppBase app;
        ASSERT_EQ(gAppBase, &app);
    }
    // Leaving the scope must reset both globals to null, so later tests start with no application
    // object.
    EXPECT_EQ(gAppBase, nullptr);
    EXPECT_EQ(gAppForWindows, nullptr);
}

TEST(AppBaseTest, ShutdownFromAnotherThreadOnlyRaisesTheRequest)
{
    CountingApp app;
    // Marking the current thread as the main one makes the lambda below count as another thread.
    app.mMainThreadId = WrenAppBase::CurrentThreadId();
    app.mSettingsRead = true;

    // From another thread Shutdown only sets mShutdownRequested; no hook runs and neither
    // mShutdown nor mExitLoop changes.
    std::thread other([&] { app.Shutdown(); });
    other.join();
    EXPECT_TRUE(app.mShutdownRequested);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_FALSE(app.mExitLoop);
    EXPECT_EQ(app.preShutdownCalls, 0);
    EXPECT_EQ(app.settingsWrites, 0);

    // The main thread completes it, once however often it is asked.
    app.Shutdown();
    // A second call on the main thread finds shut-down already done and runs no hook again.
    app.Shutdown();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mExitLoop);
    EXPECT_EQ(app.preShutdownCalls, 1);
    EXPECT_EQ(app.settingsWrites, 1);
    EXPECT_FALSE(ImageLib::Jpeg2000CodecLoaded());
}

TEST(AppBaseTest, ShutdownWaitsForTheCursorThreadAndStopsTheMusic)
{
    int stops = 0;
    std::atomic<bool> unused{true};
    bool ignored = false;
    WrenAppBase app;
    app.mMusicInterface = std::make_unique<RecordingMusic>(stops, unused, ignored);
    // With this flag set Shutdown must wait; the cursor thread clears it only 30 ms after seeing
    // mShutdown, so Shutdown returning with sawShutdown true and the flag false shows it waited.
    app.mCursorThreadRunning = true;

    std::atomic<bool> sawShutdown{false};
    std::thread cursor([&] {
        while (!app.mShutdown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawShutdown = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        app.mCursorThreadRunning = false;
    });
    app.Shutdown();
    EXPECT_TRUE(sawShutdown);
    EXPECT_FALSE(app.mCursorThreadRunning);
    EXPECT_EQ(stops, 1);
    cursor.join();
}

// With no software cursor the cursor thread sleeps until it is woken instead of looking every
// 10 ms; a software cursor set on the display wakes it, and it follows that cursor until shut-down.
TEST(AppBaseTest, TheCursorThreadSleepsUntilASoftwareCursorOrShutDownWakesIt)
{
    WrenAppBase app;
    app.mDisplay = std::make_unique<DDInterface>(&app);
    // Each start clears mShutdown and sets mCursorThreadRunning, since the previous run ended with
    // the opposite values.
    const auto start = [&app] {
        app.mShutdown = false;
        app.mCursorThreadRunning = true;
        return std::thread([&app] { app.CursorThreadLoop(); });
    };
    // Ends within two seconds by itself (answering whether it did), else is woken to end.
    const auto ended_by_itself = [&app](std::thread& cursor) {
        // 200 rounds of 10 ms give the two-second limit; the wake afterwards lets a thread that
        // did not end by itself still end, so join returns.
        for (int i = 0; i < 200 && app.mCursorThreadRunning; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool ended = !app.mCursorThreadRunning;
        app.WakeCursorThread();
        cursor.join();
        return ended;
    };

    // Asleep: the shut-down flag alone is not seen until a wake (looking every 10 ms, the thread
    // would have seen it and ended).
    std::thread idle = start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    app.mShutdown = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(app.mCursorThreadRunning);
    app.WakeCursorThread();
    idle.join();
    EXPECT_FALSE(app.mCursorThreadRunning);

    // A software cursor wakes it; following, it looks again every 10 ms and so sees the flag.
    MemoryImage cursorImage;
    cursorImage.Create(4, 4);
    std::thread following = start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(app.mDisplay->SetCursorImage(&cursorImage));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    app.mShutdown = true;
    EXPECT_TRUE(ended_by_itself(following));
    app.mDisplay->SetCursorImage(nullptr);

    // Shut-down wakes a sleeping thread.
    std::thread woken = start();
    app.mShutdown = false;
    app.Shutdown();
    woken.join();
    EXPECT_FALSE(app.mCursorThreadRunning);
    app.mDisplay.reset();
}

TEST(AppBaseTest, ShutdownDuringPlaybackRestoresTheSavedVolumes)
{
    WrenAppBase app;
    // During playback Shutdown puts back the volumes saved before it, here 0.25 and 0.5, as the
    // current volumes.
    app.mDemo.playing = true;
    app.mSavedMusicVolume = 0.25;
    app.mSavedSfxVolume = 0.5;
    app.Shutdown();
    EXPECT_EQ(app.GetMusicVolume(), 0.25);
    EXPECT_EQ(app.GetSfxVolume(), 0.5);
}

TEST(AppBaseTest, DestructorWaitsForTheLoadingThreadBeforeDeletingTheManagers)
{
    std::atomic<bool> loadingDone{false};
    bool doneWhenMusicDeleted = false;
    int stops = 0;
    std::thread loader;
    {
        WrenAppBase app;
        app.mMusicInterface = std::make_unique<RecordingMusic>(stops, loadingDone, doneWhenMusicDeleted);
        app.mLoadingThreadStarted = true;
        // The loader marks loading done 60 ms later, while the app's destructor runs at once at
        // the end of this scope; doneWhenMusicDeleted is true only if destruction waited for
        // mLoadingThreadDone before deleting the music player.
        loader = std::thread([&app, &loadingDone] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            loadingDone = true;
            app.mLoadingThreadDone = true;
        });
    }
    loader.join();
    EXPECT_TRUE(doneWhenMusicDeleted);
    // One stop shows destruction also stopped the music exactly once.
    EXPECT_EQ(stops, 1);
}

TEST(AppBaseTest, DialogButtonsReachTheApplicationsButtonOperations)
{
    struct ButtonApp : WrenAppBase {
        std::vector<int> pressed, released;
        void ButtonPressed(int id) override { pressed.push_back(id); }
        void ButtonReleased(int id) override { released.push_back(id); }
    } app;
    DialogListener& listener = app;
    // Dialog 1000 adds 2000 to the button id and 1001 adds 3000, so button 5 arrives as 2005 and
    // 3005, and a release of 7 from 1001 as 3007; 1002 is not forwarded.
    listener.DialogButtonPressed(5, 1000);
    listener.DialogButtonPressed(5, 1001);
    listener.DialogButtonPressed(5, 1002); // ignored
    listener.DialogButtonReleased(7, 1001);
    EXPECT_EQ(app.pressed, (std::vector<int>{2005, 3005}));
    EXPECT_EQ(app.released, (std::vector<int>{3007}));

    // A press with a click count reports a plain press.
    ButtonListener& buttons = app;
    buttons.ButtonPressedWithClicks(12, 2);
    EXPECT_EQ(app.pressed.back(), 12);
}

TEST(AppBaseTest, MuteNestsAndTheMusicPlayerHearsZeroMeanwhile)
{
    struct VolumeMusic : MusicInterface {
        std::vector<double> sent;
        void SetVolume(double v) override { sent.push_back(v); }
    };
    WrenAppBase app;
    // The app takes ownership through reset; the raw pointer is kept only to read what the player
    // was sent.
    auto* music = new VolumeMusic;
    app.mMusicInterface.reset(music);

    // Two kinds of mute are counted apart: after one push of each and a pop of the true kind, one
    // count remains and the app stays muted.
    app.PushMute(false);
    app.PushMute(true);
    app.PopMute(true);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(music->sent.back(), 0.0);
    app.SetMusicVolume(0.5); // stored, but the player still hears silence
    EXPECT_EQ(music->sent.back(), 0.0);
    EXPECT_EQ(app.GetMusicVolume(), 0.5);
    app.PopMute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(music->sent.back(), 0.5);
    app.PopMute(false); // at count 0: stays 0, volumes applied again
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(music->sent.back(), 0.5);
}

TEST(AppBaseTest, RestoringTheWindowFollowsTheDisabledFlag)
{
    WrenAppBase app;
    EXPECT_TRUE(app.CanRestoreWindow());
    app.mWindowDisabled = true;
    EXPECT_FALSE(app.CanRestoreWindow());
}

} // namespace
