#include "framework/graphics/d3d/texture_limits.h"

#include <algorithm>
#include <array>

#include "framework/graphics/memory_image.h"

namespace Wren {

D3DLimits gD3DLimits;

int TextureFormatBytesPerTexel(TextureFormat format)
{
    switch (format) {
    case TextureFormatA8R8G8B8: return 4;
    case TextureFormatA4R4G4B4:
    case TextureFormatR5G6B5: return 2;
    case TextureFormatPalette8: return 1;
    case TextureFormatNone: break;
    }
    return 0;
}

const char* TextureFormatName(TextureFormat format)
{
    switch (format) {
    case TextureFormatA8R8G8B8: return "A8R8G8B8";
    case TextureFormatA4R4G4B4: return "A4R4G4B4";
    case TextureFormatR5G6B5: return "R5G6B5";
    case TextureFormatPalette8: return "Palette8";
    case TextureFormatNone: break;
    }
    return "";
}

namespace {

int PowerOfTwoAtLeast(int size)
{
    int p = 1;
    while (p < size)
        p *= 2;
    return p;
}

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// The piece size for a side of i pixels: the power of two that wastes at most
// 64 texels, else the largest smaller power of two whose remainder is below 64
// or itself a power of two.
const std::array<int, 1024>& RoundingTable()
{
    static const std::array<int, 1024> table = [] {
        std::array<int, 1024> t{};
        for (int i = 0; i < 1024; ++i) {
            const int c = PowerOfTwoAtLeast(i);
            if (c - i <= 64) {
                t[i] = c;
                continue;
            }
            int d = c / 2;
            while (d > 1 && i % d >= 64 && !IsPowerOfTwo(i % d))
                d /= 2;
            t[i] = d;
        }
        return t;
    }();
    return table;
}

int RoundSide(int size, int maximum, bool powerOfTwo)
{
    if (size >= maximum)
        return maximum;
    if (powerOfTwo)
        return PowerOfTwoAtLeast(size);
    return RoundingTable()[static_cast<std::size_t>(std::clamp(size, 0, 1023))];
}

} // namespace

void RoundTextureSize(int& width, int& height, bool powerOfTwo, bool round, std::uint32_t textureFlags)
{
    const D3DLimits& limits = gD3DLimits;
    if (round) {
        const bool power = powerOfTwo || (textureFlags & TextureFlagMinimizeSubdivision) != 0;
        width = RoundSide(width, limits.mMaxTextureWidth, power);
        height = RoundSide(height, limits.mMaxTextureHeight, power);
    }
    width = std::max(width, limits.mMinTextureWidth);
    height = std::max(height, limits.mMinTextureHeight);
    const long long aspect = limits.mMaxTextureAspectRatio > 0 ? limits.mMaxTextureAspectRatio : 1;
    // The doubled side stops at the other side, so a bad limit cannot loop on.
    if (height < width) {
        while (width > aspect * height && height < width)
            height *= 2;
    } else if (width < height) {
        while (height > aspect * width && width < height)
            width *= 2;
    }
}

} // namespace Wren
