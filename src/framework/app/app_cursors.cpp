// The mouse cursor: the kind chosen by the widgets, shown as a system cursor
// or one of the two built-in hand cursors, and the cursor thread that keeps
// the display's software cursor under the pointer.
#include <thread>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/cursor_kinds.h"
#include "framework/app/loop_clock.h"
#include "framework/graphics/display/dd_interface.h"
#include "platform/cursor.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace Wren {

namespace cur = platform::cursor;

namespace {

constexpr int kHandSize = 32;

// The hands are drawn from a shape test: black where the shape borders on the
// outside, white inside, transparent elsewhere.
template <typename Inside>
std::vector<std::uint32_t> DrawHand(const Inside& inside)
{
    std::vector<std::uint32_t> pixels(kHandSize * kHandSize, 0);
    for (int y = 0; y < kHandSize; ++y)
        for (int x = 0; x < kHandSize; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            pixels[y * kHandSize + x] = edge ? 0xFF000000u : 0xFFFFFFFFu;
        }
    return pixels;
}

bool Box(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A pointing hand, index finger up, the fingertip at (11, 4).
bool PointingHand(int x, int y)
{
    return Box(x, y, 9, 4, 13, 16) || Box(x, y, 14, 10, 17, 16) || Box(x, y, 18, 11, 21, 16) ||
           Box(x, y, 22, 12, 24, 17) || Box(x, y, 5, 15, 8, 20) || Box(x, y, 8, 16, 24, 26) ||
           Box(x, y, 10, 27, 22, 29);
}

// An open hand with spread fingers, the palm's middle at (15, 10).
bool OpenHand(int x, int y)
{
    return Box(x, y, 8, 3, 10, 12) || Box(x, y, 12, 1, 14, 12) || Box(x, y, 16, 1, 18, 12) ||
           Box(x, y, 20, 3, 22, 13) || Box(x, y, 3, 11, 6, 17) || Box(x, y, 6, 12, 24, 23) || Box(x, y, 8, 24, 22, 27);
}

cur::Cursor* ForKind(const WrenAppBase& app, std::int32_t kind)
{
    switch (kind) {
    case cursor_kind::hand: return app.mHandCursor != nullptr ? app.mHandCursor : cur::system(cur::System::hand);
    case cursor_kind::dragging:
        return app.mDraggingCursor != nullptr ? app.mDraggingCursor : cur::system(cur::System::hand);
    case cursor_kind::text_beam: return cur::system(cur::System::ibeam);
    case cursor_kind::no: return cur::system(cur::System::no);
    case cursor_kind::size_all: return cur::system(cur::System::size_all);
    case cursor_kind::size_nesw: return cur::system(cur::System::size_nesw);
    case cursor_kind::size_ns: return cur::system(cur::System::size_ns);
    case cursor_kind::size_nwse: return cur::system(cur::System::size_nwse);
    case cursor_kind::size_we: return cur::system(cur::System::size_we);
    case cursor_kind::wait: return cur::system(cur::System::wait);
    case cursor_kind::none:
    case cursor_kind::custom: return nullptr;
    default: return cur::system(cur::System::arrow);
    }
}

} // namespace

void WrenAppBase::CreateHandCursors()
{
    const std::vector<std::uint32_t> hand = DrawHand(PointingHand);
    const std::vector<std::uint32_t> dragging = DrawHand(OpenHand);
    mHandCursor = cur::create_color(hand.data(), kHandSize, kHandSize, 11, 4);
    mDraggingCursor = cur::create_color(dragging.data(), kHandSize, kHandSize, 15, 10);
}

void WrenAppBase::DestroyHandCursors()
{
    cur::destroy(mHandCursor);
    cur::destroy(mDraggingCursor);
    mHandCursor = nullptr;
    mDraggingCursor = nullptr;
}

void WrenAppBase::SetCursorKind(std::int32_t kind)
{
    mCursorKind = kind;
    ApplyCursor();
}

void WrenAppBase::SetCustomCursorsEnabled(bool on)
{
    mCustomCursors = on;
    ApplyCursor();
}

void WrenAppBase::ApplyCursor()
{
    if (mDisplay == nullptr)
        return;
    if (mHidden || !mMouseInWindow)
        cur::set(cur::system(cur::System::arrow));
    else
        cur::set(ForKind(*this, mCursorKind));
    if (mDisplay->SetCursorImage(nullptr))
        mCursorImageChanged = true;
}

void WrenAppBase::WakeCursorThread()
{
    // Under the lock, so that the thread cannot miss it between its check and its wait.
    std::lock_guard<std::mutex> hold(mCursorWakeLock);
    mCursorWake.notify_all();
}

void WrenAppBase::CursorThreadLoop()
{
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    const auto softwareCursor = [this] {
        DDInterface* display = mDisplay.get();
        return display != nullptr && display->mCursorImage.load() != nullptr;
    };
    while (!mShutdown) {
        DDInterface* display = mDisplay.get();
        // Only a software cursor needs following; the system cursor follows by itself. Without
        // one the thread sleeps until a display sets one or shut-down begins (both wake it).
        if (display == nullptr || display->mCursorImage.load() == nullptr) {
            std::unique_lock<std::mutex> hold(mCursorWakeLock);
            mCursorWake.wait(hold, [&] { return mShutdown || softwareCursor(); });
            continue;
        }
        int x = 0;
        int y = 0;
        if (mDemo.playing) {
            x = mDemo.mouseX;
            y = mDemo.mouseY;
        } else {
            platform::window::pointer_position(mMainWindow, x, y);
        }
        const std::int32_t refX = mDrawCount > 0 ? display->mDrawnCursorX.load() : lastX;
        const std::int32_t refY = mDrawCount > 0 ? display->mDrawnCursorY.load() : lastY;
        if (x != refX || y != refY) {
            const std::uint32_t period = static_cast<std::uint32_t>(1000 / display->mRefreshRate + 5);
            if (static_cast<std::int32_t>(LoopTime() - mNextDrawTime) > static_cast<std::int32_t>(period)) {
                display->SetCursorPosition(x, y);
                lastX = x;
                lastY = y;
            } else {
                display->mCursorX = x;
                display->mCursorY = y;
            }
        }
        platform::thread::sleep_ms(10);
    }
    mCursorThreadRunning = false;
}

} // namespace Wren
