/*
 * Checks how MemoryImage stores its pixels: bits made on demand with an end marker after the last
 * pixel, transparency flags recomputed only when stale, palettising into at most 256 colours,
 * run-length tables of alpha and premultiplied colour, conversion to and from a display's native
 * layout, purging, and the copy constructor. The tests read and set public fields such as mBits,
 * mPalette and mTransparencyStale directly to see each state. Images are built with MakeImage and
 * read back through gfxtest::Pixels and Px. Two tests install a FakeAppLink and read its fields.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fake_app_link.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/native_display.h"
#include "graphics_test_util.h"

using gfxtest::Argb;
using gfxtest::MakeImage;
using Wren::MemoryImage;

TEST(MemoryImageStorage, BitsAreMadeOnDemandWithEndMarker)
{
    // A default image has no bits until GetBits is called; for 0 x 0 the buffer then made holds
    // only the end marker, at index 0.
    MemoryImage empty;
    EXPECT_EQ(empty.mBits, nullptr);
    EXPECT_EQ(empty.GetBits()[0], Wren::kBitsEndMarker); // 0 x 0: only the marker

    MemoryImage img;
    // A fresh 10 x 10 image starts with both transparency flags set and all pixels zero, with the
    // marker at index width * height = 100.
    img.Create(10, 10);
    EXPECT_TRUE(img.mHasTrans);
    EXPECT_TRUE(img.mHasAlpha);
    const std::uint32_t* bits = img.GetBits();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[100], Wren::kBitsEndMarker);
}

TEST(MemoryImageStorage, SetBitsCopiesAndUpdatesFlagsOnCommit)
{
    // Opaque, translucent, fully transparent and opaque pixels, so both flags must come out true
    // once committed.
    const std::uint32_t px[] = {0xFF000000, 0x80FFFFFF, 0x00000000, 0xFF123456};
    MemoryImage img;
    const int before = img.mBitsChangedCount;
    // The last argument true commits: flags are recomputed at once, the stale flag is cleared and
    // the change count rises by exactly one.
    img.SetBits(px, 2, 2, true);
    EXPECT_EQ(img.mWidth, 2);
    EXPECT_EQ(img.mHeight, 2);
    EXPECT_EQ(gfxtest::Pixels(img), std::vector<std::uint32_t>(px, px + 4));
    // The 2 x 2 pixels are copied in, and the marker sits right after them at index 4.
    EXPECT_EQ(img.mBits[4], Wren::kBitsEndMarker);
    EXPECT_EQ(img.mBitsChangedCount, before + 1);
    EXPECT_TRUE(img.mHasTrans);
    EXPECT_TRUE(img.mHasAlpha);
    EXPECT_FALSE(img.mTransparencyStale);

    const std::uint32_t opaque[] = {0xFF000000, 0xFF010203};
    img.SetBits(opaque, 2, 1, false); // without commit the flags stay stale
    EXPECT_TRUE(img.mTransparencyStale);
    // The second call also resized the image to 2 x 1; both pixels have alpha 0xFF, so the
    // recomputed flags are false.
    img.UpdateTransparencyFlags();
    EXPECT_FALSE(img.mHasTrans);
    EXPECT_FALSE(img.mHasAlpha);
}

TEST(MemoryImageStorage, TransparencyFlags)
{
    // Neither bits nor palette: counted as transparent.
    MemoryImage none;
    // With neither bits nor palette the update sets mHasTrans and clears mHasAlpha, even though
    // mHasAlpha was set beforehand.
    none.mTransparencyStale = true;
    none.mHasAlpha = true;
    none.UpdateTransparencyFlags();
    EXPECT_TRUE(none.mHasTrans);
    EXPECT_FALSE(none.mHasAlpha);

    // Forced flags survive any drawing.
    auto forced = MakeImage(2, 2, 0xFF000000u);
    // After ForceTransparencyFlags(false, false), a translucent FillRect, a Clear and an explicit
    // update all leave both flags false.
    forced->ForceTransparencyFlags(false, false);
    forced->FillRect(Wren::Rect(0, 0, 1, 1), Wren::Color(1, 2, 3, 100), 0);
    forced->Clear();
    forced->UpdateTransparencyFlags();
    EXPECT_FALSE(forced->mHasTrans);
    EXPECT_FALSE(forced->mHasAlpha);
}

TEST(MemoryImageStorage, PalettiseKeepsFirstAppearanceOrder)
{
    const std::uint32_t A = 0xFFFF0000, B = 0x10000000, C = 0x80000000; // A > C > B unsigned
    // A appears twice, so the palette has three entries in first-appearance order rather than
    // sorted by value.
    auto img = MakeImage(4, 1, {A, B, A, C});
    // Palettize frees mBits and sets mWantPalettize; each index maps a pixel to its palette slot.
    ASSERT_TRUE(img->Palettize());
    EXPECT_EQ(img->mBits, nullptr);
    EXPECT_TRUE(img->mWantPalettize);
    EXPECT_EQ(img->mPalette[0], A);
    EXPECT_EQ(img->mPalette[1], B);
    EXPECT_EQ(img->mPalette[2], C);
    EXPECT_EQ(std::vector<int>(img->mPaletteIndices.get(), img->mPaletteIndices.get() + 4),
              (std::vector<int>{0, 1, 0, 2}));
    EXPECT_TRUE(img->Palettize()); // already palettised

    // Asking for the bits brings them back and leaves the palettised state.
    EXPECT_EQ(gfxtest::Pixels(*img), (std::vector<std::uint32_t>{A, B, A, C}));
    // Reading the pixels frees the palette but keeps mWantPalettize set, which lets
    // ReapplyMemoryOptions palettise again.
    EXPECT_EQ(img->mPalette, nullptr);
    EXPECT_TRUE(img->mWantPalettize);
    img->ReapplyMemoryOptions();
    EXPECT_NE(img->mPalette, nullptr);
}

TEST(MemoryImageStorage, PalettiseLimitIs256Colours)
{
    // 128 colours, each opaque and fully transparent: colours differing only in alpha are distinct.
    std::vector<std::uint32_t> px;
    // Each i adds two colours that differ only in alpha, 128 * 2 = 256 distinct colours in all.
    for (std::uint32_t i = 0; i < 128; ++i) {
        px.push_back(0xFF000000u | i);
        px.push_back(i);
    }
    px.push_back(0xFF000000u); // a repeat
    MemoryImage ok;
    // 257 pixels holding 256 distinct colours sit exactly at the limit, so Palettize succeeds and
    // the pixels read back unchanged.
    ok.SetBits(px.data(), static_cast<int>(px.size()), 1, true);
    EXPECT_TRUE(ok.Palettize());
    EXPECT_EQ(gfxtest::Pixels(ok), px);

    px.push_back(0x12345678); // the 257th colour
    MemoryImage tooMany;
    tooMany.SetBits(px.data(), static_cast<int>(px.size()), 1, true);
    // On failure the image is left as it was: bits kept, no palette or index table, mWantPalettize
    // cleared.
    EXPECT_FALSE(tooMany.Palettize());
    EXPECT_NE(tooMany.mBits, nullptr);
    EXPECT_EQ(tooMany.mPalette, nullptr);
    EXPECT_EQ(tooMany.mPaletteIndices, nullptr);
    EXPECT_FALSE(tooMany.mWantPalettize);
    EXPECT_EQ(gfxtest::Pixels(tooMany), px);
}

TEST(MemoryImageStorage, AlphaRunLengths)
{
    // Each case gives one row of alphas and, per pixel, the count of pixels from there to the end
    // of its run of the same class.
    struct Case {
        std::vector<std::uint32_t> alphas;
        std::vector<int> runs;
    };
    const Case cases[] = {
        {{0, 0, 255, 128, 128, 128}, {2, 1, 1, 3, 2, 1}},
        {{255}, {1}},
        {{1, 254, 0, 0}, {2, 1, 2, 1}}, // every partial alpha is one class
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> px;
        for (auto a : c.alphas)
            px.push_back(a << 24 | 0x102030);
        MemoryImage img;
        img.SetBits(px.data(), static_cast<int>(px.size()), 1, true);
        const std::uint8_t* runs = img.GetAlphaRunLengths();
        EXPECT_EQ(std::vector<int>(runs, runs + px.size()), c.runs);
    }

    // 300 opaque pixels: 46 bytes of 255, then 254 down to 1. Rows are independent.
    auto wide = MakeImage(300, 2, 0xFF000000u);
    const std::uint8_t* runs = wide->GetAlphaRunLengths();
    for (int row = 0; row < 2; ++row) {
        const std::uint8_t* r = runs + row * 300;
        // A run byte caps at 255: counts 300 down to 255 all read 255, then pixel i holds 300 - i,
        // and row 1 starts again instead of continuing row 0.
        for (int i = 0; i < 46; ++i)
            ASSERT_EQ(r[i], 255);
        for (int i = 46; i < 300; ++i)
            ASSERT_EQ(r[i], 300 - i);
    }
}

TEST(MemoryImageStorage, ColourRunLengthsFollowPremultipliedColour)
{
    // Transparent non-black pixels premultiply to black: same class as true black.
    auto img = MakeImage(5, 1, {0xFF000000, 0x00FFFFFF, 0xFF010000, 0xFFFFFFFF, 0xFF000000});
    const std::uint8_t* runs = img->GetColorRunLengths(nullptr);
    // 0xFF010000 and white fall in one run of 2, so the classes separate premultiplied black from
    // other colours rather than each colour from the next.
    EXPECT_EQ(std::vector<int>(runs, runs + 5), (std::vector<int>{2, 1, 2, 1, 1}));
}

TEST(MemoryImageStorage, NativeFormatPremultipliesIntoTheDisplayLayout)
{
    // A default display uses the 32-bit ARGB layout, so an opaque colour passes through unchanged.
    Wren::NativeDisplay d32;
    EXPECT_EQ(MemoryImage::ToNative(0xFF804020, d32), 0xFF804020u);
    EXPECT_EQ(MemoryImage::ToNative(0x80FF0000, d32), 0x80800000u);   // 255 * 129 >> 8 = 128
    EXPECT_EQ(MemoryImage::FromNative(0x80800000, d32), 0x80FE0000u); // rounded by the premultiplication
    // Alpha 0 comes back as 0 whatever the channels held.
    EXPECT_EQ(MemoryImage::FromNative(0x00123456, d32), 0u);

    Wren::NativeDisplay d565;
    // Setting the masks derives each channel's bit count and shift from its mask; white then packs
    // into the low 16 bits, with alpha kept at the top.
    d565.SetChannelMasks(0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(d565.mGreenBits, 6);
    EXPECT_EQ(d565.mGreenShift, 5);
    EXPECT_EQ(MemoryImage::ToNative(0xFFFFFFFF, d565), 0xFF00FFFFu);
    // The dropped low bits cannot be restored, so white comes back as 0xF8, 0xFC, 0xF8 per
    // channel.
    EXPECT_EQ(MemoryImage::FromNative(0xFF00FFFF, d565), 0xFFF8FCF8u);

    // A palettised image gets a 256-entry table parallel to its palette.
    auto pal = MakeImage(2, 1, {0xFF0000FF, 0x80FF0000});
    ASSERT_TRUE(pal->Palettize());
    // Entry i is the native premultiplied form of palette entry i, so the translucent red matches
    // the ToNative result above.
    const std::uint32_t* native = pal->GetPremultipliedNativeData(&d32);
    EXPECT_EQ(native[0], 0xFF0000FFu);
    EXPECT_EQ(native[1], 0x80800000u);
}

TEST(MemoryImageStorage, PurgeOnA2DDisplayKeepsPixelsInNativeData)
{
    gfxtest::FakeAppLink link;
    auto img = MakeImage(2, 1, {0xFF804020, 0x80FF0000});
    // With the link left at 2-D, purging frees mBits and keeps the pixels in mNativeAlphaData.
    img->PurgeBits();
    EXPECT_TRUE(img->mPurgeBits);
    EXPECT_EQ(img->mBits, nullptr);
    ASSERT_NE(img->mNativeAlphaData, nullptr);
    // Drawing into it brings the bits back from the native data.
    img->FillRect(Wren::Rect(0, 0, 0, 0), Wren::Color::White, 0);
    EXPECT_EQ(gfxtest::Px(*img, 0, 0), 0xFF804020u);
    // The translucent pixel returns as 0x80FE0000, rounded by premultiplying, not the 0x80FF0000
    // put in.
    EXPECT_EQ(gfxtest::Px(*img, 1, 0), 0x80FE0000u);

    // In 3-D without textures the bits stay.
    link.is3D = true;
    auto img3d = MakeImage(1, 1, 0xFF000000u);
    img3d->PurgeBits();
    EXPECT_NE(img3d->mBits, nullptr);
    EXPECT_EQ(img3d->mNativeAlphaData, nullptr);
}

TEST(MemoryImageStorage, ChangesDropDerivedTables)
{
    // All three derived tables are built first, so the change can be seen to drop each of them.
    auto img = MakeImage(3, 1, 0xFF102030u);
    img->GetPremultipliedNativeData(nullptr);
    img->GetAlphaRunLengths();
    img->GetColorRunLengths(nullptr);
    const int count = img->mBitsChangedCount;
    // MarkBitsChanged bumps the counter, marks the flags stale and frees the native data and both
    // run-length tables.
    img->MarkBitsChanged();
    EXPECT_EQ(img->mBitsChangedCount, count + 1);
    EXPECT_TRUE(img->mTransparencyStale);
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    EXPECT_EQ(img->mRLAlphaData, nullptr);
    EXPECT_EQ(img->mRLAdditiveData, nullptr);

    // FreeNativeData keeps the alpha runs; FreeSoftwareBuffers drops all three.
    img->GetColorRunLengths(nullptr);
    img->GetAlphaRunLengths();
    img->FreeNativeData();
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    EXPECT_EQ(img->mRLAdditiveData, nullptr);
    EXPECT_NE(img->mRLAlphaData, nullptr);
    // FreeSoftwareBuffers drops the alpha runs but keeps mBits.
    img->FreeSoftwareBuffers();
    EXPECT_EQ(img->mRLAlphaData, nullptr);
    EXPECT_NE(img->mBits, nullptr);
}

TEST(MemoryImageStorage, ClearAndClearRect)
{
    auto img = MakeImage(4, 3, 0xFFFFFFFFu);
    // Rect takes x, y, width, height, so (1, 1, 2, 1) clears pixels 5 and 6 of the 4 x 3 image.
    img->ClearRect(Wren::Rect(1, 1, 2, 1));
    EXPECT_EQ(gfxtest::Pixels(*img),
              (std::vector<std::uint32_t>{~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, ~0u, ~0u, ~0u, ~0u, ~0u}));
    // A rectangle reaching outside is cut to the image instead of writing past it.
    img->ClearRect(Wren::Rect(3, 2, 50, 50));
    EXPECT_EQ(gfxtest::Px(*img, 3, 2), 0u);
    // Index 12 = 4 * 3 is the marker slot, still intact after the oversized clear.
    EXPECT_EQ(img->mBits[12], Wren::kBitsEndMarker);
    img->Clear();
    EXPECT_EQ(gfxtest::Pixels(*img), std::vector<std::uint32_t>(12, 0));
}

TEST(MemoryImageStorage, RegistersWithItsApplication)
{
    // The fake link records registered images by address and counts unregistrations and display
    // releases.
    gfxtest::FakeAppLink link;
    {
        MemoryImage a;
        EXPECT_EQ(a.mApp, link.app);
        EXPECT_EQ(link.registered.count(&a), 1u);
        // A copy registers itself under its own address.
        MemoryImage b(a);
        EXPECT_EQ(link.registered.count(&b), 1u);
        b.FreeExtraBuffers();
        EXPECT_EQ(link.releasedFromDisplay, 1);
    }
    // Leaving the scope unregisters both images, the copy included, which makes two
    // unregistrations.
    EXPECT_TRUE(link.registered.empty());
    EXPECT_EQ(link.unregisterCount, 2);
}

TEST(MemoryImageStorage, CopyDuplicatesEveryBuffer)
{
    auto src = MakeImage(3, 2, {0xFF000001, 0x80000002, 0, 0xFF000004, 0xFF000005, 0xFF000006});
    // Fields that are not pixels are set by hand, to see that the copy carries them over.
    src->mCelColumns = 3;
    src->mTextureFlags = 4;
    src->GetAlphaRunLengths();
    src->GetColorRunLengths(nullptr);
    MemoryImage copy(*src);
    EXPECT_EQ(copy.mCelColumns, 3);
    EXPECT_EQ(copy.mTextureFlags, 4u);
    EXPECT_EQ(copy.mBitsChangedCount, src->mBitsChangedCount);
    // The copy owns a separate buffer, with the marker after its six pixels.
    ASSERT_NE(copy.mBits, src->mBits);
    EXPECT_EQ(gfxtest::Pixels(copy), gfxtest::Pixels(*src));
    EXPECT_EQ(copy.mBits[6], Wren::kBitsEndMarker);
    ASSERT_NE(copy.mRLAlphaData, nullptr);
    EXPECT_EQ(std::vector<int>(copy.mRLAlphaData.get(), copy.mRLAlphaData.get() + 6),
              std::vector<int>(src->mRLAlphaData.get(), src->mRLAlphaData.get() + 6));
    ASSERT_NE(copy.mNativeAlphaData, nullptr);
    EXPECT_EQ(copy.mNativeAlphaData[1], src->mNativeAlphaData[1]);
    // The copy changes alone.
    copy.Clear();
    EXPECT_EQ(gfxtest::Px(*src, 0, 0), 0xFF000001u);

    // Only a palettised copy: no bits asked of the source, none in the copy.
    auto pal = MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00});
    ASSERT_TRUE(pal->Palettize());
    MemoryImage palCopy(*pal);
    // Copying does not unpalettise the source, and both sides stay without bits.
    EXPECT_EQ(pal->mBits, nullptr);
    EXPECT_EQ(palCopy.mBits, nullptr);
    ASSERT_NE(palCopy.mPalette, nullptr);
    EXPECT_EQ(palCopy.mPaletteIndices[1], 1);
    // The copy's pixels are rebuilt from its own palette when read.
    EXPECT_EQ(gfxtest::Pixels(palCopy), (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00}));

    // Source without bits or palette: bits made for the copy from the native data, dropped again.
    auto purged = MakeImage(1, 1, 0xFF336699u);
    purged->PurgeBits();
    ASSERT_EQ(purged->mBits, nullptr);
    // The copy gets bits decoded from the native data while the source stays purged.
    MemoryImage fromNative(*purged);
    EXPECT_EQ(purged->mBits, nullptr);
    ASSERT_NE(fromNative.mBits, nullptr);
    EXPECT_EQ(fromNative.mBits[0], 0xFF336699u);
}
