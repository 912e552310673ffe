// The hardware renderer's process-wide texture limits and the rounding of
// texture sizes to what the device accepts.
//
// The renderer's constructor puts the limits to their start values (64 x 64
// textures, aspect ratio 1, no formats); the device set-up replaces them with
// the device's own. A texture format is one bit of `TextureFormat`, so the
// formats a device accepts form a set.
#pragma once

#include <cstdint>

namespace Wren {

enum TextureFormat : std::uint32_t {
    TextureFormatNone = 0,
    TextureFormatA8R8G8B8 = 1, // 0xAARRGGBB
    TextureFormatA4R4G4B4 = 2, // 0xARGB
    TextureFormatR5G6B5 = 4,
    TextureFormatPalette8 = 8, // never offered: the device has no alpha-palette textures
};
// 4, 2 or 1; 0 for none.
int TextureFormatBytesPerTexel(TextureFormat format);
// "A8R8G8B8", "A4R4G4B4", "R5G6B5" or "Palette8"; empty for none.
const char* TextureFormatName(TextureFormat format);

struct D3DLimits {
    int mMinTextureWidth = 64;
    int mMinTextureHeight = 64;
    int mMaxTextureWidth = 64;
    int mMaxTextureHeight = 64;
    int mMaxTextureAspectRatio = 1;
    std::uint32_t mSupportedFormats = 0; // TextureFormat bits
    bool mLinearFilter = false;

    bool Supports(TextureFormat format) const { return (mSupportedFormats & format) != 0; }
};
extern D3DLimits gD3DLimits;

// Rounds a texture size for the device (gD3DLimits). With `round` a side at or
// above its maximum becomes the maximum; below it, with `powerOfTwo` or the
// texture flag "minsubdivide" the side becomes the smallest power of two at
// least its size, otherwise the piece size of a table that wastes at most 64
// texels per side or leaves a remainder that is small or a power of two. Then
// (also without `round`) each side is raised to its minimum and the smaller
// side doubled until the aspect ratio is within the limit.
void RoundTextureSize(int& width, int& height, bool powerOfTwo, bool round, std::uint32_t textureFlags);

} // namespace Wren
