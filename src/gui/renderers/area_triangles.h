// Textured triangles drawn in software with exact area coverage: how much of each destination
// pixel the triangle covers, and the area-weighted average of the texels under that pixel. The
// object drawer cuts a quad into triangles with this; edges shared by neighbouring triangles add up
// to whole pixels, and a reduced picture is box-filtered.
//
// Contract:
// - Pictures are 32-bit 0xAARRGGBB with straight (not premultiplied) alpha, row by row.
// - A triangle is clipped in texture space to the unit square (v >= 0, u >= 0, v <= 1, u <= 1, in
//   that order) before it is drawn; a triangle whose texture lies outside draws nothing.
// - Each destination pixel inside the picture and covered by a triangle gets the texels' colour
//   under it added with weight coverage: colours are combined with alpha weighting (as
//   premultiplied values), so partly covered pixels and transparent texels do not darken the
//   result; every channel is limited to 255 and rounded (with a tiny upward bias so that
//   coverages adding to one give full alpha despite rounding). Pixels outside are never touched.
// - The average under a pixel is taken over the part of its texel quad that lies on the texture.
// - Functions over the given pictures only: several threads may draw at once into different
//   pictures (nothing here touches the display or a shared cache).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/math.h"

namespace Wren {
class MemoryImage;
} // namespace Wren

namespace ravel::gloam::gui {

using PointF = ravel::math::Point2<float>;

// Position in destination pixels, texture coordinates 0..1 over the texture.
struct TexVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};
using TexTriangle = std::array<TexVertex, 3>;

// A point is inside when normal . (p - point) >= 0.
struct ClipLine {
    PointF point;
    ravel::math::Vector2<float> normal;
};

using Polygon = std::vector<PointF>;

// A picture's pixels.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::uint32_t at(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
};
PixelView pixel_view(Wren::MemoryImage& image);

// Clipping in texture space: what lies inside the line, as a fan of triangles.
std::vector<TexTriangle> clip_triangle(const TexTriangle& triangle, const ClipLine& line);
std::vector<TexTriangle> clip_triangles(const std::vector<TexTriangle>& triangles, const ClipLine& line);

// The area-sampled fill of one triangle (not clipped to the texture) into `dest`.
void rasterize_triangle(const PixelView& dest, const PixelView& texture, const TexVertex& a, const TexVertex& b,
                        const TexVertex& c);

// Clips to the texture and fills, then marks the destination's pixels changed, so that nothing made
// from its old pixels (its kept additive contributions, its textures) is drawn again.
void draw_textured_triangle(Wren::MemoryImage& dest, Wren::MemoryImage& texture, const TexVertex& a, const TexVertex& b,
                            const TexVertex& c);

// The area-weighted average of the texels under a quad given in texel coordinates: red, green and
// blue weighted by alpha (premultiplied, 0..255) and alpha. All 0 when the quad misses the texture.
std::array<float, 4> average_color(const PixelView& texture, const std::array<PointF, 4>& quad);

// The area of the (convex) polygon inside the square [x, x + 1] x [y, y + 1].
float covered_area(const Polygon& polygon, int x, int y);
float polygon_area(const Polygon& polygon);
float triangle_area(const PointF& a, const PointF& b, const PointF& c);

} // namespace ravel::gloam::gui
