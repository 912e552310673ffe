// The locked surface of a display image as its surface routines see it: the
// first pixel and pitch, the surface's channel masks, and the display's bit
// counts, shifts and saturation tables of the same channels. Channels are
// indexed blue 0, green 1, red 2. Only for the display image's own drawing
// files; made right after a successful LockSurface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/display/dd_image.h"
#include "platform/display.h"

namespace Wren {

struct SurfaceTarget {
    std::uint8_t* first = nullptr;
    int pitch = 0;
    int depth = 0;
    std::uint32_t mask[3] = {}; // blue, green, red
    int bits[3] = {};
    int shift[3] = {};
    const std::vector<std::int32_t>* table[3] = {};

    std::uint8_t* Row(int y) const { return first + static_cast<std::ptrdiff_t>(y) * pitch; }
    std::uint32_t Get(int x, int y) const { return platform::display::read_pixel(Row(y), x, depth); }
    void Put(int x, int y, std::uint32_t v) const { platform::display::write_pixel(Row(y), x, depth, v); }
    bool Is565() const { return depth == 16 && mask[1] == 0x07E0; }
    bool Is555() const { return depth == 16 && mask[1] == 0x03E0; }
    std::uint32_t SpreadMask() const { return Is565() ? 0x07E0F81Fu : 0x03E07C1Fu; }
    std::uint32_t Spread(std::uint32_t p) const { return (p | p << 16) & SpreadMask(); }
    static std::uint32_t Fold(std::uint32_t w) { return (w | w >> 16) & 0xFFFFu; }
    // The saturated channel value of a sum (indices past the table take its last entry).
    std::uint32_t Saturate(int c, std::uint32_t sum) const
    {
        const auto& t = *table[c];
        const std::size_t i = sum < t.size() ? sum : t.size() - 1;
        return static_cast<std::uint32_t>(t[i]);
    }
};

inline SurfaceTarget MakeSurfaceTarget(const DDImage& image)
{
    SurfaceTarget t;
    const DDInterface& d = *image.mDisplay;
    const platform::display::SurfaceInfo info = platform::display::info(image.mSurface);
    t.first = static_cast<std::uint8_t*>(image.mLockDesc.pixels);
    t.pitch = image.mLockDesc.pitch;
    t.depth = info.format.bits;
    t.mask[0] = info.format.blue_mask;
    t.mask[1] = info.format.green_mask;
    t.mask[2] = info.format.red_mask;
    t.bits[0] = d.mBlueBits;
    t.bits[1] = d.mGreenBits;
    t.bits[2] = d.mRedBits;
    t.shift[0] = d.mBlueShift;
    t.shift[1] = d.mGreenShift;
    t.shift[2] = d.mRedShift;
    t.table[0] = &d.mBlueClampTable;
    t.table[1] = &d.mGreenClampTable;
    t.table[2] = &d.mRedClampTable;
    return t;
}

// A colour's channel by the index above.
inline std::uint32_t ColorChannel(const Color& c, int i)
{
    return static_cast<std::uint32_t>(i == 0 ? c.mBlue : i == 1 ? c.mGreen : c.mRed);
}

} // namespace Wren
