// Small helpers shared by the graphics tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "framework/graphics/memory_image.h"

namespace Wren {
// Readable values in test failures.
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.mX << ", " << r.mY << ", " << r.mWidth << ", " << r.mHeight << ")";
}
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "(" << c.mRed << ", " << c.mGreen << ", " << c.mBlue << ", " << c.mAlpha << ")";
}
} // namespace Wren

namespace gfxtest {

// A memory image of the given size with every pixel set to fill.
inline std::unique_ptr<Wren::MemoryImage> MakeImage(int w, int h, std::uint32_t fill = 0)
{
    auto img = std::make_unique<Wren::MemoryImage>();
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, fill);
    img->SetBits(px.data(), w, h, true);
    return img;
}

inline std::unique_ptr<Wren::MemoryImage> MakeImage(int w, int h, std::initializer_list<std::uint32_t> pixels)
{
    auto img = std::make_unique<Wren::MemoryImage>();
    std::vector<std::uint32_t> px(pixels);
    px.resize(static_cast<std::size_t>(w) * h, 0);
    img->SetBits(px.data(), w, h, true);
    return img;
}

inline std::uint32_t Px(Wren::MemoryImage& img, int x, int y)
{
    return img.GetBits()[static_cast<std::size_t>(y) * img.mWidth + x];
}

inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Every pixel of the image, row by row.
inline std::vector<std::uint32_t> Pixels(Wren::MemoryImage& img)
{
    const std::uint32_t* b = img.GetBits();
    return std::vector<std::uint32_t>(b, b + static_cast<std::size_t>(img.mWidth) * img.mHeight);
}

} // namespace gfxtest
