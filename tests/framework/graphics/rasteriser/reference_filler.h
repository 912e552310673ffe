// A plain reference of the span fillers: one function, features tested per pixel, channels handled one
// at a time, edges evaluated directly at every row instead of stepped. Slow on purpose; the generated
// fillers must match it bit for bit.
#pragma once

#include <cstdint>

#include "framework/graphics/rasteriser/span_filler.h"

namespace rastertest {

// Draws one triangle as table entry `entry` (0..127) would.
void ReferenceFill(int entry, const Wren::SpanVertex* vertices, void* bits, std::uint32_t pitch,
                   const Wren::SpanTexture& texture, const Wren::SpanColor& color);

// The stores of each destination format on plain channels 0..255.
std::uint32_t ReferenceOpaque(int format, std::uint32_t r, std::uint32_t g, std::uint32_t b);
// Premultiplied source channels with source alpha a over destination pixel d.
std::uint32_t ReferenceBlend(int format, std::uint32_t d, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb,
                             std::uint32_t a);

} // namespace rastertest
