/*
 * Derives each channel's bit count and shift from its mask. For example, 0x0000F800 gives 5 bits
 * at shift 11. An empty mask gets shift 0 rather than countr_zero's 32.
 */
#include "framework/graphics/native_display.h"

#include <bit>

namespace Wren {

void NativeDisplay::SetChannelMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    mRedMask = red;
    mGreenMask = green;
    mBlueMask = blue;
    mRedBits = std::popcount(red);
    mGreenBits = std::popcount(green);
    mBlueBits = std::popcount(blue);
    mRedShift = red ? std::countr_zero(red) : 0;
    mGreenShift = green ? std::countr_zero(green) : 0;
    mBlueShift = blue ? std::countr_zero(blue) : 0;
}

} // namespace Wren
