// Colour records of the game layer: a colour with float channels, and the channel sums of an
// image's pixels.
#pragma once

#include <cstdint>

namespace ravel::gloam::gui {

// Alpha, red, green and blue, each 0..255 as a float.
struct FloatColor {
    float alpha = 0;
    float red = 0;
    float green = 0;
    float blue = 0;

    FloatColor() = default;
    // The four bytes of a packed 0xAARRGGBB value (alpha as it is).
    explicit FloatColor(std::uint32_t argb)
        : alpha(static_cast<float>(argb >> 24)), red(static_cast<float>((argb >> 16) & 0xFF)),
          green(static_cast<float>((argb >> 8) & 0xFF)), blue(static_cast<float>(argb & 0xFF))
    {}
};

// Red, green and blue sums of an image's pixels; `tag` belongs to the owner.
struct ColorSum {
    std::int32_t tag = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;

    void set(std::int32_t r, std::int32_t g, std::int32_t b)
    {
        red = r;
        green = g;
        blue = b;
    }
};

} // namespace ravel::gloam::gui
