/*
 * Defines the two named colours, the constructors that unpack 0xAARRGGBB words or take an alpha
 * apart, and equality over all four channels.
 */
#include "framework/graphics/color.h"

namespace Wren {

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);

Color::Color(std::uint32_t packed)
    : mRed(static_cast<std::int32_t>((packed >> 16) & 0xFF)), mGreen(static_cast<std::int32_t>((packed >> 8) & 0xFF)),
      mBlue(static_cast<std::int32_t>(packed & 0xFF)), mAlpha(static_cast<std::int32_t>((packed >> 24) & 0xFF))
{
    // A zero alpha byte is taken as opaque, so 0x00RRGGBB literals give opaque colours;
    // FromArgbExact keeps a zero alpha.
    if (mAlpha == 0)
        mAlpha = 255;
}

Color::Color(std::int32_t rgb, std::int32_t alpha)
    : mRed((rgb >> 16) & 0xFF), mGreen((rgb >> 8) & 0xFF), mBlue(rgb & 0xFF), mAlpha(alpha)
{}

Color::Color(const Color& other, bool) : mRed(other.mRed), mGreen(other.mGreen), mBlue(other.mBlue), mAlpha(255) {}

bool operator==(const Color& a, const Color& b)
{
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

bool operator!=(const Color& a, const Color& b) { return !(a == b); }

} // namespace Wren
