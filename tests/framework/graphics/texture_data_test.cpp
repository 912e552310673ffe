// An image's texture set: layout, filling and reading the texels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/graphics/d3d/texture_data.h"
#include "framework/graphics/memory_image.h"
#include "platform/render_device.h"

namespace {

namespace render = platform::render;
using Wren::MemoryImage;
using Wren::TextureData;

// A device whose textures range from 1 to `maximum` texels, any aspect ratio,
// all three formats.
class TextureDataTest : public ::testing::Test {
protected:
    // The global limits are saved first so TearDown can restore them. Limit(1024) is set before
    // the device opens. A failed open stops the test here and reports the device's last error.
    void SetUp() override
    {
        saved = Wren::gD3DLimits;
        Limit(1024);
        device.reset(render::open_offscreen_device(4, 4));
        ASSERT_NE(device, nullptr) << render::last_error();
    }
    // Restoring gD3DLimits keeps a test's Limit or format change from reaching the next test.
    void TearDown() override { Wren::gD3DLimits = saved; }

    // Writes the process-wide limits. The minimum is 1 and the aspect ratio is 65536, so only the
    // maximum ever constrains a layout in these tests.
    static void Limit(int maximum)
    {
        Wren::D3DLimits limits;
        limits.mMinTextureWidth = limits.mMinTextureHeight = 1;
        limits.mMaxTextureWidth = limits.mMaxTextureHeight = maximum;
        limits.mMaxTextureAspectRatio = 65536;
        limits.mSupportedFormats =
            Wren::TextureFormatA8R8G8B8 | Wren::TextureFormatA4R4G4B4 | Wren::TextureFormatR5G6B5;
        Wren::gD3DLimits = limits;
    }

    // An image whose pixel (x, y) is 0xAA000000 | x << 8 | y, with one fully
    // transparent pixel at (1, 0).
    static void Paint(MemoryImage& image, int width, int height)
    {
        // x and y wrap modulo 256 into the green and blue bytes under an alpha of 0xFF. For
        // example, pixel (64, 2) becomes 0xFF004002.
        image.Create(width, height);
        std::uint32_t* bits = image.GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] =
                    0xFF000000u | static_cast<std::uint32_t>(x % 256) << 8 | static_cast<std::uint32_t>(y % 256);
        // Pixel (1, 0) becomes fully transparent. The flags then say the image has transparency
        // but no partial alpha.
        bits[1] = 0x00000000;
        image.mHasTrans = true;
        image.mHasAlpha = false;
    }

    // Lists piece sizes in mPieces order, so a whole layout can be compared in one expectation.
    static std::vector<std::pair<int, int>> PieceSizes(const TextureData& set)
    {
        std::vector<std::pair<int, int>> sizes;
        for (const auto& piece : set.mPieces)
            sizes.emplace_back(piece.mWidth, piece.mHeight);
        return sizes;
    }

    Wren::D3DLimits saved;
    render::DevicePtr device;
};

TEST_F(TextureDataTest, LayOutPiecesSplitsTheImageIntoDeviceSizedTextures)
{
    // maxU and maxV are image size over piece size. For 100x100 in a 128 piece that is 100/128 =
    // 0.78125. For 640x480 it is 640/512 = 1.25 and 480/512 = 0.9375.
    struct Case {
        int width, height;
        std::uint32_t flags;
        int across, down, pieceWidth, pieceHeight;
        float maxU, maxV;
    };
    // 800x600 becomes 4 x 10 pieces of 256x64. The MinimizeSubdivision flag instead gives one
    // 1024x1024 piece.
    const Case cases[] = {
        {100, 100, 0, 1, 1, 128, 128, 0.78125f, 0.78125f},
        {300, 50, 0, 2, 1, 256, 64, 300.0f / 256, 50.0f / 64},
        {640, 480, 0, 2, 1, 512, 512, 1.25f, 0.9375f},
        {800, 600, 0, 4, 10, 256, 64, 800.0f / 256, 600.0f / 64},
        {400, 10, 0, 4, 1, 128, 16, 400.0f / 128, 10.0f / 16},
        {800, 600, Wren::TextureFlagMinimizeSubdivision, 1, 1, 1024, 1024, 800.0f / 1024, 600.0f / 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
        MemoryImage image;
        image.Create(c.width, c.height);
        TextureData set;
        set.mTextureFlags = c.flags;
        set.LayOutPieces(&image);
        EXPECT_EQ(set.mPiecesAcross, c.across);
        EXPECT_EQ(set.mPiecesDown, c.down);
        EXPECT_EQ(set.mPieceWidth, c.pieceWidth);
        EXPECT_EQ(set.mPieceHeight, c.pieceHeight);
        EXPECT_FLOAT_EQ(set.mMaxU, c.maxU);
        EXPECT_FLOAT_EQ(set.mMaxV, c.maxV);
        // The piece count must be across times down. ASSERT stops the loop before PieceSizes-style
        // indexing could run past a short list.
        ASSERT_EQ(set.mPieces.size(), static_cast<std::size_t>(c.across * c.down));
    }

    // One set is reused, so each LayOutPieces call replaces the previous layout.
    MemoryImage image;
    TextureData set;
    image.Create(300, 50);
    set.LayOutPieces(&image);
    // The remainder piece is rounded up, not cut. 300 wide gives 256 plus 44, which becomes 64. 50
    // high becomes 64.
    EXPECT_EQ(PieceSizes(set), (std::vector<std::pair<int, int>>{{256, 64}, {64, 64}}));
    image.Create(640, 480);
    set.LayOutPieces(&image);
    EXPECT_EQ(PieceSizes(set), (std::vector<std::pair<int, int>>{{512, 512}, {128, 512}}));

    // 800 x 600: the last column 32 wide, the last row 32 high.
    image.Create(800, 600);
    // Four pieces across, so indices 3, 36 and 39 are the last of row 0 and the first and last of
    // row 9. 800 - 768 leaves 32 columns. 600 - 576 leaves 24 rows, which rounds up to 32.
    set.LayOutPieces(&image);
    const auto sizes = PieceSizes(set);
    EXPECT_EQ(sizes[0], std::make_pair(256, 64));
    EXPECT_EQ(sizes[3], std::make_pair(32, 64));
    EXPECT_EQ(sizes[36], std::make_pair(256, 32));
    EXPECT_EQ(sizes[39], std::make_pair(32, 32));

    // A smaller device maximum caps the pieces.
    Limit(256);
    // With a maximum of 256, a 300-wide image splits into 256 and 64. A height of 20 rounds up to
    // 32.
    image.Create(300, 20);
    set.LayOutPieces(&image);
    EXPECT_EQ(PieceSizes(set), (std::vector<std::pair<int, int>>{{256, 32}, {64, 32}}));

    // An empty image has no pieces.
    image.Create(0, 0);
    // A 0x0 image must leave no pieces, not one empty piece.
    set.LayOutPieces(&image);
    EXPECT_TRUE(set.mPieces.empty());
}

TEST_F(TextureDataTest, ChangedPixelsRefillTheSameTexturesAndRepeatTheEdges)
{
    MemoryImage image;
    // A 100x70 image fits one 128x128 A8R8G8B8 texture, which is 128 * 128 * 4 = 65536 bytes.
    Paint(image, 100, 70);
    TextureData set;
    set.Fill(&image, device.get());
    ASSERT_EQ(set.mFormat, Wren::TextureFormatA8R8G8B8);
    ASSERT_EQ(set.mPieces.size(), 1u);
    EXPECT_EQ(set.mTexMemSize, 128 * 128 * 4);
    // The pointer is kept to prove a later Fill reuses this texture.
    const render::Texture* first = set.mPieces[0].mTexture.get();
    EXPECT_EQ(render::texture_count(device.get()), 1);

    // Each read locks the texture and unlocks it again. Pitch is in bytes, so it is divided by 4
    // to step whole 32-bit texels.
    auto texel = [&](int x, int y) {
        render::Locked locked;
        EXPECT_TRUE(render::lock(set.mPieces[0].mTexture.get(), locked));
        const std::uint32_t value = static_cast<const std::uint32_t*>(locked.pixels)[y * locked.pitch / 4 + x];
        EXPECT_TRUE(render::unlock(set.mPieces[0].mTexture.get()));
        return value;
    };
    // The last column and row are repeated once beyond the image.
    EXPECT_EQ(texel(100, 5), texel(99, 5));
    EXPECT_EQ(texel(7, 70), texel(7, 69));
    EXPECT_EQ(texel(100, 70), texel(99, 69));

    // Pixel (3, 2) of a 100-wide image sits at index 2 * 100 + 3.
    image.GetBits()[2 * 100 + 3] = 0xFF00FF00;
    // Raises the image's change count. Fill must see the difference to copy the new pixel, and it
    // records the count in mChangeCount afterwards.
    image.MarkBitsChanged();
    set.Fill(&image, device.get());
    EXPECT_EQ(set.mPieces[0].mTexture.get(), first); // refilled, not made again
    EXPECT_EQ(render::texture_count(device.get()), 1);
    EXPECT_EQ(texel(3, 2), 0xFF00FF00u);
    EXPECT_EQ(set.mChangeCount, image.mBitsChangedCount);

    // A change of size rebuilds.
    Paint(image, 300, 50);
    // A new size lays out again: 300x50 gives 256x64 and 64x64, and the device then counts two
    // textures.
    set.Fill(&image, device.get());
    EXPECT_EQ(PieceSizes(set), (std::vector<std::pair<int, int>>{{256, 64}, {64, 64}}));
    EXPECT_EQ(render::texture_count(device.get()), 2);
}

TEST_F(TextureDataTest, FormatFollowsTheImageAndItsFlags)
{
    // The chosen format depends on the image's opacity, its texture flags and the formats the
    // device supports.
    struct Case {
        bool opaque;
        std::uint32_t flags;
        std::uint32_t supported;
        Wren::TextureFormat expected;
    };
    const std::uint32_t all = Wren::TextureFormatA8R8G8B8 | Wren::TextureFormatA4R4G4B4 | Wren::TextureFormatR5G6B5;
    // An opaque image defaults to R5G6B5 and a translucent one to A8R8G8B8. A flag overrides the
    // default. If only A4R4G4B4 is supported, a translucent image gets that format.
    const Case cases[] = {
        {true, 0, all, Wren::TextureFormatR5G6B5},
        {true, Wren::TextureFlagA8R8G8B8, all, Wren::TextureFormatA8R8G8B8},
        {false, 0, all, Wren::TextureFormatA8R8G8B8},
        {false, Wren::TextureFlagA4R4G4B4, all, Wren::TextureFormatA4R4G4B4},
        {false, 0, Wren::TextureFormatA4R4G4B4, Wren::TextureFormatA4R4G4B4},
    };
    for (const Case& c : cases) {
        // Changes the global limits. TearDown puts the saved ones back.
        Wren::gD3DLimits.mSupportedFormats = c.supported;
        MemoryImage image;
        Paint(image, 4, 4);
        // Replaces the transparency flags Paint set with the case's own.
        image.ForceTransparencyFlags(!c.opaque, false);
        image.mTextureFlags = c.flags;
        TextureData set;
        set.Fill(&image, device.get());
        EXPECT_EQ(set.mFormat, c.expected) << c.opaque << " " << c.flags << " " << c.supported;
    }
}

TEST_F(TextureDataTest, PurgedPixelsComeBackFromTheTexturesWithTheirAlpha)
{
    struct Case {
        std::uint32_t flags;
        bool opaque;
        std::uint32_t pixel, restored; // at (2, 1)
    };
    // A4R4G4B4 keeps the top four bits of each channel. Alpha 0x80 comes back as 0x88, but 0x12,
    // 0x34 and 0x56 come back as 0x10, 0x30 and 0x50. R5G6B5 keeps 0x12 as 0x10 and 0x34 as 0x34
    // under six bits, and 0x56 becomes 0x50.
    const Case cases[] = {
        {0, false, 0x80123456, 0x80123456},
        {Wren::TextureFlagA4R4G4B4, false, 0x80123456, 0x88103050},
        {0, true, 0xFF123456, 0xFF103450}, // R5G6B5 keeps the top 5/6/5 bits
    };
    for (const Case& c : cases) {
        MemoryImage image;
        Paint(image, 70, 3);
        image.GetBits()[70 + 2] = c.pixel;
        image.ForceTransparencyFlags(!c.opaque, !c.opaque);
        image.mTextureFlags = c.flags;
        TextureData set;
        set.Fill(&image, device.get());
        // Dropping mBits and handing the filled set to the image makes GetBits rebuild the pixels
        // from the textures.
        image.mBits.reset();
        ASSERT_EQ(image.mBits, nullptr);
        image.mTextureData = std::make_unique<TextureData>(std::move(set));
        const std::uint32_t* bits = image.GetBits();
        EXPECT_EQ(bits[70 + 2], c.restored) << std::hex << c.pixel;
        if (!c.opaque) {
            EXPECT_EQ(bits[1], 0u) << "the transparent pixel stays transparent";
        }
        // Pixel (69, 0) must come back with alpha 0xFF in every format. The next check reads
        // column 64, which lies in the second piece, through a mask of the top four bits of green
        // and blue that every format keeps.
        EXPECT_EQ(bits[69] & 0xFF000000u, 0xFF000000u) << "opaque pixels stay opaque";
        // Second piece: column 64 of row 2.
        EXPECT_EQ(bits[2 * 70 + 64] & 0x0000F0F0u, (0xFF000000u | 64u << 8 | 2u) & 0x0000F0F0u);
    }
}

TEST_F(TextureDataTest, ReadBackThatCannotHappenKeepsTheImagePixels)
{
    MemoryImage image;
    Paint(image, 8, 8);
    TextureData set;
    set.Fill(&image, device.get());
    ASSERT_NE(set.mFormat, Wren::TextureFormatNone);
    // The painted pixels are saved, then overwritten with a filler. A refused read-back must leave
    // the filler in place.
    std::vector<std::uint32_t> before(image.mBits.get(), image.mBits.get() + 64);
    std::fill(image.mBits.get(), image.mBits.get() + 64, 0xDEADBEEF);

    // A texture that is held locked cannot be read.
    render::Locked held;
    // While this lock is held, RestoreImageBits fails and pixel 10 keeps the filler.
    ASSERT_TRUE(render::lock(set.mPieces[0].mTexture.get(), held));
    EXPECT_FALSE(set.RestoreImageBits(&image));
    EXPECT_EQ(image.mBits[10], 0xDEADBEEFu);
    ASSERT_TRUE(render::unlock(set.mPieces[0].mTexture.get()));

    // Pixels changed since the fill: the textures are stale.
    image.MarkBitsChanged();
    // The image's change count is now ahead of the set's, so the textures count as stale and are
    // not read.
    EXPECT_FALSE(set.RestoreImageBits(&image));
    EXPECT_EQ(image.mBits[10], 0xDEADBEEFu);

    // Once the counts match, the read-back succeeds and returns exactly the painted pixels.
    set.mChangeCount = image.mBitsChangedCount;
    EXPECT_TRUE(set.RestoreImageBits(&image));
    EXPECT_EQ(std::vector<std::uint32_t>(image.mBits.get(), image.mBits.get() + 64), before);
}

TEST_F(TextureDataTest, TextureThatCannotBeMadeLeavesTheSetIncomplete)
{
    MemoryImage image;
    Paint(image, 8, 8);
    TextureData set;
    // With no device, no texture can be made and mFormat stays None. GetBits then has nothing to
    // restore and gives pixels of 0.
    set.Fill(&image, nullptr);
    EXPECT_EQ(set.mFormat, Wren::TextureFormatNone);
    image.mBits.reset();
    image.mTextureData = std::make_unique<TextureData>(std::move(set));
    EXPECT_EQ(image.GetBits()[0], 0u); // nothing to read back: the pixels start at 0

    // FreeTextureData must drop the incomplete set as well.
    image.FreeTextureData();
    EXPECT_EQ(image.mTextureData, nullptr);
}

// An image with no pixels to give (no image, or a surface image that cannot be read back) is
// refused before the texture is touched: no read through a missing pixel buffer.
TEST_F(TextureDataTest, AnImageWithoutPixelsIsRefusedAndTheTextureKept)
{
    // An image whose GetBits always returns nullptr, standing for a surface that cannot be read
    // back.
    struct Unreadable : MemoryImage {
        std::uint32_t* GetBits() override { return nullptr; }
    };
    MemoryImage painted;
    Paint(painted, 8, 8);
    TextureData set;
    set.Fill(&painted, device.get());
    ASSERT_EQ(set.mFormat, Wren::TextureFormatA8R8G8B8);
    // A raw pointer into the set. The set still owns the texture.
    render::Texture* texture = set.mPieces[0].mTexture.get();
    const auto texel = [&](int x, int y) {
        render::Locked locked;
        EXPECT_TRUE(render::lock(texture, locked));
        const std::uint32_t value = static_cast<const std::uint32_t*>(locked.pixels)[y * locked.pitch / 4 + x];
        EXPECT_TRUE(render::unlock(texture));
        return value;
    };
    const std::uint32_t before = texel(3, 2);
    Unreadable unreadable;
    unreadable.Create(8, 8);
    const struct {
        const char* what;
        MemoryImage* image;
    } cases[] = {{"no image", nullptr}, {"a surface that cannot be read", &unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Wren::CopyImageToTexture(texture, c.image, 0, 0, 8, 8, Wren::TextureFormatA8R8G8B8));
        // Afterwards, a copy from (8, 8) lies wholly outside the 8x8 image. Nothing needs reading,
        // so even the unreadable image succeeds.
        EXPECT_EQ(texel(3, 2), before);
    }
    // Nothing of the image falls into the texture: nothing to read, and the copy succeeds.
    EXPECT_TRUE(Wren::CopyImageToTexture(texture, &unreadable, 8, 8, 8, 8, Wren::TextureFormatA8R8G8B8));
}

} // namespace
