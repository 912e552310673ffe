// The pieces of the image-list dump (Shift+F11) that do arithmetic: what one registered image
// costs in memory, by kind of buffer, and the 64 x 64 thumbnail sampled from its pixels.
//
// Contract:
// - With n = width x height: the 32-bit bits cost 4n; a palette n + 1024; a surface of a display
//   image 4n; the native alpha copy 1024 with a palette, else 4n; each run-length table n;
//   textures what their renderer reports (none exist without the hardware renderer). Counted in
//   64 bits, so no size overflows.
// - The thumbnail's pixel (x, y) is the source pixel (floor((x + 0.5) * width) / 64,
//   floor((y + 0.5) * height) / 64), integer division; an image without pixels gives none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Wren {

class MemoryImage;

struct ImageMemoryUse {
    std::int64_t mBits = 0;
    std::int64_t mPalettized = 0;
    std::int64_t mSurface = 0;
    std::int64_t mTexture = 0;
    std::int64_t mNativeAlpha = 0;
    std::int64_t mRLAlpha = 0;
    std::int64_t mRLAdditive = 0;

    std::int64_t Total() const
    {
        return mBits + mPalettized + mSurface + mTexture + mNativeAlpha + mRLAlpha + mRLAdditive;
    }
};

ImageMemoryUse MeasureImageMemory(const MemoryImage& image);

// A figure of the dump and the video statistics with its thousands grouped, as narrow text;
// figures beyond 32 bits show the largest 32-bit one.
std::string Grouped(std::int64_t value);

inline constexpr int kThumbnailSize = 64;
// kThumbnailSize x kThumbnailSize pixels, or empty when the source has none.
std::vector<std::uint32_t> SampleThumbnail(const std::uint32_t* bits, int width, int height);

} // namespace Wren
