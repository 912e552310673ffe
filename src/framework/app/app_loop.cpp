// The application's main loop: message phase, fixed update steps from banked
// real time, smooth updates, paced drawing, deferred deletions and the
// resource-loading thread.
#include <algorithm>
#include <cmath>
#include <thread>

#include "framework/app/app_base.h"
#include "platform/crash_handler.h"
#include "framework/app/app_internal.h"
#include "framework/app/loop_clock.h"
#include "framework/app/screen_saver_state.h"
#include "framework/demo/demo_records.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/music/music_interface.h"
#include "framework/text/helpers.h"
#include "framework/widgets/widget.h"
#include "platform/debug.h"
#include "platform/events.h"
#include "platform/instance_lock.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace Wren {

namespace detail {
bool gDisplayLost = false;
} // namespace detail

namespace {

// When the running instance last looked for a second instance's notice.
std::uint32_t gLastNoticeCheck = 0;
std::uint32_t gLastSavesLockCheck = 0;

void DebugLine(const std::string& text)
{
    if (platform::debug::debugger_present())
        platform::debug::output_debug_string(text.c_str());
}

} // namespace

void WrenAppBase::RunMainLoop()
{
    // A run already shut down during start-up has no loop.
    if (mShutdown)
        return;
    // (Thread priorities are left to the system on this platform.)
    if (!mCursorThreadRunning) {
        mCursorThreadRunning = true;
        platform::thread::start([this] { CursorThreadLoop(); }).detach();
    }
    // Loading starts before the window shows, so the first frames can report
    // its progress.
    StartLoadingThread();
    if (mMainWindow != nullptr) {
        platform::window::show(mMainWindow);
        platform::window::raise(mMainWindow);
    }
    // Input idles and timer ticks count from the loop's start.
    const std::uint32_t start = LoopTime();
    mLoopRunning = true;
    mLastInputTime = start;
    mLastTimerTick = start;
    // The loading thread uses the managers: wait for it before returning to
    // whoever may destroy them.
    MainLoop();
    ProcessDeferredDeletes();
    mLoopRunning = false;
    WaitForLoadingThread();
    // Run statistics for a debugger.
    DebugLine(FormatString("Seconds       = %g\r\n", (LoopTime() - start) * 0.001));
    DebugLine(FormatString("Sleep Count   = %d\r\n", mSleepCount));
    DebugLine(FormatString("Update Count  = %d\r\n", mUpdateCount));
    DebugLine(FormatString("Draw Count    = %d\r\n", mDrawCount));
    DebugLine(FormatString("Draw Time     = %d\r\n", mTotalDrawTime));
    DebugLine(FormatString("Screen Blt    = %d\r\n", mLastDrawDuration));
    if (mLastDrawDuration + mTotalDrawTime > 0)
        DebugLine(FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mLastDrawDuration + mTotalDrawTime)));
    // The hook, then the settings as they stand at the end of the run.
    MainLoopEnded();
    WriteSettingsToRegistry();
}

void WrenAppBase::MainLoop()
{
    while (!mShutdown) {
        if (mExitLoop)
            mExitLoop = false;
        RunUntilUpdate();
    }
}

bool WrenAppBase::RunUntilUpdate()
{
    for (;;) {
        bool updated = false;
        if (!ProcessLoopStep(updated))
            return false;
        if (updated)
            return true;
    }
}

bool WrenAppBase::ProcessLoopStep(bool& updated)
{
    updated = false;
    if (mExitLoop)
        return false;
    // A finished frame starts the next one with the message phase.
    if (mLoopPhase == 3)
        mLoopPhase = 0;
    ++mLoopDepth;

    if (mLoopPhase == 0) {
        // The message phase: every waiting window message goes through the window procedure.
        platform::events::pump(
            [this](const platform::events::Message& m) { SendToWindow(m.window, m.message, m.wparam, m.lparam); },
            &mShutdown);
        // A second instance's notice reaches the main window as the
        // registered message (a few times a second at most). The second
        // instance shows its box once the window has acted on it, so the box
        // opens in front of this window.
        // It comes beside either lock: the session's from a start of this session, the saves' from
        // one of another.
        // The lock beside the saves is tried again (or taken again) each second: the sooner it is
        // held, the sooner a game started elsewhere on these saves meets this one.
        if (!mShutdown && LoopTime() - gLastSavesLockCheck >= 1000) {
            gLastSavesLockCheck = LoopTime();
            mSavesLock.keep();
        }
        if (mMainWindow != nullptr && mNotifyMessage != 0 && !mShutdown && LoopTime() - gLastNoticeCheck >= 250) {
            gLastNoticeCheck = LoopTime();
            const auto notify = [this] { SendToWindow(mMainWindow, mNotifyMessage, 0, 0); };
            if (platform::instance_lock::take_notice(mInstanceMutex)) {
                notify();
                platform::instance_lock::notice_answered(mInstanceMutex);
            }
            // The lock beside the saves may be replaced or given up by a save on another thread;
            // the window procedure, which may save itself, runs outside its guard.
            mSavesLock.answer_notice(notify);
        }
        // A playback dialog asked for by a key opens here, outside the window procedure.
        if (mDemoDialogRequest != 0 && !mDemoDialogOpen && !mShutdown) {
            const std::int32_t request = mDemoDialogRequest;
            mDemoDialogRequest = 0;
            if (request == 'J')
                ShowDemoJumpDialog();
            else
                ShowDemoMarkerList();
        }
        ReplayDemoRecords();
        ProcessQueuedMessages(true);
        if (mMessageQueue.empty())
            mLoopPhase = 1;
    } else {
        // The frame phase: a normal frame, or one single step (F10) and the
        // pause after it.
        switch (mStepMode) {
        case 0: {
            const std::int32_t before = mUpdateCount;
            ProcessFrame(true);
            if (mUpdateCount != before)
                updated = true;
            break;
        }
        case 2:
            LoopSleep(static_cast<std::uint32_t>(std::max(mFrameTime, 0)));
            mLoopPhase = 3;
            break;
        case 1:
            mStepMode = 2;
            UpdateIfDue();
            UpdateSmooth(1.0f);
            DrawIfDirty();
            break;
        default: break;
        }
    }
    --mLoopDepth;
    return true;
}

bool WrenAppBase::ProcessFrame(bool allowSleep)
{
    // A shut-down asked for by another thread is completed here, on the main thread.
    if (mShutdownRequested)
        Shutdown();

    // Refresh-locked timing paces updates by the display's refresh instead of
    // the fixed frame time.
    const bool locked = !mDemo.playing && mSmoothUpdates && !mNothingDrawn && !mNoRefreshLock && !mWindowedNow;
    const double period = mSmoothUpdates ? 1000.0 / mRefreshRate / mSpeed : mFrameTime / mSpeed;
    const double stepsPerFrame = mSmoothUpdates ? 1000.0 / (mRefreshRate * mFrameTime) : 1.0;

    // Playback running ahead to a jump target or to the end of the demo.
    if (mDemo.playing && CatchUpDemo(stepsPerFrame))
        return true;

    // Paused: nothing advances. The frame ends here, so that the next step
    // reads messages (one may end the pause), after waiting for one of them
    // or a frame's time rather than spinning.
    if (mPaused || mSpeed <= 0.0) {
        ProcessDeferredDeletes();
        mLoopPhase = 3;
        if (!allowSleep)
            return false;
        LoopSleep(static_cast<std::uint32_t>(std::max(mFrameTime, 1)));
        return true;
    }

    // Bank the real time that passed.
    const std::uint32_t now = LoopTime();
    std::uint32_t slept = 0;
    if (!locked)
        AccumulateTime();

    bool drawBranch = mLoopPhase != 1 && mLoopPhase != 2;
    if (mLoopPhase == 1) {
        // The update phase: update while banked time allows, but draw at least
        // every few updates once loaded.
        ++mUpdatesWithoutDraw;
        if (mUpdatesWithoutDraw >= static_cast<int>(std::ceil(mSpeed * 10)) && mLoaded) {
            drawBranch = true;
        } else if (locked ? (mDrawDue && static_cast<int>(period * 0.75) > mTimeBank) : (mTimeBank < period)) {
            drawBranch = true;
        } else {
            // Updates faster than real time make refresh-locked timing unusable.
            if (!mDemo.playing && mSpeed == 1.0) {
                ++mUpdatesSinceMark;
                if (mFrameTime > 0 && mUpdatesSinceMark >= (mFrameTime + 999) / mFrameTime) {
                    if (now - mSecondMarkTime > 800) {
                        mFastSecondCount = 0;
                    } else if (++mFastSecondCount >= 3) {
                        mNoRefreshLock = true;
                    }
                    mSecondMarkTime = now;
                    mUpdatesSinceMark = 0;
                }
            }
            // One update; the smooth phase follows it.
            if (UpdateIfDue())
                mLoopPhase = 2;
            mDrawDue = true;
        }
    } else if (mLoopPhase == 2) {
        // The smooth phase: the fractional updates that refresh-locked
        // timing owes, then the smooth update of the frame.
        mLoopPhase = 3;
        RunOwedUpdates(stepsPerFrame);
        mTimeBank -= period;
        if (locked)
            mTimeBank = std::max(mTimeBank - 0.2, 0.0);
    }

    if (drawBranch) {
        // The draw phase: draw when due, else sleep until the next update is.
        mLoopPhase = 3;
        mUpdatesWithoutDraw = 0;
        if (mDrawDue) {
            DrawIfDirty();
        } else {
            // Rounded up: less than a millisecond short would otherwise spin
            // through the loop until the bank fills.
            const int wait = static_cast<int>(std::ceil(period - mTimeBank));
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                LoopSleep(static_cast<std::uint32_t>(wait));
                slept = static_cast<std::uint32_t>(wait);
            }
        }
    }

    // While loading, give the loading thread twice the time worked.
    if (mLoadingBoost) {
        std::int64_t y = (static_cast<std::int64_t>(LoopTime() - slept - now)) * 2 - slept;
        y = std::min<std::int64_t>(y, 250);
        if (y >= 0) {
            if (!allowSleep)
                return false;
            LoopSleep(static_cast<std::uint32_t>(y));
        }
    }

    // Widgets queued for deletion during the frame go now that nothing uses them.
    ProcessDeferredDeletes();
    return true;
}

void WrenAppBase::RunOwedUpdates(double stepsPerFrame)
{
    mUpdateFraction += stepsPerFrame - 1.0;
    ProcessDeferredDeletes();
    while (mUpdateFraction >= 1.0) {
        ReplayDemoRecords();
        ++mUpdatesWithoutDraw;
        if (!UpdateIfDue())
            break;
        ProcessDeferredDeletes();
        mUpdateFraction -= 1.0;
    }
    UpdateSmooth(static_cast<float>(stepsPerFrame));
    ProcessDeferredDeletes();
}

void WrenAppBase::AccumulateTime()
{
    const std::uint32_t t = LoopTime();
    if (mLastTime == 0) {
        mLastTime = t;
        return;
    }
    mTimeBank = std::min(mTimeBank + static_cast<double>(t - mLastTime), 200.0);
    mLastTime = t;
}

bool WrenAppBase::UpdateIfDue()
{
    // A blanked screen stands still.
    if (detail::ScreenSaver().blank)
        return false;
    // The end of loading is noticed here, on the main thread, between updates. A playback takes
    // it when the recording did, once its own loading has finished too.
    const bool playing = mDemo.playing && mDemo.started;
    if (mLoadingThreadDone && !mLoaded && (!playing || mDemo.loadingDone)) {
        mLoaded = true;
        mLoadingBoost = false;
        LoadingCompleted();
        if (DemoRecordsWritten())
            WriteDemoEvent(mDemo, mUpdateCount, kDemoLoadingDone);
    }
    if (playing) {
        // Loading ends at the recorded update, and no update passes a record not yet replayed.
        if (mLoaded != mDemo.loadingDone || mDemoDialogOpen)
            return false;
        if (mDemo.headerPending && !DemoStreamAtEnd(mDemo))
            ReadDemoRecordHeader();
        if (mUpdateCount == mDemo.dueUpdate)
            return false;
    }
    UpdateOnce();
    return true;
}

void WrenAppBase::UpdateOnce()
{
    ++mUpdateCount;
    if (mCrashOnUpdate)
        platform::debug::crash_now();
    // The widget manager's update pass.
    if (!mMinimized && mInputTarget->UpdateStep())
        ++mChangedUpdateCount;
    if (mMusicInterface != nullptr)
        mMusicInterface->UpdateMusic();
    CleanSharedImages();
}

void WrenAppBase::UpdateSmooth(float fraction)
{
    if (mSmoothUpdates && !mMinimized)
        mInputTarget->UpdateStepSmooth(fraction);
}

bool WrenAppBase::DrawIfDirty()
{
    // A lost display is only recovered, not drawn into.
    if (detail::gDisplayLost) {
        Redraw(nullptr);
        mDrawDue = false;
        mNothingDrawn = true;
        return false;
    }
    if (mShowOverlay) {
        if (mOverlayKind == 0) {
            UpdateFpsOverlay();
        } else if (mOverlayKind == 1) {
            int x = 0;
            int y = 0;
            mInputTarget->GetLastMousePosition(x, y);
            UpdateMouseOverlay(x, y);
        }
        if (mDemo.playing)
            UpdateDemoTimeOverlay();
    }
    // The screen-saver check runs about once a second.
    const std::uint32_t now = LoopTime();
    static std::uint32_t lastIdleCheck = 0;
    if (now - lastIdleCheck > 1000) {
        lastIdleCheck = now;
        ScreenSaverIdleCheck(now);
    }
    bool present = !detail::ScreenSaver().blank;
    // Draw what is dirty; present it only when something was drawn (or a
    // second has passed, or the cursor changed) and pacing allows.
    if (present) {
        mInDirtyDraw = true;
        const bool drawn = mInputTarget->DrawDirtyWidgets();
        mInDirtyDraw = false;
        if (!drawn && static_cast<std::int32_t>(now - mLastDrawTime) < 1000 && !mCursorImageChanged)
            present = false;
        else if (static_cast<std::int32_t>(now - mNextDrawTime) < 0)
            present = false;
    }
    if (!present) {
        // Nothing to show this frame.
        mNothingDrawn = true;
        mDrawDue = false;
        return false;
    }
    // Present the frame.
    mNothingDrawn = false;
    ++mDrawCount;
    mTotalDrawTime += static_cast<std::int32_t>(LoopTime() - now);
    if (mShowOverlay)
        DrawOverlays();
    if (mWaitForVSync && mWindowedNow && mSoftwareVSync) {
        const std::uint32_t refreshPeriod = static_cast<std::uint32_t>(1000 / std::max(mRefreshRate, 1));
        const std::uint32_t since = LoopTime() - mLastDrawTime;
        if (since < refreshPeriod)
            LoopSleep(refreshPeriod - since);
    }
    mLastDrawTime = LoopTime();
    Redraw(nullptr);
    AccumulateTime();
    mLastDrawDuration = static_cast<std::int32_t>(LoopTime() - mLastDrawTime);
    // While loading, space the frames out so the loading thread gets the time.
    const std::uint32_t current = LoopTime();
    if (mLoadingThreadStarted && !mLoadingThreadDone) {
        mNextDrawTime +=
            static_cast<std::uint32_t>(std::max<std::int32_t>(static_cast<std::int32_t>(current - now), 15) + 35);
        if (static_cast<std::int32_t>(mNextDrawTime - current) < 0)
            mNextDrawTime = current;
    } else {
        mNextDrawTime = current;
    }
    mDrawDue = false;
    mCursorImageChanged = false;
    // The first picture is on the screen: the capability test that waited for it runs now.
    if (mDisplay != nullptr && mDisplay->mDefer3DTest && mDisplay->mInitialised && mDisplay->RunDeferred3DTest()) {
        const bool use3D = mDisplay->mUse3D;
        mDisplay->mUse3D = false;
        Deferred3DTestDone(use3D);
        // Still in 2-D: the display is set up again for the device's presenter, unless the
        // processor's renderer stays (the device draws on the processor here).
        if (mDisplay != nullptr && mDisplay->mProcessorPresenter && !mDisplay->mPresentOnProcessor)
            ResetDisplay();
        // A new device may show nothing until its first present: the picture is drawn again at
        // once rather than after the next update.
        mNextDrawTime = LoopTime();
        DrawIfDirty();
    }
    return true;
}

void WrenAppBase::Redraw(const Rect* rect)
{
    // A redraw inside the dirty draw would present a half-drawn frame.
    if (mInDirtyDraw || mShutdown || detail::ScreenSaver().blank)
        return;
    // Without a display there is nothing to present, and nothing is lost.
    const bool presented = mDisplay == nullptr || mDisplay->Redraw(rect);
    if (!presented) {
        // Recovery, at most once a second while inactive.
        static std::uint32_t lastAttempt = 0;
        detail::gDisplayLost = true;
        const std::uint32_t now = LoopTime();
        const bool minimised = mMainWindow != nullptr && platform::window::is_minimized(mMainWindow);
        if ((mActive || (now - lastAttempt > 1000 && mWindowedNow)) && !minimised && !mMinimized) {
            lastAttempt = now;
            const std::int32_t code = InitDisplay();
            if (mWindowedNow && code == RESULT_INVALID_COLORDEPTH) {
                if (mActive) {
                    SetWindowed(false);
                    mForcedFullScreen = true;
                }
            } else if (code == RESULT_3D_FAIL) {
                Set3DAccelerated(false, true);
            } else if (code == RESULT_OK) {
                RebuildAllImages();
                mInputTarget->FlagTreeDirty();
            }
        }
    } else if (detail::gDisplayLost) {
        // The display is back.
        detail::gDisplayLost = false;
    }
    ++mRedrawCount;
}

void WrenAppBase::DeferDelete(Widget* widget)
{
    // Queued once: a second request would delete the widget twice.
    for (const auto& entry : mDeferredDeletes)
        if (entry.second == widget)
            return;
    mDeferredDeletes.emplace_back(mLoopDepth, widget);
}

void WrenAppBase::ProcessDeferredDeletes()
{
    // Widgets queued at this loop depth or deeper are due; those queued by an
    // outer loop wait until it gets here. A destructor may queue more, so the
    // due entries are taken out before any is destroyed.
    std::vector<Widget*> due;
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (it->first >= mLoopDepth) {
            due.push_back(it->second);
            it = mDeferredDeletes.erase(it);
        } else {
            ++it;
        }
    }
    for (Widget* widget : due)
        delete widget;
}

double WrenAppBase::GetLoadingProgress()
{
    if (mLoaded)
        return 1.0;
    if (!mLoadingThreadStarted)
        return 0.0;
    const std::int32_t total = mLoadingTotal;
    if (total == 0)
        return 0.0;
    return std::min(static_cast<double>(mLoadingDone) / total, 1.0);
}

void WrenAppBase::StartLoadingThread()
{
    if (mLoadingThreadStarted)
        return;
    mLoadingBoost = true;
    // (Thread priorities are left to the system on this platform.)
    mLoadingThreadStarted = true;
    platform::thread::start([this] { LoadingThreadProc(); }).detach();
}

void WrenAppBase::LoadingThreadProc()
{
    LoadingThreadBody();
    DebugLine(FormatString("Resource Loading Time: %d\r\n", static_cast<int>(LoopTime() - mLoadTick)));
    mLoadingThreadDone = true;
}

} // namespace Wren
