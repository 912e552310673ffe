// The root of an application's widget tree and the one entry through which
// input reaches widgets.
//
// Contract:
// - The application creates one manager for itself, hands it every pointer and
//   key message (points already mapped by RemapMousePoint), runs UpdateStep
//   once per fixed update and UpdateStepSmooth once per frame, and asks
//   DrawDirtyWidgets to draw into the screen image before every presentation.
// - Roles: the over widget (under the pointer), the capture widget (got the
//   first of the buttons now held; it receives all pointer traffic until every
//   button is released), the focus widget (keys, characters, wheel). ForgetWidget
//   and the modal layers clear a role whenever its widget leaves the tree, is
//   disabled or falls below a modal base, so no role names a widget outside it.
// - Modal layers are pushed and popped in nested order; widgets below the
//   modal base get the below-modal flags (by default no mouse and no focus).
// - Main thread only. The manager neither detaches nor destroys widgets.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/app/input_target.h"
#include "framework/widgets/widget_container.h"

namespace Wren {

class Graphics;
class Image;
class Widget;
class WrenAppBase;

class WidgetManager : public WidgetContainer, public InputTarget {
public:
    explicit WidgetManager(WrenAppBase* app);
    ~WidgetManager() override;

    void ForgetWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // Input from the application; points are in drawing coordinates.
    void HandleMouseMove(int x, int y) override;
    void HandleMouseDown(int x, int y, int clickCode) override;
    void HandleMouseUp(int x, int y, int clickCode) override;
    void HandleMouseWheel(int notches) override;
    void HandleMouseLeftWindow(int x, int y) override;
    void GetLastMousePosition(int& x, int& y) override
    {
        x = mLastX;
        y = mLastY;
    }
    int GetHeldButtons() override { return static_cast<int>(mHeldButtons); }
    void HandleKeyDown(int keyCode) override;
    void HandleKeyUp(int keyCode) override;
    void HandleCharacter(wchar_t character) override;
    bool IsKeyDown(int keyCode) override;
    void ClearKeyStates() override;
    void HandleAppGainedFocus() override;
    void HandleAppLostFocus() override;
    void CancelCapture() override;
    bool UpdateStep() override;
    void UpdateStepSmooth(float fraction) override;
    bool DrawDirtyWidgets() override;
    void FlagTreeDirty() override { WidgetContainer::FlagTreeDirty(); }
    void SystemColorsChangedTree() override { WidgetContainer::SystemColorsChangedTree(); }

    void SetDisplayRects(const Rect& destination, const Rect& source);
    // Window point -> drawing point of the (possibly scaled) display.
    void RemapMousePoint(int& x, int& y) const;
    void InitFlagsState(WidgetFlagsState& state) const;
    void SetScreenImage(Image* image) { mScreenImage = image; }
    Image* GetScreenImage() const { return mScreenImage; }

    void OpenPopupWidget(Widget* widget);
    void ClosePopupWidget();
    void PushModalLayer(Widget* widget);
    void PushModalLayer(Widget* widget, std::uint32_t addModifier, std::uint32_t removeModifier);
    void PopModalLayer(Widget* widget);
    void RecheckMouse();
    void TrackMouse(int x, int y);
    // The widget under (x, y) with the default flags (a disabled one counts as none).
    Widget* HitTest(int x, int y, int* localX, int* localY);
    // Queues an overlay drawn after the widgets of lower priority.
    void AddDeferredOverlay(Widget* widget, int priority);
    void DrawDeferredOverlays(int limit);

    Graphics* mCurrentGraphics = nullptr;
    WrenAppBase* mApp = nullptr;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    std::int32_t mLowestOverlayPriority = 2147483647;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCaptureWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mModalBase = nullptr;
    std::uint32_t mBelowModalAdd = 0;
    std::uint32_t mBelowModalRemove = 0;
    struct ModalLayer {
        Widget* mWidget = nullptr;
        Widget* mEarlierBase = nullptr;
        Widget* mEarlierFocus = nullptr;
        std::uint32_t mEarlierAdd = 0;
        std::uint32_t mEarlierRemove = 0;
    };
    std::vector<ModalLayer> mModalLayers;
    Rect mDestRect;
    Rect mSrcRect;
    bool mPointerInside = false;
    std::int32_t mLastX = 0;
    std::int32_t mLastY = 0;
    std::uint32_t mHeldButtons = 0;
    std::array<bool, 255> mKeyDown{};

private:
    void SendMouseEntered(Widget* widget);
    void SendMouseLeft(Widget* widget);
    void ReleaseButtons(Widget* widget, std::uint32_t mask);
    void HandleDrag(int x, int y);
    void ApplyModalBase(Widget* base, std::uint32_t add, std::uint32_t remove);
};

} // namespace Wren
