// Drawing a frame picture into a rectangle of any size up to the picture's own: its four corners,
// each as large as half the rectangle, meet in the middle.
#pragma once

#include "base/math.h"

namespace Wren {
class Graphics;
class Image;
} // namespace Wren

namespace ravel::gloam::gui {

// With W = right - left and H = bottom - top: the image's top-left corner of (W/2, H/2), its
// bottom-left corner of (W/2, (H+1)/2), its top-right corner of ((W+1)/2, H/2) and its
// bottom-right corner of ((W+1)/2, (H+1)/2), each at its quarter of the rectangle; an odd width
// or height gives the extra column or row to the right or bottom half. Nothing is drawn when the
// rectangle is wider or taller than the image, or has a negative size, or the image is null.
void draw_frame(Wren::Graphics& g, Wren::Image* image, const ravel::math::Rect& rect);

} // namespace ravel::gloam::gui
