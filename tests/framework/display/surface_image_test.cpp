/*
 * Tests DDImage surfaces on a simulated desktop: colour keys, drawing in memory for translucent
 * images, nested locks, purge and rebuild across a mode switch, clipped blits, the video-memory
 * choice, and images that outlive their display. Each test calls Start to build a desktop of a
 * given pixel format and initialise a display on it. SurfacePixel then reads single pixels back
 * from the platform surface, at a width that matches the surface's format.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"

namespace {

using namespace Wren;
using namespace displaytest;

// Locks the surface and finds the row as y times pitch, because a row can be longer than width
// times bytes per pixel. It then copies 2 or 4 bytes by format, so x = 3 on a 16-bit surface reads
// row bytes 6 and 7.
std::uint32_t SurfacePixel(Surface* surface, int x, int y)
{
    pd::Locked locked;
    pd::lock(surface, locked);
    const auto* row = static_cast<const std::uint8_t*>(locked.pixels) + y * locked.pitch;
    std::uint32_t v = 0;
    if (pd::info(surface).format.bits == 16) {
        std::uint16_t s;
        std::memcpy(&s, row + x * 2, 2);
        v = s;
    } else {
        std::memcpy(&v, row + x * 4, 4);
    }
    // The unlock must always follow, or the NestedLocks test would see a leftover platform lock.
    pd::unlock(surface);
    return v;
}

class SurfaceImageTest : public DisplayFixture {
protected:
    // Replaces the desktop with a 1024 x 768 one of the given format. It reuses the app's display
    // if there is one and otherwise makes a 32 x 32 one. Init uses EXPECT, not ASSERT, because
    // this helper returns a reference.
    DDInterface& Start(const pd::PixelFormat& format)
    {
        desktop = std::make_unique<SimulatedDesktop>(Desktop(1024, 768, format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        EXPECT_EQ(display.Init(window, true), RESULT_OK) << display.mLastError;
        return display;
    }
    // A 4 x 2 image: row 0 transparent red, opaque red, opaque green, opaque blue;
    // row 1 opaque white and three transparent black pixels.
    std::unique_ptr<DDImage> KeyedImage(DDInterface& display)
    {
        // Alpha is the top byte: the alpha-0 pixels at indices 0, 5, 6 and 7 must come out as the
        // colour key.
        const std::uint32_t pixels[] = {0x00FF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                        0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000};
        auto image = std::make_unique<DDImage>(&display);
        image->SetBits(pixels, 4, 2);
        return image;
    }
    // Kept alive for the whole test; the mode-switch test resets it and puts in a 16-bit one.
    std::unique_ptr<SimulatedDesktop> desktop;
};

TEST_F(SurfaceImageTest, ColourKeyAvoidsVisibleColoursAndReadsBackTransparent)
{
    // Runs once on a 32-bit and once on a 5-6-5 screen; the trace records which one failed.
    for (const pd::PixelFormat format : {pd::format_xrgb8888(), pd::format_rgb565()}) {
        SCOPED_TRACE(format.bits);
        DDInterface& display = Start(format);
        auto image = KeyedImage(display);
        ASSERT_TRUE(image->GenerateSurface());
        std::uint32_t key = 0;
        ASSERT_TRUE(pd::color_key(image->GetSurface(), key));
        // The first transparent pixel's red is also an opaque colour: the key is another value.
        EXPECT_NE(key, display.ToScreen(0xFFFF0000));
        for (std::uint32_t visible : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu})
            EXPECT_NE(key, display.ToScreen(visible));
        // (0,0) and (2,1) are transparent and hold the key; (1,0) holds red in the screen format.
        EXPECT_EQ(SurfacePixel(image->GetSurface(), 0, 0), key);
        EXPECT_EQ(SurfacePixel(image->GetSurface(), 1, 0), display.ToScreen(0xFFFF0000));
        EXPECT_EQ(SurfacePixel(image->GetSurface(), 2, 1), key);

        // The surface becomes the only copy; reading back keeps the transparent pixels transparent.
        image->FreeMemoryCopies();
        // Reading back from the surface must not count as a change to the bits.
        const std::int32_t changes = image->mBitsChangedCount;
        const std::uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        // Indices 0 and 5 are (0,0) and (1,1), both transparent; index 8 lies just past the 4 x 2
        // pixels.
        EXPECT_EQ(bits[0] >> 24, 0u);
        EXPECT_EQ(bits[5] >> 24, 0u);
        // Red goes to the screen and back, so any precision lost in 5-6-5 is allowed.
        EXPECT_EQ(bits[1], display.FromScreen(display.ToScreen(0xFFFF0000)));
        EXPECT_EQ(bits[4] >> 24, 0xFFu);
        EXPECT_EQ(bits[8], kBitsEndMarker);
        EXPECT_EQ(image->mBitsChangedCount, changes);
    }
}

TEST_F(SurfaceImageTest, TranslucentImagesGetNoSurfaceAndDrawInMemory)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    DDImage image(&display);
    // The 0x80 alpha makes the image translucent. It gets no surface, so FillRect writes pixel 1
    // in memory as opaque blue.
    const std::uint32_t pixels[] = {0x80FF0000, 0xFF00FF00};
    image.SetBits(pixels, 2, 1);
    EXPECT_FALSE(image.GenerateSurface());
    EXPECT_FALSE(image.LockSurface());
    EXPECT_EQ(image.GetSurface(), nullptr);
    image.FillRect(Rect(1, 0, 1, 1), Color(0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(image.GetBits()[1], 0xFF0000FFu);
}

TEST_F(SurfaceImageTest, NestedLocksLockTheSurfaceOnce)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    DDImage image(&display);
    const std::uint32_t pixels[] = {0xFF102030};
    image.SetBits(pixels, 1, 1);
    // The first lock builds the surface without a call to GenerateSurface; later locks only raise
    // mLockCount.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(pd::lock_count(image.GetSurface()), 1);
    EXPECT_EQ(image.mLockCount, 3);
    for (int i = 0; i < 3; ++i)
        image.UnlockSurface();
    EXPECT_EQ(pd::lock_count(image.GetSurface()), 0);
}

// Native data is dropped before a display set-up and the images are rebuilt
// after it: a purged image whose only copy is its keyed surface keeps its
// transparent pixels through a switch from a 32-bit to a 16-bit screen.
TEST_F(SurfaceImageTest, ModeSwitchKeepsTransparencyOfPurgedSurfaceImages)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    // A raw pointer, so the test can delete the image and then check that the app's registry
    // forgets it.
    DDImage* image = KeyedImage(display).release();
    ASSERT_TRUE(image->GenerateSurface());
    // The purge leaves the keyed surface as the only copy of the pixels.
    image->PurgeBits();
    ASSERT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->GetSurface(), nullptr);
    EXPECT_EQ(app->mMemoryImages.count(image), 1u);

    app->ReleaseAllImageNativeData();
    EXPECT_EQ(image->GetSurface(), nullptr);
    desktop.reset();
    desktop = std::make_unique<SimulatedDesktop>(Desktop(1024, 768, pd::format_rgb565()));
    ASSERT_EQ(display.Init(window, true), RESULT_OK);
    app->RebuildAllImages();

    ASSERT_NE(image->GetSurface(), nullptr);
    EXPECT_EQ(pd::info(image->GetSurface()).format.bits, 16);
    EXPECT_TRUE(image->mHasTrans);
    std::uint32_t key = 0;
    ASSERT_TRUE(pd::color_key(image->GetSurface(), key));
    EXPECT_EQ(SurfacePixel(image->GetSurface(), 0, 0), key);
    EXPECT_EQ(SurfacePixel(image->GetSurface(), 3, 1), key);
    // Opaque green in 5-6-5 is all six green bits at shift 5: 0x3F << 5 = 0x07E0.
    EXPECT_EQ(SurfacePixel(image->GetSurface(), 2, 0), 0x07E0u);
    delete image;
    // The pointer is only compared here and never dereferenced.
    EXPECT_EQ(app->mMemoryImages.count(image), 0u);
}

TEST_F(SurfaceImageTest, BlitIsClippedAndAnOutsideBlitLeavesTheSourceUndrawn)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    DDImage dest(&display);
    dest.Create(100, 100);
    // The bits are written directly, so MarkBitsChanged must follow.
    std::fill(dest.GetBits(), dest.GetBits() + 100 * 100, 0xFF000000u);
    dest.MarkBitsChanged();
    DDImage source(&display);
    std::vector<std::uint32_t> pixels(50 * 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            pixels[y * 50 + x] = 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y);
    source.SetBits(pixels.data(), 50, 50);

    dest.Blit(&source, -10, -10, Rect(0, 0, 50, 50), Color::White, DRAWMODE_NORMAL);
    const std::uint32_t* bits = dest.GetBits();
    // Blitted at (-10, -10), so dest (0,0) gets source (10,10) and dest (39,39) gets (49,49);
    // column 40 and row 40 stay black.
    EXPECT_EQ(bits[0], 0xFF000000u | (10 << 8 | 10));
    EXPECT_EQ(bits[39 * 100 + 39], 0xFF000000u | (49 << 8 | 49));
    EXPECT_EQ(bits[39 * 100 + 40], 0xFF000000u);
    EXPECT_EQ(bits[40 * 100 + 0], 0xFF000000u);
    EXPECT_TRUE(source.mDrawnOnce);

    DDImage other(&display);
    other.SetBits(pixels.data(), 50, 50);
    // x = 100 starts past the right edge. At (-50, -50) the 50-pixel image ends at column and row
    // -1, so neither blit draws.
    dest.Blit(&other, 100, 20, Rect(0, 0, 50, 50), Color::White, DRAWMODE_NORMAL);
    dest.Blit(&other, -50, -50, Rect(0, 0, 50, 50), Color::White, DRAWMODE_NORMAL);
    EXPECT_FALSE(other.mDrawnOnce);
}

TEST_F(SurfaceImageTest, VideoMemoryChoiceMovesThePixelsBackToMemory)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    DDImage image(&display);
    const std::uint32_t pixels[] = {0xFF112233, 0xFF445566};
    image.SetBits(pixels, 2, 1);
    ASSERT_TRUE(image.GenerateSurface());
    image.FreeMemoryCopies();
    // The surface is the only copy here. False keeps it; true drops it and restores mBits, after
    // which a new surface can be built.
    image.SetVideoMemory(false);
    EXPECT_NE(image.GetSurface(), nullptr) << "the same choice changes nothing";
    EXPECT_EQ(image.mBits, nullptr);
    image.SetVideoMemory(true);
    EXPECT_EQ(image.GetSurface(), nullptr);
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[1], 0xFF445566u);
    ASSERT_TRUE(image.GenerateSurface());
}

TEST_F(SurfaceImageTest, ImagesOutlivingTheirDisplayForgetIt)
{
    DDInterface& display = Start(pd::format_xrgb8888());
    auto image = KeyedImage(display);
    ASSERT_TRUE(image->GenerateSurface());
    // Building the surface registers the image with the display. Resetting the display then clears
    // mDisplay, while the pixels stay readable.
    EXPECT_EQ(display.mImageSet.count(image.get()), 1u);
    app->mDisplay.reset();
    EXPECT_EQ(image->mDisplay, nullptr);
    EXPECT_NE(image->GetBits(), nullptr);
}

} // namespace
