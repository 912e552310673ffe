/*
 * Routes pointer, key and focus input to the widget tree and draws its dirty top-level widgets.
 * The manager tracks which widget the pointer is over, which one captured the held buttons, and
 * which one has focus, and each role is cleared before the callback that announces the change, so
 * callbacks never see a stale role. Modal layers are kept on a stack, and each layer stores the
 * base, focus and below-modal masks it replaced. The update and draw walks start from
 * InitFlagsState. DrawDirtyWidgets also drains the deferred overlay queue after the widgets are
 * drawn.
 */
#include "framework/widgets/widget_manager.h"

#include <algorithm>

#include "framework/app/app_base.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"

namespace Wren {

namespace {

constexpr int kFocusTabKey = 9;
constexpr int kFocusControlKey = 17;
// Marks "no pending overlay priority"; it is the largest int32, so any queued priority is lower.
constexpr std::int32_t kNoPriority = 2147483647;

// Maps a click code to one bit of mHeldButtons: negative codes give 2, code 3 gives 4, and every
// other code gives 1. ReleaseButtons maps these bits back to codes 1, -1 and 3.
std::uint32_t ButtonBit(int clickCode) { return clickCode < 0 ? 2u : clickCode == 3 ? 4u : 1u; }

} // namespace

WidgetManager::WidgetManager(WrenAppBase* app) : mApp(app) { mManager = this; }

WidgetManager::~WidgetManager() = default;

void WidgetManager::SendMouseEntered(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::SendMouseLeft(Widget* widget)
{
    if (mOverWidget == widget)
        mOverWidget = nullptr;
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mHandCursor)
        widget->ShowHandCursor(false);
}

void WidgetManager::ForgetWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    // Each role is cleared separately, because one widget can hold several roles at once.
    if (widget == mOverWidget)
        SendMouseLeft(widget);
    if (widget == mCaptureWidget) {
        mCaptureWidget = nullptr;
        // The mask is zeroed and capture cleared before the synthetic releases, so a MouseUp
        // handler already sees no capture and no held buttons.
        const std::uint32_t held = mHeldButtons;
        mHeldButtons = 0;
        ReleaseButtons(widget, held);
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->FocusLost();
    }
    if (widget == mModalBase)
        mModalBase = nullptr;
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    Widget* old = mFocusWidget;
    // Focus is cleared before FocusLost runs, so that handler sees no focused widget. A widget
    // managed elsewhere, or null, leaves no widget focused.
    mFocusWidget = nullptr;
    if (old != nullptr)
        old->FocusLost();
    if (widget != nullptr && widget->mManager == this) {
        mFocusWidget = widget;
        // While the application lacks focus, FocusGained is held back; HandleAppGainedFocus sends
        // it later.
        if (mAppHasFocus)
            widget->FocusGained();
    }
}

Widget* WidgetManager::HitTest(int x, int y, int* localX, int* localY)
{
    bool found = false;
    int lx = 0, ly = 0;
    Widget* w = FindWidgetAt(x, y, WidgetFlags::Default, &found, &lx, &ly);
    // A disabled widget hides the hit entirely; the local outputs stay untouched in that case.
    if (w == nullptr || w->mDisabled)
        return nullptr;
    if (localX != nullptr)
        *localX = lx;
    if (localY != nullptr)
        *localY = ly;
    return w;
}

void WidgetManager::TrackMouse(int x, int y)
{
    const int oldX = mLastX;
    const int oldY = mLastY;
    mLastX = x;
    mLastY = y;
    int lx = 0, ly = 0;
    Widget* w = HitTest(x, y, &lx, &ly);
    // When the hovered widget changes, the old one leaves first and the new one enters and then
    // gets a move. A move is sent in that case even if the point did not change.
    if (w != mOverWidget) {
        if (mOverWidget != nullptr)
            SendMouseLeft(mOverWidget);
        mOverWidget = w;
        if (w == nullptr)
            return;
        SendMouseEntered(w);
        w->MouseMove(lx, ly);
        return;
    }
    if (w == nullptr || (oldX == x && oldY == y))
        return;
    w->MouseMove(lx, ly);
}

void WidgetManager::HandleMouseMove(int x, int y)
{
    // While any button is held, movement becomes a drag sent to the capture widget instead of
    // hover tracking.
    if (mHeldButtons != 0) {
        HandleDrag(x, y);
        return;
    }
    mPointerInside = true;
    TrackMouse(x, y);
}

void WidgetManager::HandleDrag(int x, int y)
{
    mPointerInside = true;
    mLastX = x;
    mLastY = y;
    if (mOverWidget != nullptr && mOverWidget != mCaptureWidget)
        SendMouseLeft(mOverWidget);
    if (mCaptureWidget == nullptr)
        return;
    // Drag points are given relative to the capture widget's absolute position, for example
    // pointer (120, 50) over a widget at (100, 40) gives (20, 10).
    const WidgetPoint a = mCaptureWidget->GetAbsolutePosition();
    mCaptureWidget->MouseDragged(x - a.mX, y - a.mY);
    // The drag handler may end the capture (for example through ForgetWidget or CancelCapture), so
    // capture is checked again before it is used.
    if (mCaptureWidget == nullptr)
        return;
    Widget* w = HitTest(x, y, nullptr, nullptr);
    // The capture widget is the only one that can show hover during a drag: it enters again when
    // the pointer comes back over it and leaves otherwise.
    if (w == mCaptureWidget) {
        if (mOverWidget == nullptr) {
            mOverWidget = w;
            SendMouseEntered(w);
        }
    } else if (mOverWidget != nullptr) {
        SendMouseLeft(mOverWidget);
    }
}

void WidgetManager::HandleMouseDown(int x, int y, int clickCode)
{
    // Brings hover up to date at the press point before any popup is closed and before the press
    // is routed.
    TrackMouse(x, y);
    if (mPopupWidget != nullptr && !mPopupWidget->ContainsPoint(x, y)) {
        Widget* popup = mPopupWidget;
        mPopupWidget = nullptr;
        // Removing the popup can change what lies under the point, so the hit test is run again
        // afterwards.
        RemoveChild(popup);
    }
    int lx = 0, ly = 0;
    Widget* target = HitTest(x, y, &lx, &ly);
    // A press made while another button is held goes to the widget that already captured; the
    // first press picks the capture widget.
    Widget* receiver = mCaptureWidget != nullptr ? mCaptureWidget : target;
    mHeldButtons |= ButtonBit(clickCode);
    mCaptureWidget = receiver;
    if (receiver == nullptr)
        return;
    // The hit test's local point belongs to target, so it is recomputed when the capture widget
    // receives the press instead.
    if (receiver != target) {
        const WidgetPoint a = receiver->GetAbsolutePosition();
        lx = x - a.mX;
        ly = y - a.mY;
    }
    if (receiver->WantsFocus())
        SetFocus(receiver);
    receiver->mIsDown = true;
    receiver->MouseDownWithCount(lx, ly, clickCode);
}

void WidgetManager::HandleMouseUp(int x, int y, int clickCode)
{
    const std::uint32_t bit = ButtonBit(clickCode);
    // A release reaches a widget only if its button was recorded as held. Capture ends only when
    // the last held button is released, and it is cleared before the handler runs.
    if (mCaptureWidget != nullptr && (mHeldButtons & bit) != 0) {
        Widget* widget = mCaptureWidget;
        mHeldButtons &= ~bit;
        if (mHeldButtons == 0)
            mCaptureWidget = nullptr;
        widget->mIsDown = false;
        // Release points are absolute like press and drag points, so a nested
        // widget sees its own coordinates.
        const WidgetPoint a = widget->GetAbsolutePosition();
        widget->MouseUpWithCount(x - a.mX, y - a.mY, clickCode);
    } else {
        mHeldButtons &= ~bit;
    }
    // Hover is refreshed after the release, because hover tracking was paused while the button was
    // held.
    TrackMouse(x, y);
}

void WidgetManager::ReleaseButtons(Widget* widget, std::uint32_t mask)
{
    static constexpr struct {
        std::uint32_t bit;
        int code;
    } kButtons[] = {{1, 1}, {2, -1}, {4, 3}};
    const WidgetPoint a = widget->GetAbsolutePosition();
    for (const auto& b : kButtons) {
        if ((mask & b.bit) == 0)
            continue;
        widget->mIsDown = false;
        // Synthetic releases use the last known pointer point, made relative to the widget.
        widget->MouseUpWithCount(mLastX - a.mX, mLastY - a.mY, b.code);
    }
}

void WidgetManager::CancelCapture()
{
    if (mCaptureWidget == nullptr || mHeldButtons == 0)
        return;
    Widget* widget = mCaptureWidget;
    const std::uint32_t held = mHeldButtons;
    mHeldButtons = 0;
    mCaptureWidget = nullptr;
    ReleaseButtons(widget, held);
}

void WidgetManager::HandleMouseLeftWindow(int, int)
{
    mPointerInside = false;
    if (mOverWidget != nullptr)
        SendMouseLeft(mOverWidget);
    mOverWidget = nullptr;
}

void WidgetManager::HandleMouseWheel(int notches)
{
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheelTurned(notches);
}

void WidgetManager::HandleKeyDown(int keyCode)
{
    // Codes outside 0..254 are not recorded but are still forwarded to the focused widget.
    if (keyCode >= 0 && keyCode < 255)
        mKeyDown[static_cast<std::size_t>(keyCode)] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyPressed(keyCode);
}

void WidgetManager::HandleKeyUp(int keyCode)
{
    if (keyCode >= 0 && keyCode < 255)
        mKeyDown[static_cast<std::size_t>(keyCode)] = false;
    // Releasing kFocusTabKey while kFocusControlKey is held is swallowed; HandleCharacter swallows
    // the matching character the same way.
    if (keyCode == kFocusTabKey && mKeyDown[kFocusControlKey])
        return;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyReleased(keyCode);
}

void WidgetManager::HandleCharacter(wchar_t character)
{
    if (character == kFocusTabKey && mKeyDown[kFocusControlKey])
        return;
    if (mFocusWidget != nullptr)
        mFocusWidget->CharTyped(character);
}

bool WidgetManager::IsKeyDown(int keyCode)
{
    return keyCode >= 0 && keyCode < 255 && mKeyDown[static_cast<std::size_t>(keyCode)];
}

void WidgetManager::ClearKeyStates() { mKeyDown.fill(false); }

void WidgetManager::HandleAppGainedFocus()
{
    if (mAppHasFocus)
        return;
    mAppHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->FocusGained();
}

void WidgetManager::HandleAppLostFocus()
{
    if (!mAppHasFocus)
        return;
    // Sends a synthetic KeyReleased for every key still recorded as down, so the focused widget
    // never keeps a key pressed after the application loses focus. The keys are walked in
    // ascending order, so kFocusControlKey is still recorded as down when kFocusTabKey is checked.
    for (int key = 0; key < 255; ++key) {
        if (!mKeyDown[static_cast<std::size_t>(key)])
            continue;
        mKeyDown[static_cast<std::size_t>(key)] = false;
        if (key == kFocusTabKey && mKeyDown[kFocusControlKey])
            continue;
        if (mFocusWidget != nullptr)
            mFocusWidget->KeyReleased(key);
    }
    mAppHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->FocusLost();
}

void WidgetManager::ApplyModalBase(Widget* base, std::uint32_t add, std::uint32_t remove)
{
    mModalBase = base;
    mBelowModalAdd = add;
    mBelowModalRemove = remove;
    // When Mouse is removed below the base, the hovered and captured widgets lose those roles if
    // they lie behind the base. The same is done for focus when Focus is removed.
    if ((remove & WidgetFlags::Mouse) && mOverWidget != nullptr && IsBehind(mOverWidget, base))
        SendMouseLeft(mOverWidget);
    if ((remove & WidgetFlags::Mouse) && mCaptureWidget != nullptr && IsBehind(mCaptureWidget, base)) {
        Widget* widget = mCaptureWidget;
        const std::uint32_t held = mHeldButtons;
        mHeldButtons = 0;
        mCaptureWidget = nullptr;
        ReleaseButtons(widget, held);
    }
    if ((remove & WidgetFlags::Focus) && mFocusWidget != nullptr && IsBehind(mFocusWidget, base)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->FocusLost();
    }
}

void WidgetManager::PushModalLayer(Widget* widget)
{
    // By default nothing is added below the modal widget, and Mouse and Focus are removed.
    PushModalLayer(widget, 0, WidgetFlags::Mouse | WidgetFlags::Focus);
}

void WidgetManager::PushModalLayer(Widget* widget, std::uint32_t addModifier, std::uint32_t removeModifier)
{
    // The layer records the state it replaces, so PopModalLayer can restore it.
    mModalLayers.push_back({widget, mModalBase, mFocusWidget, mBelowModalAdd, mBelowModalRemove});
    ApplyModalBase(widget, addModifier, removeModifier);
}

void WidgetManager::PopModalLayer(Widget* widget)
{
    // Only the topmost layer can be popped; a pop for any other widget is ignored.
    if (mModalLayers.empty() || mModalLayers.back().mWidget != widget)
        return;
    while (!mModalLayers.empty()) {
        const ModalLayer layer = mModalLayers.back();
        ApplyModalBase(layer.mEarlierBase, layer.mEarlierAdd, layer.mEarlierRemove);
        // The earlier focus is given back only if no widget took focus meanwhile.
        if (mFocusWidget == nullptr && layer.mEarlierFocus != nullptr) {
            mFocusWidget = layer.mEarlierFocus;
            mFocusWidget->FocusGained();
        }
        mModalLayers.pop_back();
        // Popping continues through layers whose earlier base was null and stops after restoring a
        // non-null base.
        if (layer.mEarlierBase != nullptr)
            break;
    }
}

void WidgetManager::RecheckMouse()
{
    if (mCaptureWidget != nullptr) {
        // While buttons are captured, this only drops a hover that no longer lies over the capture
        // widget. Otherwise it tracks again at the last point, for use after the tree changed
        // under a still pointer.
        if (mOverWidget != nullptr && HitTest(mLastX, mLastY, nullptr, nullptr) != mCaptureWidget)
            SendMouseLeft(mOverWidget);
    } else if (mPointerInside) {
        TrackMouse(mLastX, mLastY);
    }
}

void WidgetManager::OpenPopupWidget(Widget* widget)
{
    mPopupWidget = widget;
    AddChild(widget);
}

void WidgetManager::ClosePopupWidget()
{
    if (mPopupWidget == nullptr)
        return;
    Widget* popup = mPopupWidget;
    mPopupWidget = nullptr;
    RemoveChild(popup);
}

void WidgetManager::InitFlagsState(WidgetFlagsState& state) const
{
    state.mFlags = WidgetFlags::Default;
    state.mBelowModalFlags = (WidgetFlags::Default | mBelowModalAdd) & ~mBelowModalRemove;
    // With no modal base, the walk starts with the full flags. Otherwise it uses the below-modal
    // flags until it reaches the base.
    state.mModalReached = mModalBase == nullptr;
}

bool WidgetManager::UpdateStep()
{
    ++mUpdateCount;
    mLastUpdate = static_cast<std::uint32_t>(mUpdateCount);
    WidgetFlagsState state;
    InitFlagsState(state);
    UpdateTree(state);
    // The result reports whether this manager node itself was marked dirty.
    return mDirty;
}

void WidgetManager::UpdateStepSmooth(float fraction)
{
    WidgetFlagsState state;
    InitFlagsState(state);
    UpdateTreeSmooth(state, fraction);
}

void WidgetManager::SetDisplayRects(const Rect& destination, const Rect& source)
{
    // The logical size adds the destination offset on both sides, for example x 10 and width 780
    // give mWidth 800.
    mWidth = destination.mWidth + 2 * destination.mX;
    mHeight = destination.mHeight + 2 * destination.mY;
    mDestRect = destination;
    mSrcRect = source;
}

void WidgetManager::RemapMousePoint(int& x, int& y) const
{
    // A rectangle without area cannot be mapped from; the point stays.
    if (mSrcRect.mWidth <= 0 || mSrcRect.mHeight <= 0)
        return;
    // The product is computed in 64 bits before the division. For example, source {0,0,400,300}
    // and destination {10,0,800,600} map x 200 to 200*800/400+10 = 410.
    x = static_cast<int>(static_cast<long long>(x - mSrcRect.mX) * mDestRect.mWidth / mSrcRect.mWidth) + mDestRect.mX;
    y = static_cast<int>(static_cast<long long>(y - mSrcRect.mY) * mDestRect.mHeight / mSrcRect.mHeight) + mDestRect.mY;
}

void WidgetManager::AddDeferredOverlay(Widget* widget, int priority)
{
    mDeferredOverlays.emplace_back(widget, priority);
    // Keeps the lowest queued priority, so the next drain knows where to start.
    mLowestOverlayPriority = std::min(mLowestOverlayPriority, priority);
}

void WidgetManager::DrawDeferredOverlays(int limit)
{
    if (mCurrentGraphics == nullptr)
        return;
    for (;;) {
        std::int32_t next = kNoPriority;
        for (auto& entry : mDeferredOverlays) {
            if (entry.first == nullptr)
                continue;
            // Draws every entry at the current lowest priority and collects the next lowest among
            // the rest. For example, with priorities 1, 5 and 5, the first pass draws 1 and the
            // second pass draws both 5s.
            if (entry.second == mLowestOverlayPriority) {
                Graphics copy(*mCurrentGraphics);
                copy.Translate(-mDestRect.mX, -mDestRect.mY);
                copy.Translate(entry.first->mX, entry.first->mY);
                Widget* widget = entry.first;
                // The entry is nulled before it is drawn, so a nested drain does not draw it
                // twice.
                entry.first = nullptr;
                widget->DrawOverlayAtPriority(&copy, entry.second);
            } else {
                next = std::min(next, entry.second);
            }
        }
        mLowestOverlayPriority = next;
        // Once every entry has been drawn, the queue is emptied; otherwise draining stops before
        // the first priority at or above limit.
        if (next == kNoPriority) {
            mDeferredOverlays.clear();
            return;
        }
        if (next >= limit)
            return;
    }
}

bool WidgetManager::DrawDirtyWidgets()
{
    WidgetFlagsState state;
    InitFlagsState(state);
    bool anyDirty = false;
    // Only top-level children are checked, because dirty marking always climbs to them.
    for (Widget* w : mChildren)
        anyDirty = anyDirty || w->mDirty;
    // The overlay queue is rebuilt on every draw pass, even when nothing is dirty or there is no
    // screen image.
    mDeferredOverlays.clear();
    mLowestOverlayPriority = kNoPriority;
    if (mScreenImage == nullptr)
        return false;

    Graphics g(mScreenImage);
    mCurrentGraphics = &g;
    auto* surfaceImage = dynamic_cast<DDImage*>(mScreenImage);
    const bool locked = surfaceImage != nullptr && surfaceImage->GetSurface() != nullptr && surfaceImage->LockSurface();
    bool drawn = false;
    if (anyDirty) {
        Graphics shifted(g);
        shifted.Translate(-mDestRect.mX, -mDestRect.mY);
        const bool accelerated = mApp != nullptr && mApp->Is3DAccelerated();
        for (Widget* w : mChildren) {
            // The base is checked before the dirty test, so widgets drawn after the base get the
            // full flags even when the base itself is clean.
            if (w == mModalBase)
                state.mModalReached = true;
            if (!w->mDirty || !w->mVisible)
                continue;
            Graphics copy(shifted);
            // On accelerated displays, linear filtering is used; otherwise fast stretching is
            // used.
            copy.SetFastStretch(!accelerated);
            copy.SetLinearFiltering(accelerated);
            copy.Translate(w->mX, w->mY);
            w->DrawTree(state, &copy);
            drawn = true;
            w->mDirty = false;
        }
    }
    // Queued overlays are drawn after all widgets, even when no widget was dirty.
    DrawDeferredOverlays(kNoPriority);
    if (locked)
        surfaceImage->UnlockSurface();
    mCurrentGraphics = nullptr;
    return drawn;
}

} // namespace Wren
