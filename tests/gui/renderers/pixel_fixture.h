#pragma once
// Small pictures written as rows of characters, and reading pixels back.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "framework/graphics/memory_image.h"

namespace pixels {

// One character per pixel: '.' transparent black, '#' opaque white, '0'..'9' white with alpha
// 10 x the digit (so '1' is alpha 10), anything else opaque white.
inline boost::shared_ptr<Wren::MemoryImage> from_rows(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            std::uint32_t a = 255;
            if (c == '.')
                a = 0;
            else if (c >= '0' && c <= '9')
                a = 10u * static_cast<std::uint32_t>(c - '0');
            bits[static_cast<std::size_t>(y) * w + x] = c == '.' ? 0u : (a << 24) | 0xffffffu;
        }
    auto image = boost::make_shared<Wren::MemoryImage>();
    image->SetBits(bits.data(), w, h);
    return image;
}

// A w x h picture of one colour (0xAARRGGBB), or of the given pixels row by row.
inline boost::shared_ptr<Wren::MemoryImage> filled(int w, int h, std::uint32_t argb)
{
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h, argb);
    auto image = boost::make_shared<Wren::MemoryImage>();
    image->SetBits(bits.data(), w, h);
    return image;
}
inline boost::shared_ptr<Wren::MemoryImage> of(int w, int h, const std::vector<std::uint32_t>& bits)
{
    auto image = boost::make_shared<Wren::MemoryImage>();
    image->SetBits(bits.data(), w, h);
    return image;
}

inline std::uint32_t at(Wren::MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * image.GetWidth() + x];
}
inline int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xffu); }

// Every channel within `tolerance` (blends and filtered stretches of the framework round their own way).
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance = 1)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance)
            return false;
    return true;
}

} // namespace pixels
