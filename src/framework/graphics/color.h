// Colours of the framework: four plain integer channels and their packed 0xAARRGGBB form.
#pragma once

#include <cstdint>

namespace Wren {

class Color {
public:
    std::int32_t mRed;
    std::int32_t mGreen;
    std::int32_t mBlue;
    std::int32_t mAlpha;

    static const Color White; // (255, 255, 255, 255): "draw images without colourising"
    static const Color Black; // (0, 0, 0, 255)

    // Opaque black.
    Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    // Packed 0xAARRGGBB; an alpha byte of 0 reads as opaque.
    Color(std::uint32_t packed);
    // Packed 0x00RRGGBB (the top byte is ignored) and an explicit alpha.
    Color(std::int32_t rgb, std::int32_t alpha);
    Color(std::int32_t red, std::int32_t green, std::int32_t blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255)
    {}
    Color(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
    {}
    // Packed 0xAARRGGBB with the alpha byte taken as it is (0 stays transparent). A named
    // function, not an int constructor: beside Color(std::uint32_t) an int overload would change
    // what every integer literal means.
    static Color FromArgbExact(std::uint32_t argb)
    {
        return Color(static_cast<std::int32_t>((argb >> 16) & 0xFF), static_cast<std::int32_t>((argb >> 8) & 0xFF),
                     static_cast<std::int32_t>(argb & 0xFF), static_cast<std::int32_t>(argb >> 24));
    }
    // The colour made opaque.
    Color(const Color& other, bool opaque);
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    // Packed 0xAARRGGBB built with plain shifts and ors: channels outside 0..255 spill over.
    std::uint32_t ToInt() const
    {
        return (static_cast<std::uint32_t>(mAlpha) << 24) | (static_cast<std::uint32_t>(mRed) << 16) |
               (static_cast<std::uint32_t>(mGreen) << 8) | static_cast<std::uint32_t>(mBlue);
    }
};

bool operator==(const Color& a, const Color& b);
bool operator!=(const Color& a, const Color& b);

} // namespace Wren
