// The software triangle rasteriser's driver: clips a triangle strip to a rectangle and draws every
// clipped polygon as a fan through the span filler that TriangleSpanTable selects.
#pragma once

#include <cstdint>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/rect.h"
#include "framework/graphics/rasteriser/span_filler.h"

namespace Wren {

class MemoryImage;

// Destination pixel format words; any other word draws 32-bit ARGB with alpha compositing.
constexpr int kRasterFormatArgb = 0x8888;
constexpr int kRasterFormat888 = 0x888;
constexpr int kRasterFormat565 = 0x565;
constexpr int kRasterFormat555 = 0x555;

// Draws `count` vertices as a triangle strip (triangle t is (t, t+1, t+2) for even t and (t, t+2, t+1)
// for odd t) into `bits` (pixel (0, 0); `pitch` bytes per row), each triangle clipped to `clip` (its
// last column and row stay unpainted: pixels are sampled at their top-left corners). `texture` may be
// null for untextured triangles; its transparency flags are brought up to date first. `drawMode` is not
// consulted: every pixel is written or alpha-blended by the chosen filler. Nothing is drawn before
// InitTriangleSpanTable has run. Not reentrant (the clipper's vertex pool is shared).
void RasterizeTriangles(const TexturedVertex* vertices, int count, MemoryImage* texture, const Color& color,
                        int drawMode, const Rect& clip, void* bits, int pitch, int format, bool bilinear,
                        bool vertexColors);

// The texture as the driver sees it, its transparency flags already up to date.
struct RasterTexture {
    const std::uint32_t* bits = nullptr; // width x height ARGB texels, rows without gaps
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hasTransparency = false; // some texel is transparent or translucent
};

// RasterizeTriangles on a plain texture description (null: untextured).
void RasterizeTriangleStrip(const TexturedVertex* vertices, int count, const RasterTexture* texture, const Color& color,
                            const Rect& clip, void* bits, int pitch, int format, bool bilinear, bool vertexColors);

// The selector index of TriangleSpanTable for a draw's features.
int SpanSelectorIndex(bool textured, bool textureHasTransparency, const Color& color, int format, bool bilinear,
                      bool vertexColors);

} // namespace Wren
