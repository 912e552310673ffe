/*
 * Draws a frame picture at any size up to its own without scaling. It copies the picture's four
 * corners, each half the rectangle's size, into the rectangle's four quarters, so the picture's
 * edges meet in the middle.
 */
#include "gui/renderers/draw_frame.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace ravel::gloam::gui {

void draw_frame(Wren::Graphics& g, Wren::Image* image, const ravel::math::Rect& rect)
{
    if (!image)
        return;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int iw = image->GetWidth();
    const int ih = image->GetHeight();
    if (w < 0 || h < 0 || w > iw || h > ih)
        return;
    // Odd sizes give the extra column or row to the right or bottom half: a width of 5 splits as 2
    // and 3.
    const int left_w = w / 2, right_w = (w + 1) / 2;
    const int top_h = h / 2, bottom_h = (h + 1) / 2;
    g.DrawImagePart(image, rect.left, rect.top, Wren::Rect(0, 0, left_w, top_h));
    g.DrawImagePart(image, rect.left, rect.top + top_h, Wren::Rect(0, ih - bottom_h, left_w, bottom_h));
    g.DrawImagePart(image, rect.left + left_w, rect.top, Wren::Rect(iw - right_w, 0, right_w, top_h));
    g.DrawImagePart(image, rect.left + left_w, rect.top + top_h,
                    Wren::Rect(iw - right_w, ih - bottom_h, right_w, bottom_h));
}

} // namespace ravel::gloam::gui
