// The display's pixel format as the software image code reads it: per colour channel the mask,
// the number of bits and the shift of the lowest bit. The display (Wren::DDInterface) derives from
// this record and fills it whenever it is set up.
#pragma once

#include <cstdint>

namespace Wren {

class NativeDisplay {
public:
    std::uint32_t mRedMask = 0x00FF0000;
    std::uint32_t mGreenMask = 0x0000FF00;
    std::uint32_t mBlueMask = 0x000000FF;
    std::int32_t mRedBits = 8;
    std::int32_t mGreenBits = 8;
    std::int32_t mBlueBits = 8;
    std::int32_t mRedShift = 16;
    std::int32_t mGreenShift = 8;
    std::int32_t mBlueShift = 0;

    NativeDisplay() = default;
    virtual ~NativeDisplay() = default;

    // Fills the record from three channel masks (bits = set bits, shift = lowest set bit).
    void SetChannelMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
};

} // namespace Wren
