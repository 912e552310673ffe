// A vertical or horizontal scrollbar: a track, a thumb and two arrow buttons
// (children of the bar, ids 0 and 1). The position runs from 0 to maximum -
// page size; the arrows step it by 1 (and repeat once per update after 25
// updates held), a press on the track steps it by a page (and repeats after 25
// updates, then every 5, until the thumb reaches the pointer), and the thumb
// can be dragged.
//
// Contract:
// - The listener is required and must outlive the bar. It hears the position
//   after every SetPosition, changed or not, and after every clamp that moves it.
// - A bar that cannot scroll (page size not below the maximum) is disabled,
//   with its arrows; with auto-hide it is also hidden exactly then.
// - A thumb that fills the whole track cannot be dragged: the position stays.
// - The bar owns its arrow buttons; destroying it removes and destroys every
//   child. It must leave its own parent before it is destroyed.
#pragma once

#include <memory>

#include "framework/widgets/button_listener.h"
#include "framework/widgets/scroll_listener.h"
#include "framework/widgets/scrollbutton_widget.h"
#include "framework/widgets/widget.h"

namespace Wren {

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDragged(int x, int y) override;
    virtual void SetAutoHide(bool autoHide);
    virtual void SetMaximum(double maximum);
    virtual void SetPageSize(double pageSize);
    virtual void SetPosition(double position);
    virtual void SetHorizontal(bool horizontal);
    virtual void ResizeWithButtons(int x, int y, int width, int height);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawThumbBox(Graphics* g, int x, int y, int width, int height);
    virtual int GetTrackLength();
    virtual int GetThumbLength();
    virtual int GetThumbOffset();
    virtual void ClampAndRefresh();
    virtual void MoveThumbTo(int offset);
    // -1 before the thumb, 0 on it, 1 after it (along the bar).
    virtual int LocateOnTrack(int x, int y);

    // The arrows report here.
    void ButtonPressed(int buttonId) override;
    void ButtonHeld(int buttonId) override;

    std::unique_ptr<ScrollbuttonWidget> mUpButton;
    std::unique_ptr<ScrollbuttonWidget> mDownButton;
    bool mAutoHide = false;
    std::int32_t mId = 0;
    double mPosition = 0;
    double mMaximum = 0;
    double mPageSize = 0;
    bool mHorizontal = false;
    bool mThumbDragging = false;
    std::int32_t mThumbOffsetAtGrab = 0;
    std::int32_t mGrabX = 0;
    std::int32_t mGrabY = 0;
    // 0 none, 1 paging toward the start, 2 toward the end.
    std::int32_t mPaging = 0;
    std::int32_t mPagingCounter = 0;
    std::int32_t mArrowCounter = 0;
    std::int32_t mLastPointerX = 0;
    std::int32_t mLastPointerY = 0;
    ScrollListener* mListener = nullptr;
};

} // namespace Wren
