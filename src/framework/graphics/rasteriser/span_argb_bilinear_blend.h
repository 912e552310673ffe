// The span loop of the bilinear, alpha-blended textured filler into 32-bit ARGB (a rotated or
// scaled sprite drawn onto an image with alpha): four pixels at a time with SSE2, the x86-64
// baseline. The scalar per-pixel shading of the filler is the reference: the vector form gives the
// same words for every texel, coordinate and destination pixel (the tests compare the two).
#pragma once

#include <cstdint>

#include "framework/graphics/rasteriser/span_filler.h"

namespace Wren::SpanDetail {

// Shades `count` pixels from `px` on, the first at texel coordinates (u, v) in 16.16 and each next
// one (du, dv) further on (every sum wrapping as in the filler). `vector` false takes the scalar
// reference throughout.
void ShadeArgbBilinearBlendSpan(std::uint32_t* px, std::int32_t count, std::int32_t u, std::int32_t v, std::int32_t du,
                                std::int32_t dv, const SpanTexture& tex, bool vector = true);

} // namespace Wren::SpanDetail
