// The controls of a demo being played back: the keys for speed, jumps, pause, single steps and
// sound, the loop's fast running towards a jump target, and the jump and marker dialogs.
#include <algorithm>
#include <cstdlib>

#include "framework/app/app_base.h"
#include "framework/app/demo_dialogs.h"
#include "framework/app/loop_clock.h"
#include "framework/sound/sound_manager.h"

namespace Wren {

namespace {

// A time typed in the jump dialog, in seconds: the fields between ":" folded as s * 60 + field,
// each read as a decimal number (leading digits; none counts as 0).
std::int64_t TypedSeconds(const std::string& text)
{
    std::int64_t seconds = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        const std::string field = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Beyond a few days the target lies before any demo's start anyway.
        seconds = std::min<std::int64_t>(seconds * 60 + std::atoi(field.c_str()), std::int64_t{1} << 40);
        if (colon == std::string::npos)
            return seconds;
        start = colon + 1;
    }
}

// The update `milliseconds` before the end of the demo.
std::int32_t BeforeTheEnd(std::int32_t length, std::int64_t milliseconds, std::int32_t frameTime)
{
    const std::int64_t target = length - milliseconds / std::max(frameTime, 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(target, INT32_MIN));
}

} // namespace

void WrenAppBase::HandlePlaybackKey(std::uint32_t character)
{
    switch (character) {
    case '+': mSpeed *= 1.5; return;
    case '-': mSpeed *= 2.0 / 3.0; return;
    case '=': mSpeed = 1.0; return;
    case '0': mJumpTarget = mDemo.length; return;
    case '4': mJumpTarget = BeforeTheEnd(mDemo.length, 120000, mFrameTime); return;
    case '5': mJumpTarget = BeforeTheEnd(mDemo.length, 90000, mFrameTime); return;
    case '6': mJumpTarget = BeforeTheEnd(mDemo.length, 60000, mFrameTime); return;
    case '7': mJumpTarget = BeforeTheEnd(mDemo.length, 30000, mFrameTime); return;
    case '8': mJumpTarget = BeforeTheEnd(mDemo.length, 10000, mFrameTime); return;
    case '9': mJumpTarget = BeforeTheEnd(mDemo.length, 5000, mFrameTime); return;
    case 'J':
    case 'j': mDemoDialogRequest = 'J'; return;
    case 'L':
    case 'l': mDemoDialogRequest = 'L'; return;
    case 'M':
    case 'm': mRunToEnd = true; return;
    case 'N':
    case 'n':
        mJumpTarget = mUpdateCount + 1;
        mSingleStep = true;
        return;
    case 'P':
    case 'p':
        mPaused = !mPaused;
        mTimeBank = 0;
        mLastTime = LoopTime();
        return;
    case 'S':
    case 's': ToggleSoundForPlayback(); return;
    default: return;
    }
}

bool WrenAppBase::CatchUpDemo(double stepsPerFrame)
{
    const auto running = [this] { return !mDemoDialogOpen && (mUpdateCount < mJumpTarget || mRunToEnd); };
    if (running()) {
        if (!mCatchUpMuted && !mSingleStep) {
            mCatchUpMuted = true;
            PushMute(true);
        }
        if (mLastCatchUpDraw == 0)
            mLastCatchUpDraw = LoopTime();
        while (running()) {
            mTimeBank = 0;
            mLastTime = LoopTime();
            const std::int32_t before = mUpdateCount;
            if (UpdateIfDue())
                RunOwedUpdates(stepsPerFrame);
            // Records are due (the message phase replays them) or the demo has ended.
            if (mUpdateCount == before) {
                mLoopPhase = 3;
                return true;
            }
            // A redraw a second, and after a single step.
            if (LoopTime() - mLastCatchUpDraw >= 1000 || mSingleStep) {
                mSingleStep = false;
                mLastCatchUpDraw = LoopTime();
                DrawIfDirty();
                mLoopPhase = 3;
                return true;
            }
        }
    }
    if (mCatchUpMuted) {
        mCatchUpMuted = false;
        if (mSoundManager != nullptr)
            mSoundManager->StopAllChannels();
        PopMute(true);
    }
    return false;
}

void WrenAppBase::ApplyDemoJumpTime(const std::string& text)
{
    SettingsWriteDirect("DemoJumpTime", text);
    mJumpTarget = BeforeTheEnd(mDemo.length, (TypedSeconds(text) + 1) * 1000, mFrameTime);
}

std::int32_t WrenAppBase::ShowDemoMarkerList() { return RunPlaybackDialog(new DemoMarkerDialog(*this), 420, 360); }

std::int32_t WrenAppBase::ShowDemoJumpDialog()
{
    // The last time typed, kept beside the demo stream.
    std::string typed;
    SettingsReadDirect("DemoJumpTime", typed, 1000);
    return RunPlaybackDialog(new DemoJumpDialog(*this, typed), 420, 170);
}

std::int32_t WrenAppBase::RunPlaybackDialog(Dialog* dialog, int width, int height)
{
    // The replay holds and the user's own input reaches the dialog until it ends.
    const bool wasOpen = mDemoDialogOpen;
    mDemoDialogOpen = true;
    dialog->Resize((mScreenWidth - width) / 2, (mScreenHeight - height) / 2, width, height);
    AddDialogWithId(dialog->mId, dialog);
    const std::int32_t result = dialog->WaitForResult(true);
    mDemoDialogOpen = wasOpen;
    // The time the dialog was open is not owed to the replay.
    mTimeBank = 0;
    mLastTime = LoopTime();
    return result;
}

void WrenAppBase::ToggleSoundForPlayback()
{
    if (GetMusicVolume() != 0.0) {
        mSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0);
    } else {
        SetMusicVolume(mSavedMusicVolume);
    }
    if (GetSfxVolume() != 0.0) {
        mSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0.0);
    } else {
        SetSfxVolume(mSavedSfxVolume);
    }
}

} // namespace Wren
