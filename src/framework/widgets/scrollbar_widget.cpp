/*
 * Implements a scrollbar whose position, page size and maximum are in the owner's units, with two
 * child arrow buttons that step by one unit. Every change to these values passes through
 * ClampAndRefresh, which keeps the position within 0 to maximum minus page size. It also disables
 * the bar and buttons (and, with auto-hide, hides them) when the page covers the whole range, and
 * tells the listener if clamping moved the position. A press on the track pages once and keeps
 * repeating from Update while held, a press on the thumb starts a drag, and Draw turns the
 * position into pixels through GetThumbOffset and GetThumbLength.
 */
#include "framework/widgets/scrollbar_widget.h"

#include "framework/graphics/graphics.h"

namespace Wren {

namespace {

// Updates a held track or arrow waits before repeating, and the track's
// repeat period after that (the counter restarts five short of the wait).
constexpr int kRepeatWait = 25;
constexpr int kTrackRepeatRestart = 20;
// With restart 24, a held arrow steps on every update once the wait of 25 has passed. With restart
// 20, the track repeats every fifth update.
constexpr int kArrowRepeatRestart = 24;
// The thumb is never drawn shorter than this, except when the page exceeds the maximum and no
// thumb is drawn at all.
constexpr int kMinThumbLength = 8;

Color Grey(int level) { return Color(level, level, level); }

void Fill(Graphics* g, const Color& color, int x, int y, int w, int h)
{
    g->SetColor(color);
    g->FillRect(x, y, w, h);
}

} // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(std::make_unique<ScrollbuttonWidget>(0, this, 0)),
      mDownButton(std::make_unique<ScrollbuttonWidget>(1, this, 0)), mId(id), mListener(listener)
{
    // The bar starts disabled until a maximum larger than the page size arrives.
    mDisabled = true;
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddChild(mUpButton.get());
    AddChild(mDownButton.get());
}

ScrollbarWidget::~ScrollbarWidget()
{
    // The buttons are owned by the unique_ptrs, so they are removed from the child list before the
    // remaining children go.
    RemoveChild(mUpButton.get());
    RemoveChild(mDownButton.get());
    RemoveAllChildren(true, false);
}

void ScrollbarWidget::SetAutoHide(bool autoHide)
{
    mAutoHide = autoHide;
    // Turning auto-hide off leaves the current shown state as it is.
    if (!autoHide)
        return;
    SetShown(false);
    mUpButton->SetShown(false);
    mDownButton->SetShown(false);
}

void ScrollbarWidget::SetMaximum(double maximum)
{
    mMaximum = maximum;
    ClampAndRefresh();
    FlagDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampAndRefresh();
    FlagDirty();
}

void ScrollbarWidget::SetPosition(double position)
{
    mPosition = position;
    ClampAndRefresh();
    // The listener can hear the value twice: for example, SetPosition(-3) is clamped to 0,
    // reported by ClampAndRefresh, and then reported again here.
    mListener->ScrollPositionChanged(mId, mPosition);
    FlagDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::ResizeWithButtons(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    if (mHorizontal) {
        // Each button is a square with the bar's cross size as its side, so the up button's width
        // is the button length along either axis.
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

// Being within one unit of the last position counts as being at the end.
bool ScrollbarWidget::IsAtEnd() { return mMaximum - mPageSize - mPosition <= 1; }

void ScrollbarWidget::ScrollToEnd()
{
    // Example: maximum 100 and page 20 move the position to 80, which is then clamped and
    // reported.
    mPosition = mMaximum - mPageSize;
    ClampAndRefresh();
    SetPosition(mPosition);
}

int ScrollbarWidget::GetTrackLength() { return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth; }

int ScrollbarWidget::GetThumbLength()
{
    if (mPageSize > mMaximum)
        return 0;
    if (mMaximum == 0)
        return kMinThumbLength;
    // Example: track 200, page 20, maximum 100 give a thumb 40 long.
    const int length = static_cast<int>(GetTrackLength() * mPageSize / mMaximum + 0.5);
    return length < kMinThumbLength ? kMinThumbLength : length;
}

int ScrollbarWidget::GetThumbOffset()
{
    const int start = mUpButton->mWidth;
    if (mPageSize >= mMaximum)
        return start;
    const int room = GetTrackLength() - GetThumbLength();
    // Example: room 160, position 40, range 80 give 80 pixels past the up button.
    return static_cast<int>(room * mPosition / (mMaximum - mPageSize) + 0.5) + start;
}

void ScrollbarWidget::ClampAndRefresh()
{
    const double old = mPosition;
    if (mPosition > mMaximum - mPageSize)
        mPosition = mMaximum - mPageSize;
    if (mPosition < 0)
        mPosition = 0;
    // The bar is disabled whenever the page is at least as large as the maximum.
    const bool disabled = !(mPageSize < mMaximum);
    SetDisabled(disabled);
    mUpButton->SetDisabled(disabled);
    mDownButton->SetDisabled(disabled);
    if (mAutoHide) {
        SetShown(!disabled);
        mUpButton->SetShown(!disabled);
        mDownButton->SetShown(!disabled);
    }
    if (mPosition != old)
        mListener->ScrollPositionChanged(mId, mPosition);
}

void ScrollbarWidget::MoveThumbTo(int offset)
{
    // A thumb that fills the track leaves no room to move in: the position stays.
    const int room = GetTrackLength() - GetThumbLength();
    if (room <= 0)
        return;
    // The inverse of GetThumbOffset: the pixel distance past the up button, as a fraction of the
    // room, scales the range.
    SetPosition((mMaximum - mPageSize) * (offset - mUpButton->mWidth) / static_cast<double>(room));
}

int ScrollbarWidget::LocateOnTrack(int x, int y)
{
    const int p = mHorizontal ? x : y;
    const int offset = GetThumbOffset();
    // Answers -1 before the thumb, 1 after it and 0 on it. The coordinate is measured from the
    // bar's edge, including the button area.
    if (p < offset)
        return -1;
    if (p >= offset + GetThumbLength())
        return 1;
    return 0;
}

void ScrollbarWidget::MouseDown(int x, int y, int, int)
{
    if (mDisabled)
        return;
    switch (LocateOnTrack(x, y)) {
    case -1:
        SetPosition(mPosition - mPageSize);
        // mPaging is 1 for paging back and 2 for paging forward. The counter restarts so the first
        // repeat waits the full time.
        mPaging = 1;
        mPagingCounter = 0;
        break;
    case 0:
        mThumbDragging = true;
        // The drag moves the thumb relative to where it was grabbed, so it does not jump to centre
        // on the pointer.
        mThumbOffsetAtGrab = GetThumbOffset();
        mGrabX = x;
        mGrabY = y;
        break;
    default:
        SetPosition(mPosition + mPageSize);
        mPaging = 2;
        mPagingCounter = 0;
        break;
    }
    mLastPointerX = x;
    mLastPointerY = y;
}

void ScrollbarWidget::MouseUp(int, int, int, int)
{
    mPaging = 0;
    mThumbDragging = false;
    FlagDirty();
}

void ScrollbarWidget::MouseDragged(int x, int y)
{
    if (mThumbDragging)
        MoveThumbTo(mThumbOffsetAtGrab + (mHorizontal ? x - mGrabX : y - mGrabY));
    mLastPointerX = x;
    mLastPointerY = y;
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mPaging == 0)
        return;
    const int side = mPaging == 1 ? -1 : 1;
    // Paging stops once the thumb has reached or passed the pointer, so a held press never pages
    // beyond it.
    if (LocateOnTrack(mLastPointerX, mLastPointerY) != side) {
        // The thumb has reached the pointer.
        mPaging = 0;
        FlagDirty();
        return;
    }
    if (++mPagingCounter < kRepeatWait)
        return;
    mPagingCounter = kTrackRepeatRestart;
    SetPosition(mPosition + side * mPageSize);
}

void ScrollbarWidget::ButtonPressed(int buttonId)
{
    mArrowCounter = 0;
    // A press steps at once and restarts the hold counter, so ButtonHeld repeats only after the
    // full wait.
    SetPosition(mPosition + (buttonId != 0 ? 1 : -1));
}

void ScrollbarWidget::ButtonHeld(int buttonId)
{
    if (++mArrowCounter < kRepeatWait)
        return;
    mArrowCounter = kArrowRepeatRestart;
    SetPosition(mPosition + (buttonId != 0 ? 1 : -1));
}

void ScrollbarWidget::DrawThumbBox(Graphics* g, int x, int y, int w, int h)
{
    // A light fill with a white highlight on the top and left edges and black and grey shadows on
    // the bottom and right edges.
    Fill(g, Grey(212), x, y, w, h);
    Fill(g, Color::White, x + 1, y + 1, w - 2, 1);
    Fill(g, Color::White, x + 1, y + 1, 1, h - 2);
    Fill(g, Color::Black, x, y + h - 1, w, 1);
    Fill(g, Color::Black, x + w - 1, y, 1, h);
    Fill(g, Grey(132), x + 1, y + h - 2, w - 2, 1);
    Fill(g, Grey(132), x + w - 2, y + 1, 1, h - 2);
}

void ScrollbarWidget::Draw(Graphics* g)
{
    const int len = GetThumbLength();
    const int off = GetThumbOffset();
    // The side of the track being paged is drawn dark while the press lasts.
    const Color before = Grey(mPaging == 1 ? 48 : 232);
    const Color after = Grey(mPaging == 2 ? 48 : 232);
    if (mHorizontal) {
        Fill(g, before, 0, 0, off, mHeight);
        if (len > 0)
            DrawThumbBox(g, off, 0, len, mHeight);
        Fill(g, after, off + len, 0, mWidth - off - len, mHeight);
    } else {
        Fill(g, before, 0, 0, mWidth, off);
        if (len > 0)
            DrawThumbBox(g, 0, off, mWidth, len);
        Fill(g, after, 0, off + len, mWidth, mHeight - off - len);
    }
}

} // namespace Wren
