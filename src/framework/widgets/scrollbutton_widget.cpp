/*
 * Paints a scrollbar arrow button on a grey face. While it is pressed under the pointer and
 * enabled it gets a flat shaded outline, otherwise a raised bevel. On top goes a four-strip
 * triangle whose axis and direction come from mHorizontal, mArrowType and the button id.
 */
#include "framework/widgets/scrollbutton_widget.h"

#include "framework/graphics/graphics.h"

namespace Wren {

namespace {

const Color kFace(212, 212, 212);
const Color kShade(132, 132, 132);

void FillBox(Graphics* g, const Color& color, int x, int y, int w, int h)
{
    g->SetColor(color);
    g->FillRect(x, y, w, h);
}

} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mArrowType(arrowType)
{}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    const int w = mWidth;
    const int h = mHeight;
    FillBox(g, kFace, 0, 0, w, h);
    int p = 0;
    // The pressed look needs all three states; p = 1 then shifts the arrow one pixel right and
    // down so it appears pushed in.
    if (mIsDown && mIsOver && !mDisabled) {
        p = 1;
        g->SetColor(kShade);
        g->DrawRect(0, 0, w - 1, h - 1);
    } else {
        FillBox(g, Color::White, 1, 1, w - 2, 1);
        FillBox(g, Color::White, 1, 1, 1, h - 2);
        FillBox(g, Color::Black, 0, h - 1, w, 1);
        FillBox(g, Color::Black, w - 1, 0, 1, h);
        FillBox(g, kShade, 1, h - 2, w - 2, 1);
        FillBox(g, kShade, w - 2, 1, 1, h - 2);
    }
    g->SetColor(mDisabled ? kShade : Color::Black);
    // Types 3 and 4 force a horizontal arrow even on a vertical bar.
    const bool vertical = !mHorizontal && mArrowType != 3 && mArrowType != 4;
    for (int i = 0; i < 4; ++i) {
        if (vertical) {
            const bool down = mId != 0 && mArrowType != 1;
            // With h = 16 and p = 0, an upward arrow puts strips of width 1, 3, 5, 7 at y 6 to 9,
            // so the tip is on top; a downward one puts them at y 9 to 6, so the tip is at the
            // bottom.
            const int y = down ? (h - 4) / 2 - i + p + 3 : (h - 4) / 2 + i + p;
            g->FillRect(w / 2 - i + p - 1, y, 1 + 2 * i, 1);
        } else {
            const bool right = mId != 0 && mArrowType != 3;
            const int x = right ? (w - 4) / 2 - i + p + 3 : (w - 4) / 2 + i + p;
            g->FillRect(x, h / 2 - i + p - 1, 1, 1 + 2 * i);
        }
    }
}

} // namespace Wren
