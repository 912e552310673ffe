/*
 * Implements a slider whose value from 0 to 1 places the thumb across the room left after it (the
 * length minus the thumb's size). A press on the thumb starts a drag and stores the pointer's
 * offset inside the thumb. Each drag step turns the pointer minus that offset back into a value
 * and notifies the listener. A press beside the thumb sets the value from the pointer instead, and
 * every release reports the current value. Draw builds the track from a three-cell image: two caps
 * and a clipped, tiled middle.
 */
#include "framework/widgets/slider.h"

#include <algorithm>

#include "framework/app/cursor_kinds.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace Wren {

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

} // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{}

int Slider::ThumbWidth() const { return mThumbImage != nullptr ? mThumbImage->mWidth : 0; }
int Slider::ThumbHeight() const { return mThumbImage != nullptr ? mThumbImage->mHeight : 0; }

int Slider::ThumbStart() const
{
    // Example: width 200, thumb 20, value 0.5 gives a start of (200 - 20) * 0.5 = 90.
    return mHorizontal ? static_cast<int>((mWidth - ThumbWidth()) * mValue)
                       : static_cast<int>((mHeight - ThumbHeight()) * mValue);
}

bool Slider::IsOnThumb(int x, int y) const
{
    const int p = mHorizontal ? x : y;
    const int t = ThumbStart();
    // Half-open span: the first pixel past the thumb no longer counts as on it.
    return t <= p && p < t + (mHorizontal ? ThumbWidth() : ThumbHeight());
}

void Slider::SetValue(double value)
{
    mValue = Clamp01(value);
    FlagDirtyFully();
}

void Slider::MouseLeave()
{
    // During a drag the pointer may leave the slider; the dragging cursor is kept until release.
    if (!mDragging)
        SetAppCursorKind(cursor_kind::arrow);
}

void Slider::MouseMove(int x, int y) { SetAppCursorKind(IsOnThumb(x, y) ? cursor_kind::dragging : cursor_kind::arrow); }

void Slider::MouseDownWithCount(int x, int y, int)
{
    if (IsOnThumb(x, y)) {
        SetAppCursorKind(cursor_kind::dragging);
        if (mHorizontal)
            mDragOffsetX = x - ThumbStart();
        else
            mDragOffsetY = y - ThumbStart();
        mDragging = true;
        return;
    }
    // The value jumps to the pointer, taken over the whole length.
    const int size = mHorizontal ? mWidth : mHeight;
    // The size check avoids dividing by zero. A press at x = 50 on a 200-wide slider sets 0.25,
    // and SetValue clamps presses past either end.
    if (size > 0)
        SetValue(static_cast<double>(mHorizontal ? x : y) / size);
}

void Slider::MouseUpAt(int, int)
{
    // Reached through MouseUpWithCount, so the listener hears the value on every release, whether
    // or not a drag took place.
    mDragging = false;
    SetAppCursorKind(cursor_kind::arrow);
    mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseDragged(int x, int y)
{
    if (!mDragging)
        return;
    // A thumb as large as the slider leaves no room: the value stays.
    const int room = mHorizontal ? mWidth - ThumbWidth() : mHeight - ThumbHeight();
    if (room <= 0)
        return;
    const int p = mHorizontal ? x - mDragOffsetX : y - mDragOffsetY;
    // Example: room 180, grab offset 5, pointer x = 95 gives p = 90 and a value of 0.5; pointers
    // beyond either end clamp to 0 or 1.
    const double v = Clamp01(static_cast<double>(p) / room);
    // Unchanged values are skipped, so a drag step notifies and redraws only when the value moves.
    if (v == mValue)
        return;
    mValue = v;
    mListener->SliderValueChanged(mId, mValue);
    FlagDirtyFully();
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr) {
        if (mHorizontal) {
            // The track image holds three equal cells side by side: left cap, middle and right
            // cap. A 30-wide image gives cw = 10.
            const int cw = mTrackImage->mWidth / 3;
            const int ch = mTrackImage->mHeight;
            const int y0 = (mHeight - ch) / 2;
            g->DrawImagePart(mTrackImage, 0, y0, Rect(0, 0, cw, ch));
            // An image narrower than three pixels gives cw = 0, and the tiling is skipped to avoid
            // dividing by zero.
            if (cw > 0) {
                // The clip lives on a copy, so it bounds only the middle tiles and not the caps or
                // the thumb.
                Graphics middle(*g);
                middle.ClipRect(cw, y0, mWidth - 2 * cw, ch);
                // Example: width 100, cw 10 gives n = 89 / 10 = 8 tiles at x 10 to 80; the clip
                // keeps them inside 10 to 90, where the right cap starts.
                const int n = (mWidth - cw - 1) / cw;
                for (int i = 0; i < n; ++i)
                    middle.DrawImagePart(mTrackImage, cw * (i + 1), y0, Rect(cw, 0, cw, ch));
            }
            g->DrawImagePart(mTrackImage, mWidth - cw, y0, Rect(2 * cw, 0, cw, ch));
        } else {
            const int cw = mTrackImage->mWidth;
            const int ch = mTrackImage->mHeight / 3;
            g->DrawImagePart(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
            if (ch > 0) {
                Graphics middle(*g);
                middle.ClipRect(0, ch, cw, mHeight - 2 * ch);
                const int n = (mHeight - ch - 1) / ch;
                for (int i = 0; i < n; ++i)
                    middle.DrawImagePart(mTrackImage, 0, ch * (i + 1), Rect(0, ch, cw, ch));
            }
            g->DrawImagePart(mTrackImage, 0, mHeight - ch, Rect(0, 2 * ch, cw, ch));
        }
    }
    if (mThumbImage != nullptr) {
        // The thumb is centred across the slider and placed along it by ThumbStart.
        if (mHorizontal)
            g->DrawImage(mThumbImage, ThumbStart(), (mHeight - ThumbHeight()) / 2);
        else
            g->DrawImage(mThumbImage, (mWidth - ThumbWidth()) / 2, ThumbStart());
    }
}

} // namespace Wren
