// The window procedure, the application's message queue and its dispatch,
// the focus state, the system keys, the debug keys and the screen-saver
// behaviour.
#include <algorithm>

#include "base/log.h"
#include "framework/app/app_base.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/app/app_internal.h"
#include "framework/app/loop_clock.h"
#include "framework/app/screen_saver_state.h"
#include "framework/debug/live_values.h"
#include "framework/debug/section_profiler.h"
#include "framework/demo/demo_records.h"
#include "framework/text/helpers.h"
#include "framework/widgets/widget_manager.h"
#include "platform/debug.h"
#include "platform/events.h"
#include "platform/window.h"

namespace Wren {

namespace win = platform::window;

namespace {

// Decides which messages are appended to the application's queue for DispatchQueuedMessage; the
// rest are answered at once. The default arm covers a range of codes, so every message numbered
// from WM_MOUSEMOVE to WM_MBUTTONUP counts as queued.
bool IsQueuedMessage(std::uint32_t message)
{
    switch (message) {
    case platform::events::WM_MOVE:
    case platform::events::WM_SIZE:
    case platform::events::WM_CLOSE:
    case platform::events::WM_SYSCOLORCHANGE:
    case platform::events::WM_DISPLAYCHANGE:
    case platform::events::WM_KEYDOWN:
    case platform::events::WM_KEYUP:
    case platform::events::WM_CHAR:
    case platform::events::WM_SYSKEYDOWN:
    case platform::events::WM_SYSKEYUP:
    case platform::events::WM_TIMER:
    case platform::events::WM_MOUSEWHEEL:
    case platform::events::WM_ACTIVATEAPP: return true;
    default: return message >= platform::events::WM_MOUSEMOVE && message <= platform::events::WM_MBUTTONUP;
    }
}

// Called when DispatchQueuedMessage toggles the debug keys.
void PlayConfirmationSound()
{
    // The debug keys were confirmed with a sound file of the system; the
    // game's data has no sound meant for it, so the confirmation is silent
    // rather than reaching for a path outside the game.
}

} // namespace

// Alt+F4 and the close system command post WM_CLOSE back to the window, so the close arrives again
// through WindowProc and the queue; the low four bits of a system command are masked off before
// comparing, and every message gets 0.
std::intptr_t WrenAppBase::DefaultWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                             std::int32_t)
{
    // What the window system does by itself: Alt+F4 and the close command
    // ask the window to close.
    if ((message == platform::events::WM_SYSKEYDOWN && wParam == platform::events::VK_F4) ||
        (message == platform::events::WM_SYSCOMMAND && (wParam & 0xFFF0) == platform::events::SC_CLOSE))
        platform::events::post(window, platform::events::WM_CLOSE, 0, 0);
    return 0;
}

// Entry point for every window. In screen-saver mode the filter sees each message first and may
// answer it outright. Otherwise the message goes to the application stored in the window's user
// data; a window with none, or any window once gAppForWindows is null, gets default handling, with
// WM_DESTROY answered 0.
std::intptr_t WrenAppBase::WindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                      std::int32_t lParam)
{
    WrenAppBase* app = gAppForWindows;
    if (app != nullptr && app->mScreenSaverMode) {
        std::intptr_t result = 0;
        if (app->ScreenSaverMessageFilter(lParam, result, window, message, wParam))
            return result;
    }
    auto* bound = static_cast<WrenAppBase*>(win::user_data(window));
    if (bound == nullptr || gAppForWindows == nullptr) {
        if (message == platform::events::WM_DESTROY)
            return 0;
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    return bound->HandleWindowMessage(window, message, wParam, lParam);
}

// Returns the previous procedure so a caller can restore it; passing null reinstalls WindowProc,
// so mMainWindowProcedure is never null after this call.
WrenAppBase::WindowProcedure WrenAppBase::SetMainWindowProcedure(WindowProcedure procedure)
{
    const WindowProcedure previous = mMainWindowProcedure;
    mMainWindowProcedure = procedure != nullptr ? procedure : &WindowProc;
    return previous;
}

// Only the main window goes through the replaceable procedure; any other window, and a null
// handle, goes straight to WindowProc.
std::intptr_t WrenAppBase::SendToWindow(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                        std::int32_t lParam)
{
    if (window != nullptr && window == mMainWindow)
        return mMainWindowProcedure(window, message, wParam, lParam);
    return WindowProc(window, message, wParam, lParam);
}

// Works in two stages: messages in the first switch are acted on at once and return, then the
// messages IsQueuedMessage picks are appended to mMessageQueue for ProcessQueuedMessages and still
// given the handling the window system needs; anything else goes to DefaultWindowProc.
std::intptr_t WrenAppBase::HandleWindowMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                               std::int32_t lParam)
{
    // A zero mNotifyMessage means no instance message is set; the instance message is handled only
    // for the main window.
    if (mNotifyMessage != 0 && message == mNotifyMessage) {
        if (window == mMainWindow) {
            HandleInstanceMessage(wParam, lParam);
            return 0;
        }
        return DefaultWindowProc(window, message, wParam, lParam);
    }

    switch (message) {
    case platform::events::WM_DESTROY:
        // The handle goes to debug output only while a debugger is attached, cut to an int for
        // printing.
        if (platform::debug::debugger_present())
            platform::debug::output_debug_string(
                FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<std::intptr_t>(window)))
                    .c_str());
        return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_ENABLE:
        // WM_ENABLE carries zero in wParam when the window is being disabled.
        mWindowDisabled = wParam == 0;
        return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_PAINT:
        // Painting is drawn at once, not queued, and only when initialised and visible; before the
        // loop runs the paint is still answered 0 without drawing.
        if (mInitialized && !mHidden) {
            if (mLoopRunning)
                Redraw(nullptr);
            return 0;
        }
        return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_QUERYOPEN:
        // Returning 0 keeps the minimised window from being restored.
        if (CanRestoreWindow())
            return DefaultWindowProc(window, message, wParam, lParam);
        return 0;
    case platform::events::WM_ENDSESSION: Shutdown(); return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_SETCURSOR:
        // Returning 1 reports the cursor as set; while hidden nothing is applied.
        if (!mHidden)
            ApplyCursor();
        return 1;
    // Background erasing is reported as handled and nothing is erased.
    case platform::events::WM_ERASEBKGND: return 1;
    case platform::events::WM_NCLBUTTONDOWN: {
        // After a title-bar press the frame clock restarts from now and the banked time is
        // dropped, so time spent on the press is not caught up by the loop.
        const std::intptr_t result = DefaultWindowProc(window, message, wParam, lParam);
        mLastTime = LoopTime();
        mTimeBank = 0;
        return result;
    }
    case platform::events::WM_SYSCHAR:
        // Swallowed system characters get 0 and skip default handling.
        if (SwallowSysChar(static_cast<int>(wParam)))
            return 0;
        return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_SYSCOMMAND: {
        const std::uint32_t command = wParam & 0xFFF0;
        // Before loading finishes, monitor power and screen-saver requests are refused with 0; the
        // screen saver is also refused unless windowed now.
        if (command == platform::events::SC_MONITORPOWER) {
            // This tick lets ScreenSaverMessageFilter ignore pointer moves and activation changes
            // within 1000 ms of a monitor power change.
            detail::ScreenSaver().monitorPowerTick = LoopTime();
            if (!mLoaded)
                return 0;
        } else if (command == platform::events::SC_SCREENSAVE) {
            if (!mLoaded || !mWindowedNow)
                return 0;
        }
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    default: break;
    }

    // From here on only queued messages are handled.
    if (!IsQueuedMessage(message))
        return DefaultWindowProc(window, message, wParam, lParam);

    // Activation is recorded on arrival, before the queue, so mActive is current while the queue
    // waits; during demo playback it is left as it is.
    if (message == platform::events::WM_ACTIVATEAPP && !mDemo.playing && window == mMainWindow)
        mActive = wParam != 0;

    // The queue path. While a system dialog is up the window system handles
    // everything itself.
    if (mSystemDialogShown)
        return DefaultWindowProc(window, message, wParam, lParam);
    // Control and Alt are tracked here, before the queue, so the key preview
    // sees them.
    const bool keyDown = message == platform::events::WM_KEYDOWN || message == platform::events::WM_SYSKEYDOWN;
    const bool keyUp = message == platform::events::WM_KEYUP || message == platform::events::WM_SYSKEYUP;
    if (keyDown || keyUp) {
        if (wParam == platform::events::VK_CONTROL)
            mCtrlDown = keyDown;
        else if (wParam == platform::events::VK_MENU)
            mAltDown = keyDown;
        // A key the preview accepts is answered 0 and never queued.
        if (keyDown && PreviewKeyDown(static_cast<int>(wParam), mCtrlDown, mAltDown))
            return 0;
    }
    // During playback the user's keys steer the playback, not the game (a playback dialog takes
    // them as they are). A key taken here is not queued: the dialog it opens would otherwise get it
    // as typed text.
    if (mDemo.playing && !mDemoDialogOpen) {
        if (message == platform::events::WM_CHAR) {
            HandlePlaybackKey(wParam);
            return DefaultWindowProc(window, message, wParam, lParam);
        }
        if (message == platform::events::WM_KEYDOWN) {
            HandleDebugKey(static_cast<int>(wParam));
            return DefaultWindowProc(window, message, wParam, lParam);
        }
    }
    // Queue the message: one timer tick at a time, nothing after a close, and
    // one colour or display change at most.
    QueuedMessage queued;
    queued.mWindow = window;
    queued.mMessage = message;
    queued.mWParam = wParam;
    queued.mLParam = lParam;
    // Example: with WM_TIMER last in the queue a new tick is dropped; with WM_CLOSE last anything
    // new is dropped; a WM_DISPLAYCHANGE is dropped while a WM_SYSCOLORCHANGE is anywhere in the
    // queue, since both dispatch the same way. A dropped message other than a tick still reaches
    // the switch below.
    if (mMessageQueue.empty()) {
        mMessageQueue.push_back(queued);
    } else {
        const std::uint32_t last = mMessageQueue.back().mMessage;
        if (last == platform::events::WM_TIMER && message == platform::events::WM_TIMER)
            return DefaultWindowProc(window, message, wParam, lParam);
        if (last != platform::events::WM_CLOSE) {
            bool append = true;
            if (message == platform::events::WM_SYSCOLORCHANGE || message == platform::events::WM_DISPLAYCHANGE) {
                append = std::none_of(mMessageQueue.begin(), mMessageQueue.end(), [](const QueuedMessage& m) {
                    return m.mMessage == platform::events::WM_SYSCOLORCHANGE ||
                           m.mMessage == platform::events::WM_DISPLAYCHANGE;
                });
            }
            if (append)
                mMessageQueue.push_back(queued);
        }
    }
    // What the window system itself must still see of the queued message.
    switch (message) {
    case platform::events::WM_SIZE:
        // Set as soon as the size message arrives, while the queued copy applies the minimised
        // state later.
        mMinimizePending = wParam == platform::events::SIZE_MINIMIZED;
        return DefaultWindowProc(window, message, wParam, lParam);
    case platform::events::WM_SYSKEYDOWN:
        // System keys other than F4 are answered 0 so the default handling never sees them; F4
        // goes on to DefaultWindowProc, which turns Alt+F4 into a posted WM_CLOSE.
        if (wParam != platform::events::VK_F4)
            return 0;
        return DefaultWindowProc(window, message, wParam, lParam);
    // The close is answered 0 after CloseRequestReceived; shutdown follows when
    // ProcessQueuedMessages reaches the queued copy.
    case platform::events::WM_CLOSE: CloseRequestReceived(); return 0;
    default: return DefaultWindowProc(window, message, wParam, lParam);
    }
}

// Drains the queue in arrival order, or only the front message when oneOnly is set, and reports
// whether messages remain. Every message passes through RecordQueuedMessage, even during playback
// without an open dialog when it is not dispatched; a close on the main or companion window shuts
// down in either case.
bool WrenAppBase::ProcessQueuedMessages(bool oneOnly)
{
    while (!mMessageQueue.empty()) {
        // The message is copied and popped before dispatch, so a handler that queues or drains
        // messages cannot make it run twice.
        const QueuedMessage message = mMessageQueue.front();
        mMessageQueue.pop_front();
        RecordQueuedMessage(message);
        if (!mDemo.playing || mDemoDialogOpen)
            DispatchQueuedMessage(message);
        if (message.mMessage == platform::events::WM_CLOSE &&
            (message.mWindow == mMainWindow || message.mWindow == mCompanionWindow)) {
            mDemo.closing = true;
            Shutdown();
        }
        if (oneOnly)
            break;
    }
    return !mMessageQueue.empty();
}

// Turns one queued message into calls on the input target or on the application's window state.
void WrenAppBase::DispatchQueuedMessage(const QueuedMessage& m)
{
    InputTarget* target = mInputTarget; // the widget manager unless a test installed another
    const std::uint32_t message = m.mMessage;
    switch (message) {
    case platform::events::WM_MOVE:
        // Only a shown, windowed, non-minimised main window stores its position as the preferred
        // one, so positions while minimised or full screen are not kept.
        if (m.mWindow == mMainWindow && mWindowed && win::is_shown(mMainWindow) && !win::is_minimized(mMainWindow)) {
            int x = 0, y = 0;
            if (win::position(mMainWindow, x, y)) {
                mPreferredX = x;
                mPreferredY = y;
            }
        }
        return;
    case platform::events::WM_SIZE: {
        const bool minimised = m.mWParam == platform::events::SIZE_MINIMIZED;
        // ApplyMinimised runs before SetFocusState because SetFocusState reads mMinimized; both
        // may push or pop a mute.
        if (m.mWindow == mMainWindow && !mShutdown) {
            ApplyMinimised(minimised);
            SetFocusState();
            // The picture and the pointer follow the window's real size.
            if (!minimised)
                detail::FitDisplayToWindow(*this);
        }
        // A maximise switches to full screen, whichever window sent it.
        if (m.mWParam == platform::events::SIZE_MAXIMIZED)
            SetWindowed(false);
        return;
    }
    case platform::events::WM_SYSCOLORCHANGE:
    case platform::events::WM_DISPLAYCHANGE:
        // Both changes dispatch alike, which is why the queue keeps only one of them.
        target->SystemColorsChangedTree();
        target->FlagTreeDirty();
        return;
    case platform::events::WM_ACTIVATEAPP:
        // mActive was already set when the message arrived; here focus, redraw and a pending URL
        // follow from it.
        if (m.mWindow == mMainWindow && !mHidden && !mShutdown)
            ApplyActivation();
        return;
    case platform::events::WM_KEYDOWN:
    case platform::events::WM_SYSKEYDOWN: {
        // Key, character and mouse input stamp mLastInputTime with the last timer tick, the time
        // the screen-saver idle check measures from.
        mLastInputTime = mLastTimerTick;
        const int key = static_cast<int>(m.mWParam);
        // Alt+Enter toggles windowed mode unless a mode is forced, and clears key states so the
        // held Alt does not stay down; it never reaches the target.
        if (key == static_cast<int>(platform::events::VK_RETURN) && message == platform::events::WM_SYSKEYDOWN) {
            if (!mForcedFullScreen && !mForcedWindowed) {
                SetWindowed(!mWindowed);
                ClearKeyStates();
            }
            return;
        }
        // The modifiers are read from the target's key states as key codes 17 and 18; key code 68
        // with both toggles the debug keys, and that key is then still offered as a debug key and
        // to the target.
        const bool ctrl = target->IsKeyDown(17);
        const bool alt = target->IsKeyDown(18);
        if (key == 68 && ctrl && alt) {
            PlayConfirmationSound();
            mDebugKeys = !mDebugKeys;
        }
        // A debug key that returns true is consumed; the rest still reach the target.
        if (mDebugKeys && HandleDebugKey(key))
            return;
        target->HandleKeyDown(key);
        return;
    }
    case platform::events::WM_KEYUP:
    case platform::events::WM_SYSKEYUP:
        mLastInputTime = mLastTimerTick;
        target->HandleKeyUp(static_cast<int>(m.mWParam));
        return;
    case platform::events::WM_CHAR:
        mLastInputTime = mLastTimerTick;
        target->HandleCharacter(static_cast<wchar_t>(m.mWParam));
        return;
    case platform::events::WM_TIMER:
        if (!mHidden && mLoopRunning)
            HandleTimerMessage();
        return;
    case platform::events::WM_MOUSEWHEEL:
        // The wheel distance is the signed high word of wParam divided by WHEEL_DELTA, so two
        // notches down give -2, and a partial notch rounds toward zero by integer division.
        target->HandleMouseWheel(static_cast<std::int16_t>(m.mWParam >> 16) / platform::events::WHEEL_DELTA);
        return;
    default: break;
    }

    // Every mouse message, presses and releases included, first delivers a move to its point, and
    // the first one while the pointer counted as outside marks it inside.
    if (message >= platform::events::WM_MOUSEMOVE && message <= platform::events::WM_MBUTTONUP && !mHidden) {
        int x = 0, y = 0;
        MessagePoint(m, x, y);
        mLastInputTime = mLastTimerTick;
        target->HandleMouseMove(x, y);
        if (!mMouseInWindow) {
            if (DemoRecordsWritten())
                WriteDemoEvent(mDemo, mUpdateCount, kDemoMouseEntered);
            mMouseInWindow = true;
            ApplyCursor();
        }
        // Click codes: left 1, left double 2, right -1, right double -2, middle 3; any other
        // message gives none.
        int click = 0;
        switch (message) {
        case platform::events::WM_LBUTTONDOWN: click = 1; break;
        case platform::events::WM_LBUTTONDBLCLK: click = 2; break;
        case platform::events::WM_RBUTTONDOWN: click = -1; break;
        case platform::events::WM_RBUTTONDBLCLK: click = -2; break;
        case platform::events::WM_MBUTTONDOWN: click = 3; break;
        default: break;
        }
        if (click != 0) {
            // The pointer is captured on any press so its release outside the window still
            // arrives.
            win::capture_pointer(true);
            target->HandleMouseDown(x, y, click);
            return;
        }
        int release = 0;
        int bit = 0;
        switch (message) {
        case platform::events::WM_LBUTTONUP:
            release = 1;
            bit = 1;
            break;
        case platform::events::WM_RBUTTONUP:
            release = -1;
            bit = 2;
            break;
        case platform::events::WM_MBUTTONUP:
            release = 3;
            bit = 4;
            break;
        default: break;
        }
        if (release != 0) {
            const int held = target->GetHeldButtons();
            // Capture is released only when no button other than the one going up is held; e.g.
            // held bits 3 on a left release leave 2, so capture stays.
            if ((held & ~bit) == 0)
                win::capture_pointer(false);
            target->HandleMouseUp(x, y, release);
        }
    }
}

void WrenAppBase::MessagePoint(const QueuedMessage& m, int& x, int& y) const
{
    x = platform::events::point_x(m.mLParam);
    y = platform::events::point_y(m.mLParam);
    // From the window to the logical screen (identity until the display exists).
    if (mWidgetManager != nullptr)
        mWidgetManager->RemapMousePoint(x, y);
}

void WrenAppBase::HandleTimerMessage()
{
    // A gap in the ticks starts a new run of them.
    const std::uint32_t t = LoopTime();
    // Ticks more than 500 ms apart start a new run, e.g. ticks at 1000 and 1600 set mTimerRunStart
    // to 1600; unsigned subtraction keeps the difference right across a wrap of the loop clock.
    if (t - mLastTimerTick > 500)
        mTimerRunStart = t;
    mLastTimerTick = t;
    // Watching a URL handed to the browser.
    if (mUrlPending && t - mTimerRunStart > 5000) {
        if (t - mUrlOpenTick > 8000 && !mActive)
            UrlOpenSucceeded(mPendingUrl);
        else if (t - mUrlOpenTick > 12000 && mActive)
            UrlOpenFailed(mPendingUrl);
    }
    // Pointer presence over the client area (of the presented size).
    if (mMainWindow == nullptr)
        return;
    int x = 0, y = 0;
    win::pointer_position(mMainWindow, x, y);
    // The display's presented size; the logical screen size before it is set up.
    int width = mScreenWidth;
    int height = mScreenHeight;
    // The presented size is used once the display is initialised, since the pointer position is
    // read in window pixels.
    if (mDisplay != nullptr && mDisplay->mInitialised) {
        width = mDisplay->mDisplayWidth;
        height = mDisplay->mDisplayHeight;
    }
    // Example: at a presented size of 800x600, x 800 is outside; pointer_over must also hold.
    const bool inside = win::pointer_over(mMainWindow) && x >= 0 && y >= 0 && x < width && y < height;
    if (inside != mMouseInWindow) {
        if (DemoRecordsWritten())
            WriteDemoEvent(mDemo, mUpdateCount, inside ? kDemoMouseEntered : kDemoMouseLeft);
        // The pointer leaves from where the widgets last saw it (on the logical screen), which a
        // replay knows as well.
        if (!inside) {
            int lastX = 0, lastY = 0;
            mInputTarget->GetLastMousePosition(lastX, lastY);
            mInputTarget->HandleMouseLeftWindow(lastX, lastY);
        }
        mMouseInWindow = inside;
        ApplyCursor();
    }
}

void WrenAppBase::ApplyMinimised(bool minimised)
{
    // Mute push and pop are paired through mMinimized, so repeated messages with the same state
    // change nothing.
    if (minimised == mMinimized)
        return;
    mMinimized = minimised;
    if (minimised) {
        if (mMuteOnDeactivate)
            PushMute(true);
    } else {
        if (mMuteOnDeactivate)
            PopMute(true);
        // Restoring flags the widget tree for a redraw.
        mInputTarget->FlagTreeDirty();
    }
}

void WrenAppBase::ApplyActivation()
{
    SetFocusState();
    // Gaining activation in full screen flags the tree for a redraw.
    if (mActive && !mWindowed)
        mInputTarget->FlagTreeDirty();
    // Losing activation while a URL is pending counts as the URL having opened.
    if (mUrlPending && !mActive)
        UrlOpenSucceeded(mPendingUrl);
}

void WrenAppBase::SetFocusState()
{
    // Focus needs activation and a non-minimised window. This mute is pushed apart from the one
    // for minimising, so a minimised, inactive window holds two automatic mutes.
    const bool focused = mActive && !mMinimized;
    if (focused == mFocusApplied)
        return;
    mFocusApplied = focused;
    if (focused) {
        if (mMuteOnDeactivate)
            PopMute(true);
        mInputTarget->HandleAppGainedFocus();
        GotFocus();
    } else {
        if (mMuteOnDeactivate)
            PushMute(true);
        mInputTarget->HandleAppLostFocus();
        // Losing focus releases the pointer capture and cancels the target's own capture.
        win::capture_pointer(false);
        mInputTarget->CancelCapture();
        LostFocus();
    }
}

// Only Control and Alt are answered, from the flags WindowProc sets before queueing; every other
// key reads as up.
bool WrenAppBase::IdleInputTarget::IsKeyDown(int keyCode)
{
    if (keyCode == static_cast<int>(platform::events::VK_CONTROL))
        return mApp.mCtrlDown;
    if (keyCode == static_cast<int>(platform::events::VK_MENU))
        return mApp.mAltDown;
    return false;
}

void WrenAppBase::HideApp()
{
    // The music volume is stored as zero, so a later pop of a mute does not bring the music back.
    SetMusicVolume(0.0);
    if (mMainWindow != nullptr)
        win::hide(mMainWindow);
    mHidden = true;
    ApplyCursor();
}

// System characters 13, 'r' and 'R' are swallowed by HandleWindowMessage; others get default
// handling.
bool WrenAppBase::SwallowSysChar(int character) { return character == 13 || character == 'r' || character == 'R'; }

void WrenAppBase::ClearKeyStates()
{
    mInputTarget->ClearKeyStates();
    mCtrlDown = false;
    mAltDown = false;
}

// Modifiers are read from the input target. The result tells DispatchQueuedMessage whether the key
// is consumed: only F8, F10 and F11 return true. During playback HandleWindowMessage calls this
// directly and ignores the result.
bool WrenAppBase::HandleDebugKey(int keyCode)
{
    InputTarget* target = mInputTarget;
    const bool shift = target->IsKeyDown(16);
    const bool control = target->IsKeyDown(17);
    const bool alt = target->IsKeyDown(18);
    // Restarting drops the banked time and takes now as the last frame time, so time spent in a
    // box or a step is not caught up.
    const auto restartClock = [this] {
        mTimeBank = 0;
        mLastTime = LoopTime();
    };
    switch (keyCode) {
    case 'R':
        // With Alt: re-reading the marked live values, the confirmation sound
        // on success, else the key states are cleared.
        // The values are re-read into their holders only (the compiled code
        // keeps its constants). The system's confirmation sound has no
        // counterpart here: success goes to the log.
        if (alt) {
            if (ReparseModVals())
                ravel::log_info << "Live values re-read" << std::endl;
            else
                target->ClearKeyStates();
        }
        return false;
    case platform::events::VK_F2:
        // Starts a profiling period, or ends it and shows its report; the
        // frame clock restarts either way so the box's wait is not caught up.
        if (IsProfilerRunning()) {
            GetSectionProfiler().Stop();
            ShowMessageBoxA(GetSectionProfiler().BuildReport(), "Perf Results", 0);
            restartClock();
        } else {
            restartClock();
            GetSectionProfiler().Reset(false);
        }
        return false;
    case platform::events::VK_F3:
        if (shift) {
            mShowOverlay = true;
            // Shift+F3 shows the overlay and alternates its kind: 0 becomes 1, 1 becomes 0.
            mOverlayKind = (mOverlayKind + 1) % 2;
        } else {
            mShowOverlay = !mShowOverlay;
        }
        target->FlagTreeDirty();
        if (mShowOverlay)
            RestartOverlayMeasurement();
        return false;
    case platform::events::VK_F8:
        if (shift) {
            Set3DAccelerated(!Is3DAccelerated(), true);
            ShowMessageBoxA(FormatString("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", 0);
        } else {
            ShowVideoStats();
        }
        return true;
    case platform::events::VK_F10:
        if (control) {
            // Control+F10 switches quarter speed to full speed; any other speed, 2.0 included,
            // becomes quarter speed.
            mSpeed = mSpeed == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            // Shift+F10 sets step mode 0 and restarts the clock; plain F10 sets step mode 1.
            mStepMode = 0;
            restartClock();
        } else {
            mStepMode = 1;
        }
        return true;
    case platform::events::VK_F11:
        if (shift)
            DumpImageList();
        else
            TakeScreenshot();
        return true;
    default: return false;
    }
}

void WrenAppBase::ScreenSaverIdleCheck(std::uint32_t now)
{
    // Runs only while windowed now and not as a screen saver; the saver state is reset at most
    // once per 10000 ms of loop time.
    if (!mWindowedNow || mScreenSaverMode)
        return;
    detail::ScreenSaverState& saver = detail::ScreenSaver();
    // This platform does not tell the system screen saver's timeout; it
    // counts as switched off, so the application never blanks itself.
    if (now - saver.lastSystemCheck > 10000) {
        saver.lastSystemCheck = now;
        saver.systemSaverEnabled = false;
        saver.blankDelay = 60000;
        saver.blank = false;
    }
    // (No system record of the last input either.)
    // Blank after the system's delay without input; wake on input.
    if (!saver.systemSaverEnabled)
        return;
    // With blankDelay 60000, 61 s without input blanks; after that, an idle time under 60 s
    // unblanks and flags a redraw.
    const std::uint32_t idle = now - mLastInputTime;
    if (saver.blank) {
        if (idle < saver.blankDelay) {
            saver.blank = false;
            mInputTarget->FlagTreeDirty();
        }
    } else if (idle > saver.blankDelay) {
        saver.blank = true;
    }
}

// Sees every message for the screen-saver window first; true means the message is answered with
// result, always 0, and goes no further. Once closing has started every message passes through.
bool WrenAppBase::ScreenSaverMessageFilter(std::int32_t lParam, std::intptr_t& result, WindowHandle window,
                                           std::uint32_t message, std::uint32_t wParam)
{
    result = 0;
    detail::ScreenSaverState& saver = detail::ScreenSaver();
    if (saver.closing)
        return false;
    // Closing sets saver.closing and posts WM_CLOSE once; the lambda always returns false, so the
    // triggering message still gets normal handling. Triggers other than keys and buttons within
    // 1000 ms of a monitor power change do not close.
    const auto close = [&](bool fromKeyOrButton) {
        if (window != mMainWindow)
            return false;
        if (!fromKeyOrButton && saver.monitorPowerTick != 0 && LoopTime() - saver.monitorPowerTick < 1000)
            return false;
        // (The screen-saver password check exists only on Windows 95/98/Me.)
        saver.closing = true;
        platform::events::post(window, platform::events::WM_CLOSE, 0, 0);
        return false;
    };
    switch (message) {
    case platform::events::WM_CREATE:
        // The first creation records the pointer position that later moves are compared with.
        if (!saver.firstMessageSeen) {
            saver.firstMessageSeen = true;
            win::pointer_position(window, saver.pointerX, saver.pointerY);
        }
        return false;
    case platform::events::WM_ACTIVATE:
    case platform::events::WM_ACTIVATEAPP:
    case platform::events::WM_NCACTIVATE:
        // Only deactivation, wParam zero, closes.
        if (wParam != 0)
            return false;
        return close(false);
    case platform::events::WM_CLOSE: return close(false);
    case platform::events::WM_KEYDOWN:
    case platform::events::WM_SYSKEYDOWN:
    case platform::events::WM_LBUTTONDOWN:
    case platform::events::WM_RBUTTONDOWN:
    case platform::events::WM_MBUTTONDOWN: return close(true);
    case platform::events::WM_SYSCOMMAND: {
        const std::uint32_t command = wParam & 0xFFF0;
        // Screen-saver, close and window-switch commands are swallowed.
        if (command == platform::events::SC_SCREENSAVE || command == platform::events::SC_CLOSE ||
            command == platform::events::SC_NEXTWINDOW || command == platform::events::SC_PREVWINDOW)
            return true;
        return false;
    }
    case platform::events::WM_MOUSEMOVE: {
        const int x = platform::events::point_x(lParam);
        const int y = platform::events::point_y(lParam);
        // A move to the same point is ignored; each move to a new point counts once and the fourth
        // closes, as the count must pass 3.
        if (x != saver.pointerX || y != saver.pointerY) {
            saver.pointerX = x;
            saver.pointerY = y;
            if (++saver.moveCount > 3) {
                if (saver.monitorPowerTick != 0 && LoopTime() - saver.monitorPowerTick < 1000)
                    return true;
                return close(false);
            }
        }
        // Mouse moves never reach normal handling in this mode.
        return true;
    }
    default: return false;
    }
}

} // namespace Wren
