/*
 * Turns a memory image into a grid of device textures and back again. ChooseFormat picks the texel
 * format from the image's transparency, its texture flags and gD3DLimits, and LayOutPieces sizes
 * the grid. Fill makes the textures on a rebuild and copies each piece through CopyImageToTexture,
 * which converts the pixels with ToTexel. RestoreImageBits walks the same row-by-row grid,
 * converting with FromTexel, and reads only after a completed Fill whose size and change counter
 * still match the image.
 */
#include "framework/graphics/d3d/texture_data.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/memory_image.h"
#include "platform/display.h"

namespace Wren {

namespace render = platform::render;

namespace {

// Every format other than the two 16-bit ones maps to 32-bit ARGB, so even TextureFormatNone
// yields a texture format.
render::TextureFormat DeviceFormat(TextureFormat format)
{
    switch (format) {
    case TextureFormatA4R4G4B4: return render::TextureFormat::a4r4g4b4;
    case TextureFormatR5G6B5: return render::TextureFormat::r5g6b5;
    default: return render::TextureFormat::a8r8g8b8;
    }
}

// Keeps the top bits of each channel. Example: 0xFF336699 becomes 0xF369 in A4R4G4B4, and
// 0x00FF8040 becomes 0xFC08 in R5G6B5, where alpha is dropped.
std::uint32_t ToTexel(std::uint32_t c, TextureFormat format)
{
    switch (format) {
    case TextureFormatA4R4G4B4:
        return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
    case TextureFormatR5G6B5: return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    default: return c;
    }
}

// The alpha nibble comes back too (as 0x00, 0x11 ... 0xFF), so transparent
// pixels stay transparent and opaque ones opaque.
std::uint32_t FromTexel(std::uint32_t t, TextureFormat format)
{
    switch (format) {
    case TextureFormatA4R4G4B4:
        return (((t >> 12) & 0xF) * 0x11u) << 24 | (t & 0x0F00) << 12 | (t & 0x00F0) << 8 | (t & 0x000F) << 4;
    // R5G6B5 has no alpha, so the result is opaque, and the low bits lost in ToTexel come back as
    // zero: 0xFC08 returns as 0xFFF88040.
    case TextureFormatR5G6B5: return 0xFF000000 | ((t >> 11) & 0x1F) << 19 | ((t >> 5) & 0x3F) << 10 | (t & 0x1F) << 3;
    default: return t;
    }
}

// Both helpers pass the texel size in bits, and x counts texels, not bytes.
std::uint32_t ReadTexel(const std::uint8_t* row, int x, int bytes)
{
    return platform::display::read_pixel(row, x, bytes * 8);
}

void WriteTexel(std::uint8_t* row, int x, int bytes, std::uint32_t value)
{
    platform::display::write_pixel(row, x, bytes * 8, value);
}

// The format for the image from the supported ones: 16-bit without alpha for
// opaque images, 16-bit with alpha on request or when 32 bits are missing.
TextureFormat ChooseFormat(const MemoryImage& image)
{
    const D3DLimits& limits = gD3DLimits;
    TextureFormat format = TextureFormatA8R8G8B8;
    if (!image.mHasTrans && !image.mHasAlpha && limits.Supports(TextureFormatR5G6B5) &&
        (image.mTextureFlags & TextureFlagA8R8G8B8) == 0)
        format = TextureFormatR5G6B5;
    if (format == TextureFormatA8R8G8B8) {
        if ((image.mTextureFlags & TextureFlagA4R4G4B4) != 0) {
            // Without 32-bit support, A4R4G4B4 is chosen whether or not the device lists it. The
            // A8R8G8B8 flag only blocks the opaque 16-bit choice.
            if (limits.Supports(TextureFormatA4R4G4B4) || !limits.Supports(TextureFormatA8R8G8B8))
                format = TextureFormatA4R4G4B4;
        } else if (!limits.Supports(TextureFormatA8R8G8B8)) {
            format = TextureFormatA4R4G4B4;
        }
    }
    return format;
}

} // namespace

bool CopyImageToTexture(render::Texture* texture, MemoryImage* image, int x, int y, int width, int height,
                        TextureFormat format, D3DInterface* renderer)
{
    if (texture == nullptr || image == nullptr)
        return false;
    // The copy is cut to what the image has from (x, y). When w or h is zero or less, nothing is
    // copied, but the texture is still locked and unlocked, and the result is true when both
    // succeed.
    const int w = std::min(width, image->mWidth - x);
    const int h = std::min(height, image->mHeight - y);
    const bool copies = w > 0 && h > 0;
    // A palettized image is read through its palette, and its bits are fetched only when it has no
    // palette indices.
    const std::uint32_t* palette = copies && image->mPaletteIndices ? image->mPalette.get() : nullptr;
    const std::uint32_t* bits = copies && palette == nullptr ? image->GetBits() : nullptr;
    // An image with no pixels to read (a surface that cannot be read back) is refused.
    if (copies && palette == nullptr && bits == nullptr)
        return false;
    // With a renderer, its CheckResult decides whether the call failed and keeps the failure.
    // Without one, a plain false means failure.
    const auto failed = [renderer](bool ok, const char* operation) {
        return renderer != nullptr ? renderer->CheckResult(ok, operation) : !ok;
    };
    render::Locked locked;
    if (failed(render::lock(texture, locked), "Lock Texture"))
        return false;
    const int bytes = TextureFormatBytesPerTexel(format);
    if (copies) {
        auto* out = static_cast<std::uint8_t*>(locked.pixels);
        for (int row = 0; row < h; ++row) {
            std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(row) * locked.pitch;
            // Palette indices and bits share the image's row-major indexing, so one offset serves
            // both.
            const std::size_t first = static_cast<std::size_t>(y + row) * image->mWidth + x;
            for (int col = 0; col < w; ++col) {
                const std::uint32_t c = palette ? palette[image->mPaletteIndices[first + col]] : bits[first + col];
                WriteTexel(dst, col, bytes, ToTexel(c, format));
            }
            // Linear filtering at the image's edge samples image colours.
            if (w < width)
                WriteTexel(dst, w, bytes, ReadTexel(dst, w - 1, bytes));
        }
        // Repeats the last copied row once across the whole pitch, including the edge texel
        // written above. Example: a 100 x 100 image in a 128 x 128 texture fills rows and columns
        // 0 to 100, with 100 a copy of 99.
        if (h < height)
            std::memcpy(out + static_cast<std::ptrdiff_t>(h) * locked.pitch,
                        out + static_cast<std::ptrdiff_t>(h - 1) * locked.pitch, locked.pitch);
    }
    return !failed(render::unlock(texture), "Texture Unlock");
}

void TextureData::ReleaseTextures()
{
    // Clearing the pieces drops their texture pointers, and the memory count returns to zero.
    mPieces.clear();
    mTexMemSize = 0;
}

void TextureData::LayOutPieces(MemoryImage* image)
{
    const int W = image->mWidth;
    const int H = image->mHeight;
    mPieces.clear();
    mPiecesAcross = mPiecesDown = 0;
    if (W <= 0 || H <= 0) // an empty image has no pieces
        return;
    // RoundTextureSize turns the image size into a full piece's size under the texture flags. The
    // right column, the bottom row and the corner are then rounded separately from the remainders.
    mPieceWidth = W;
    mPieceHeight = H;
    RoundTextureSize(mPieceWidth, mPieceHeight, false, true, mTextureFlags);

    // A width that divides evenly leaves the last column at full piece width, unrounded.
    int rightW = W % mPieceWidth;
    int rightH = mPieceHeight;
    if (rightW > 0)
        RoundTextureSize(rightW, rightH, true, true, mTextureFlags);
    else
        rightW = mPieceWidth;
    int bottomW = mPieceWidth;
    int bottomH = H % mPieceHeight;
    if (bottomH > 0)
        RoundTextureSize(bottomW, bottomH, true, true, mTextureFlags);
    else
        bottomH = mPieceHeight;
    int cornerW = rightW;
    int cornerH = bottomH;
    RoundTextureSize(cornerW, cornerH, true, true, mTextureFlags);

    // Ceiling division. Example: W = 300 with a rounded piece width of 256 gives 2 pieces across,
    // a last column rounded from 44, and mMaxU = 300 / 256 ≈ 1.17.
    mPiecesAcross = (mPieceWidth + W - 1) / mPieceWidth;
    mPiecesDown = (mPieceHeight + H - 1) / mPieceHeight;
    mPieces.resize(static_cast<std::size_t>(mPiecesAcross) * mPiecesDown);
    for (TexturePiece& piece : mPieces) {
        piece.mWidth = mPieceWidth;
        piece.mHeight = mPieceHeight;
    }
    // Order matters here. The bottom-row loop overwrites the last column's bottom piece, and the
    // corner is set last so it wins over both, also when there is a single row or column.
    for (int row = 0; row < mPiecesDown; ++row) {
        TexturePiece& piece = mPieces[static_cast<std::size_t>(row) * mPiecesAcross + mPiecesAcross - 1];
        piece.mWidth = rightW;
        piece.mHeight = rightH;
    }
    for (int col = 0; col < mPiecesAcross; ++col) {
        TexturePiece& piece = mPieces[static_cast<std::size_t>(mPiecesDown - 1) * mPiecesAcross + col];
        piece.mWidth = bottomW;
        piece.mHeight = bottomH;
    }
    mPieces.back().mWidth = cornerW;
    mPieces.back().mHeight = cornerH;
    mMaxU = static_cast<float>(W) / static_cast<float>(mPieceWidth);
    mMaxV = static_cast<float>(H) / static_cast<float>(mPieceHeight);
}

void TextureData::Fill(MemoryImage* image, render::Device* device)
{
    image->FreeSoftwareBuffers();
    image->UpdateTransparencyFlags();
    const TextureFormat format = ChooseFormat(*image);
    // Any change in size, format or flags remakes every texture; otherwise the existing textures
    // are refilled in place.
    const bool rebuild = mWidth != image->mWidth || mHeight != image->mHeight || mFormat != format ||
                         mTextureFlags != image->mTextureFlags;
    if (rebuild) {
        ReleaseTextures();
        mFormat = format;
        mTextureFlags = image->mTextureFlags;
        LayOutPieces(image);
    }
    const int bytes = TextureFormatBytesPerTexel(format);
    std::size_t next = 0;
    // Visits the pieces in the same row-by-row order as mPieces, and the `next` bound keeps the
    // index inside the vector.
    for (int y = 0; y < image->mHeight && next < mPieces.size(); y += mPieceHeight) {
        for (int x = 0; x < image->mWidth && next < mPieces.size(); x += mPieceWidth) {
            TexturePiece& piece = mPieces[next++];
            if (rebuild) {
                piece.mTexture.reset(render::create_texture(device, piece.mWidth, piece.mHeight, DeviceFormat(format)));
                if (!piece.mTexture) {
                    // A none format makes the next Fill rebuild, because it cannot equal the
                    // chosen format. Size and change counter keep their old values, and the pieces
                    // made so far stay.
                    mFormat = TextureFormatNone;
                    return;
                }
                // Added only when a texture is made, so refills do not inflate the count.
                mTexMemSize += piece.mWidth * piece.mHeight * bytes;
            }
            // A texture that cannot be written keeps its texels and the fill goes
            // on; the renderer keeps the failure and the display drops to software.
            CopyImageToTexture(piece.mTexture.get(), image, x, y, piece.mWidth, piece.mHeight, format, mRenderer);
        }
    }
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    // RestoreImageBits compares this counter with the image's to know the textures still hold its
    // pixels.
    mChangeCount = image->mBitsChangedCount;
    mFormat = format;
}

bool TextureData::RestoreImageBits(MemoryImage* image)
{
    // Any mismatch means the textures may not hold the image's current pixels, so nothing is read.
    if (!image->mBits || mFormat == TextureFormatNone || mChangeCount != image->mBitsChangedCount ||
        mWidth != image->mWidth || mHeight != image->mHeight || mWidth <= 0 || mHeight <= 0)
        return false;
    // Read everything first: a texture that cannot be read leaves the image's
    // pixels untouched.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(mWidth) * mHeight);
    const int bytes = TextureFormatBytesPerTexel(mFormat);
    for (int row = 0; row < mPiecesDown; ++row) {
        for (int col = 0; col < mPiecesAcross; ++col) {
            TexturePiece& piece = mPieces[static_cast<std::size_t>(row) * mPiecesAcross + col];
            const int x0 = col * mPieceWidth;
            const int y0 = row * mPieceHeight;
            // Only the image's part of each texture is read, so the rounded-up area and the
            // repeated edge texels are skipped.
            const int w = std::min(piece.mWidth, mWidth - x0);
            const int h = std::min(piece.mHeight, mHeight - y0);
            render::Locked locked;
            if (!render::lock(piece.mTexture.get(), locked))
                return false;
            for (int y = 0; y < h; ++y) {
                const auto* src =
                    static_cast<const std::uint8_t*>(locked.pixels) + static_cast<std::ptrdiff_t>(y) * locked.pitch;
                std::uint32_t* dst = pixels.data() + static_cast<std::size_t>(y0 + y) * mWidth + x0;
                for (int x = 0; x < w; ++x)
                    dst[x] = FromTexel(ReadTexel(src, x, bytes), mFormat);
            }
            if (!render::unlock(piece.mTexture.get()))
                return false;
        }
    }
    // Reached only after every piece was locked, read and unlocked.
    std::copy(pixels.begin(), pixels.end(), image->mBits.get());
    return true;
}

} // namespace Wren
