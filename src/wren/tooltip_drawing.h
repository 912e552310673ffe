// Drawing helpers of the tooltips' framed bubble: the frame image cut into nine pieces by four
// border widths (four corners kept as they are; four edges and a centre to be stretched), images
// drawn stretched or faded, and 32-bit images mirrored in place.
//
// Contract:
// - cut_nine_slice gives each piece as a new image holding an exact copy of its rectangle of the
//   source; a piece whose rectangle is empty or leaves the source (borders wider than the image)
//   is none.
// - draw_stretched and draw_faded draw nothing without an image, or for an empty size or an alpha
//   of 0 or less; an alpha above 1 counts as 1. draw_faded places the image at the drawing
//   context's translation plus (x, y), rounded, clips it to the destination and the clip
//   rectangle, and blits it in the normal mode with white of that alpha: the context's own colour
//   and draw mode play no part.
#pragma once

#include <array>
#include <memory>

#include "framework/graphics/memory_image.h"

namespace Wren {
class Graphics;
class Image;
} // namespace Wren

namespace ravel::wren {

struct Borders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class Piece { left, top, right, bottom, centre, top_left, top_right, bottom_left, bottom_right };
inline constexpr std::size_t kPieceCount = 9;

using NineSlice = std::array<std::unique_ptr<Wren::MemoryImage>, kPieceCount>;

NineSlice cut_nine_slice(Wren::MemoryImage& source, const Borders& borders);

// Draws the pieces over a w x h box at the context's origin: corners as they are, edges and centre
// stretched between them.
void draw_nine_slice(const NineSlice& pieces, const Borders& borders, Wren::Graphics& g, int w, int h);

void draw_stretched(Wren::Image* image, Wren::Graphics& g, int x, int y, int w, int h);
void draw_faded(Wren::Image* image, Wren::Graphics& g, float x, float y, float alpha);
inline void draw_at(Wren::Image* image, Wren::Graphics& g, float x, float y) { draw_faded(image, g, x, y, 1.0f); }

// In place: every row reversed, respectively the order of the rows reversed.
void mirror_horizontally(Wren::MemoryImage& image);
void mirror_vertically(Wren::MemoryImage& image);

// A new image of the same size and pixels.
std::unique_ptr<Wren::MemoryImage> copy_image(Wren::MemoryImage& image);

} // namespace ravel::wren
