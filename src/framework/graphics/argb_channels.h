// The channels of a 32-bit ARGB pixel (0xAARRGGBB) for the software drawing of memory images: one
// channel read out by its shift, and a pixel put together from four channels already in 0..255.
#pragma once

#include <cstdint>

namespace Wren::Argb {

// The byte of the pixel at this shift (24 alpha, 16 red, 8 green, 0 blue).
inline std::uint32_t Channel(std::uint32_t px, int shift) { return (px >> shift) & 0xFF; }

// The pixel of these channels; a channel above 255 spills into its neighbour.
inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace Wren::Argb
