// The hardware renderer's draws, checked on frames read back through PNG
// files, drawn by SDL's software renderer with point filtering.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fake_app_link.h"
#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "platform/render_device.h"
#include "support/temp_dir.h"

namespace {

namespace render = platform::render;
using Wren::Color;
using Wren::D3DInterface;
using Wren::MemoryImage;
using Wren::Rect;

constexpr int kWidth = 32;
constexpr int kHeight = 24;
// The cleared frame is opaque black, so every pixel the tests leave undrawn is expected to read
// kBlack.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The renderer's host in these tests: the renderer reaches it through mHost, it reports the
// minimised flag a test sets, and it keeps each error text the renderer writes.
class Host : public Wren::D3DHost {
public:
    bool minimised = false;
    std::vector<std::string> errors;
    bool IsMinimized() override { return minimised; }
    void WriteRuntimeError(const std::string& text) override { errors.push_back(text); }
};

// A frame of the renderer, as written to a PNG file and read back.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Pixels are row-major: (x, y) is at index y * width + x.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class D3DInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gD3DLimits is global and one test lowers it; saving it here and restoring it in TearDown
        // keeps that change from reaching later tests.
        saved = Wren::gD3DLimits;
        renderer.mHost = &host;
        // The renderer is given an offscreen device of the frame's size; if Init fails, mLastError
        // explains why.
        ASSERT_TRUE(
            renderer.Init(render::DevicePtr(render::open_offscreen_device(kWidth, kHeight)), kWidth, kHeight, true))
            << renderer.mLastError;
    }
    void TearDown() override
    {
        renderer.Cleanup();
        Wren::gD3DLimits = saved;
    }

    Frame Read()
    {
        // The frame goes out to a PNG file and back, so the tests check what that round trip
        // keeps.
        Frame raw;
        EXPECT_TRUE(renderer.ReadFrame(raw.width, raw.height, raw.pixels));
        ImageLib::Image picture(raw.width, raw.height, raw.pixels.data());
        const std::string path = (dir.path() / "frame.png").string();
        const bool written = ImageLib::WritePNGImage(path, picture);
        picture.bits = nullptr; // lent
        EXPECT_TRUE(written);
        std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path, false));
        Frame frame;
        // A failed load gives a frame of width and height 0 with no pixels.
        if (loaded == nullptr)
            return frame;
        frame.width = loaded->width;
        frame.height = loaded->height;
        frame.pixels.assign(loaded->bits, loaded->bits + static_cast<std::size_t>(frame.width) * frame.height);
        return frame;
    }

    // Copies pixels into a freshly created image; MarkBitsChanged lets the renderer know to refill
    // a texture it already holds, which the texture test relies on.
    static void Paint(MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& pixels)
    {
        image.Create(width, height);
        std::copy(pixels.begin(), pixels.end(), image.GetBits());
        image.MarkBitsChanged();
    }
    static void Fill(MemoryImage& image, int width, int height, std::uint32_t color)
    {
        Paint(image, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, color));
    }

    Wren::D3DLimits saved;
    Host host;
    D3DInterface renderer;
    testsupport::TempDir dir;
};

// Colour channels within `tolerance` of each other.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // All four bytes, alpha included, must lie within tolerance: 0xFFE3B198 against 0xFFE4B196
    // passes at 2.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(D3DInterfaceTest, CheckerBlittedAtAWholePositionIsPixelExact)
{
    MemoryImage checker;
    Paint(checker, 2, 2, {kRed, kGreen, kBlue, kWhite});
    // A 2 x 2 image at (3, 4) fills pixels 3..4 by 4..5; the neighbours checked below lie one step
    // outside each side.
    renderer.Blit(&checker, 3, 4, Rect(0, 0, 2, 2), Color::White, Wren::DRAWMODE_NORMAL, false);
    const Frame f = Read();
    ASSERT_EQ(f.width, kWidth);
    EXPECT_EQ(f.at(3, 4), kRed);
    EXPECT_EQ(f.at(4, 4), kGreen);
    EXPECT_EQ(f.at(3, 5), kBlue);
    EXPECT_EQ(f.at(4, 5), kWhite);
    for (auto [x, y] : {std::pair{2, 4}, {5, 4}, {3, 3}, {3, 6}})
        EXPECT_EQ(f.at(x, y), kBlack) << x << "," << y;
}

TEST_F(D3DInterfaceTest, MirroredDoubleStretchPutsTheLeftColumnAtTheRightEdge)
{
    MemoryImage row;
    Paint(row, 4, 1, {kRed, kGreen, kBlue, kWhite});
    renderer.BlitStretched(&row, Rect(2, 2, 8, 2), Rect(0, 0, 4, 1), Rect(0, 0, kWidth, kHeight), Color::White,
                           Wren::DRAWMODE_NORMAL, true, true);
    const Frame f = Read();
    // The 4 x 1 row is drawn into 8 x 2 pixels at (2, 2), so each texel covers 2 x 2 and,
    // mirrored, the last texel comes first; column 10 and row 4 lie just outside.
    const std::uint32_t expected[8] = {kWhite, kWhite, kBlue, kBlue, kGreen, kGreen, kRed, kRed};
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.at(2 + x, y), expected[x]) << x << "," << y;
    EXPECT_EQ(f.at(10, 2), kBlack);
    EXPECT_EQ(f.at(2, 4), kBlack);
}

TEST_F(D3DInterfaceTest, DrawModesBlendAddAndMultiply)
{
    // Expected values from the background (200, 100, 50): white at alpha 128 gives red 200 + 55 *
    // 128 / 255, about 227 (0xE3); adding 64 gives 264, held at 255, then 164 and 114; multiplying
    // by (128, 255, 0) / 255 gives 100, 100 and 0.
    struct Case {
        int mode;
        std::uint32_t source;
        std::uint32_t expected;
    };
    // Background 0xC86432 (200, 100, 50).
    const Case cases[] = {
        {Wren::DRAWMODE_NORMAL, 0x80FFFFFF, 0xFFE3B198},   // halfway to white
        {Wren::DRAWMODE_ADDITIVE, 0xFF404040, 0xFFFFA472}, // added, saturating
        {Wren::DRAWMODE_MULTIPLY, 0xFF80FF00, 0xFF646400}, // multiplied
    };
    for (const Case& c : cases) {
        // Each case repaints the background, because the previous case's blit stays in the frame;
        // (0, 0) lies outside the blit at (2, 2) and must keep that background.
        renderer.FillRect(Rect(0, 0, 8, 8), Color(0xFFC86432), Wren::DRAWMODE_NORMAL);
        MemoryImage image;
        Fill(image, 4, 4, c.source);
        renderer.Blit(&image, 2, 2, Rect(0, 0, 4, 4), Color::White, c.mode, false);
        const Frame f = Read();
        EXPECT_TRUE(Near(f.at(3, 3), c.expected, 2)) << "mode " << c.mode;
        EXPECT_EQ(f.at(0, 0), 0xFFC86432u) << "mode " << c.mode;
    }
}

TEST_F(D3DInterfaceTest, VertexColourReplacesTheDrawColourUnlessZero)
{
    MemoryImage white;
    Fill(white, 4, 4, kWhite);
    // Two triangles covering 8 x 8 pixels at (0, 0), then the same at (16, 0).
    auto square = [](float x, std::uint32_t color) {
        // u and v run 0..1 across the white texture; the fifth field of each vertex is its colour.
        std::vector<Wren::TexturedVertex> v = {{x - 0.5f, -0.5f, 0, 0, color}, {x + 7.5f, -0.5f, 1, 0, color},
                                               {x - 0.5f, 7.5f, 0, 1, color},  {x + 7.5f, -0.5f, 1, 0, color},
                                               {x + 7.5f, 7.5f, 1, 1, color},  {x - 0.5f, 7.5f, 0, 1, color}};
        return v;
    };
    const auto green = square(0, kGreen);
    const auto plain = square(16, 0);
    // Red is the draw colour both times: the green vertex colour wins in the first square, and
    // vertex colour 0 leaves red in the second; the texture is white, so the colour shows
    // unchanged.
    renderer.BlitTexturedTriangles(green.data(), 2, Color(kRed), Wren::DRAWMODE_NORMAL, &white, 0, 0, false);
    renderer.BlitTexturedTriangles(plain.data(), 2, Color(kRed), Wren::DRAWMODE_NORMAL, &white, 0, 0, false);
    const Frame f = Read();
    EXPECT_EQ(f.at(3, 3), kGreen);
    EXPECT_EQ(f.at(19, 3), kRed);
}

TEST_F(D3DInterfaceTest, NothingIsDrawnWhileMinimised)
{
    host.minimised = true;
    MemoryImage image;
    Fill(image, 4, 4, kWhite);
    renderer.Blit(&image, 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    renderer.FillRect(Rect(0, 0, 8, 8), Color::White, Wren::DRAWMODE_NORMAL);
    // No scene is opened, no texture is made for the image, and the frame stays black.
    EXPECT_FALSE(renderer.mSceneOpen);
    EXPECT_EQ(image.mTextureData, nullptr);
    EXPECT_EQ(Read().at(1, 1), kBlack);
}

TEST_F(D3DInterfaceTest, TexturesAreMadeOnceAndRefilledWhenThePixelsChange)
{
    MemoryImage image;
    Fill(image, 4, 4, kRed);
    renderer.Blit(&image, 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    // Textures on the device after the first upload; redrawing the unchanged image adds none.
    const int textures = render::texture_count(renderer.mDevice.get());
    renderer.Blit(&image, 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    EXPECT_EQ(render::texture_count(renderer.mDevice.get()), textures);

    // Index 5 in a 4-wide image is (1, 1); after MarkBitsChanged the existing texture is refilled
    // rather than a new one made, and the frame shows the new texel.
    image.GetBits()[5] = kBlue;
    image.MarkBitsChanged();
    renderer.Blit(&image, 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    EXPECT_EQ(render::texture_count(renderer.mDevice.get()), textures);
    const Frame f = Read();
    EXPECT_EQ(f.at(1, 1), kBlue);
    EXPECT_EQ(f.at(0, 0), kRed);
    EXPECT_EQ(renderer.mTexturedImages.count(&image), 1u);
}

TEST_F(D3DInterfaceTest, ReleasedOrDeletedImagesLeaveTheRenderersList)
{
    auto image = std::make_unique<MemoryImage>();
    Fill(*image, 4, 4, kRed);
    MemoryImage kept;
    Fill(kept, 4, 4, kRed);
    renderer.Blit(image.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    renderer.Blit(&kept, 0, 0, Rect(0, 0, 4, 4), Color::White, Wren::DRAWMODE_NORMAL, false);
    ASSERT_EQ(renderer.mTexturedImages.size(), 2u);
    image.reset(); // its set goes with it
    EXPECT_EQ(renderer.mTexturedImages.size(), 1u);
    // RemoveImage drops the kept image from the list and clears its mTextureData.
    renderer.RemoveImage(&kept);
    EXPECT_TRUE(renderer.mTexturedImages.empty());
    EXPECT_EQ(kept.mTextureData, nullptr);
    EXPECT_EQ(render::texture_count(renderer.mDevice.get()), 1); // the draw surface
}

TEST_F(D3DInterfaceTest, ClippedDrawsCoverExactlyTheClipsPixels)
{
    MemoryImage image;
    Fill(image, 8, 8, kWhite);
    // Wholly inside: the same as the plain blit.
    renderer.BlitClipped(&image, 2, 2, Rect(0, 0, 8, 8), Rect(0, 0, kWidth, kHeight), Color::White,
                         Wren::DRAWMODE_NORMAL);
    // Crossing the clip: only columns 22..24 and rows 3..5.
    renderer.BlitClipped(&image, 20, 1, Rect(0, 0, 8, 8), Rect(22, 3, 3, 3), Color::White, Wren::DRAWMODE_NORMAL);
    // Rotated by 0 about any centre: the source at (x, y), clipped.
    renderer.BlitRotated(&image, 12, 14, Rect(0, 0, kWidth, 18), Color::White, Wren::DRAWMODE_NORMAL, 0.0, 3, 5,
                         Rect(0, 0, 8, 8));
    // Expected areas: the first blit at 2..9 by 2..9; the second drawn at 20..27 by 1..8 but cut
    // to 22..24 by 3..5; the rotated one at 12..19 by 14..21, cut by its clip's bottom edge at 18
    // to rows 14..17.
    const Frame f = Read();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool first = x >= 2 && x < 10 && y >= 2 && y < 10;
            const bool second = x >= 22 && x < 25 && y >= 3 && y < 6;
            const bool third = x >= 12 && x < 20 && y >= 14 && y < 18;
            EXPECT_EQ(f.at(x, y), first || second || third ? kWhite : kBlack) << x << "," << y;
        }
    }
}

TEST_F(D3DInterfaceTest, AnImageOfSeveralPiecesDrawsWhole)
{
    // Pieces of at most 4 x 4 texels: a 10 x 6 image needs 3 x 2 of them.
    Wren::gD3DLimits.mMaxTextureWidth = Wren::gD3DLimits.mMaxTextureHeight = 4;
    std::vector<std::uint32_t> pixels(60);
    // Each pixel differs in green (i * 4) and blue (255 - i), so a piece placed at the wrong
    // offset shows.
    for (int i = 0; i < 60; ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 4) << 8 | static_cast<std::uint32_t>(255 - i);
    MemoryImage image;
    image.mTextureFlags = Wren::TextureFlagA8R8G8B8; // exact colours
    Paint(image, 10, 6, pixels);
    renderer.Blit(&image, 1, 1, Rect(0, 0, 10, 6), Color::White, Wren::DRAWMODE_NORMAL, false);
    // Ten columns in pieces of 4, 4 and 2 and six rows in pieces of 4 and 2 make 3 x 2 = 6 pieces.
    ASSERT_EQ(image.mTextureData->mPieces.size(), 6u);
    // The same image as two triangles with vertex coordinates over the whole image.
    const std::vector<Wren::TexturedVertex> quad = {{15.5f, 0.5f, 0, 0, 0}, {25.5f, 0.5f, 1, 0, 0},
                                                    {15.5f, 6.5f, 0, 1, 0}, {25.5f, 0.5f, 1, 0, 0},
                                                    {25.5f, 6.5f, 1, 1, 0}, {15.5f, 6.5f, 0, 1, 0}};
    // The quad spans x 15.5..25.5 and y 0.5..6.5 with u and v over the whole image, so it lands on
    // pixels 16..25 by 1..6; vertex colour 0 leaves the white draw colour.
    renderer.BlitTexturedTriangles(quad.data(), 2, Color::White, Wren::DRAWMODE_NORMAL, &image, 0, 0, false);
    const Frame f = Read();
    int triangleMisses = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(f.at(1 + x, 1 + y), pixels[y * 10 + x]) << x << "," << y;
            // The software renderer samples triangles up to a texel off: each
            // pixel comes from its own place or a neighbouring one.
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 10 && y + dy >= 0 && y + dy < 6)
                        found = found || f.at(16 + x, 1 + y) == pixels[(y + dy) * 10 + x + dx];
            triangleMisses += !found;
        }
    }
    EXPECT_EQ(triangleMisses, 0);
    EXPECT_EQ(f.at(16 + 10, 3), kBlack);
}

TEST_F(D3DInterfaceTest, LinesRectanglesAndPolygons)
{
    renderer.DrawLine(10, 10, 10, 10, Color::White, Wren::DRAWMODE_NORMAL); // one pixel
    renderer.DrawLine(2, 1, 6, 1, Color(kRed), Wren::DRAWMODE_NORMAL);      // both ends
    // A 3 x 2 rect at (20, 2) covers 20..22 by 2..3; (23, 2) and (20, 4) lie just outside.
    renderer.FillRect(Rect(20, 2, 3, 2), Color(kGreen), Wren::DRAWMODE_NORMAL);
    const int two[] = {0, 20, 5, 20};
    // Two points enclose no area, so (2, 20) stays black.
    renderer.FillPolygon(two, 2, nullptr, Color::White, Wren::DRAWMODE_NORMAL, 0, 0);
    const int square[] = {0, 0, 8, 0, 8, 8, 0, 8};
    const Rect clip(2, 14, 3, 3);
    // The last two arguments shift the square to 0..7 by 12..19, and the clip, given in frame
    // coordinates, keeps only 2..4 by 14..16.
    renderer.FillPolygon(square, 4, &clip, Color(kBlue), Wren::DRAWMODE_NORMAL, 0, 12);
    const Frame f = Read();
    EXPECT_EQ(f.at(10, 10), kWhite);
    EXPECT_EQ(f.at(11, 10), kBlack);
    EXPECT_EQ(f.at(10, 11), kBlack);
    for (int x = 2; x <= 6; ++x)
        EXPECT_EQ(f.at(x, 1), kRed) << x;
    EXPECT_EQ(f.at(7, 1), kBlack);
    EXPECT_EQ(f.at(20, 2), kGreen);
    EXPECT_EQ(f.at(22, 3), kGreen);
    EXPECT_EQ(f.at(23, 2), kBlack);
    EXPECT_EQ(f.at(20, 4), kBlack);
    EXPECT_EQ(f.at(2, 20), kBlack);
    for (int y = 12; y < 20; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.at(x, y), x >= 2 && x < 5 && y >= 14 && y < 17 ? kBlue : kBlack) << x << "," << y;
}

TEST_F(D3DInterfaceTest, ClippingAtAPieceBorderInterpolatesTheColour)
{
    Wren::VertexList triangle = {{0, 0, 0, 0, 0xFFC80000}, {10, 0, 2, 0, 0xFF640000}, {0, 10, 0, 2, 0xFFC80000}};
    Wren::VertexList out;
    // Keeps the part with u at most 1. The edge along y 0 from u 0 to u 2 crosses u 1 halfway, at
    // x 5, where red 200 falls to 150 (0x96); a second crossing on the far edge makes 4 vertices.
    Wren::ClipPolygonKeepAtMost(Wren::ComponentU, 1, triangle, out);
    ASSERT_EQ(out.size(), 4u);
    bool crossing = false;
    for (const auto& v : out) {
        EXPECT_LE(v.u, 1.0f);
        if (v.u == 1.0f && v.y == 0.0f) {
            crossing = true;
            EXPECT_EQ(v.color, 0xFF960000u); // 200 down to 100, halfway
            EXPECT_FLOAT_EQ(v.x, 5.0f);
        }
    }
    EXPECT_TRUE(crossing);
}

TEST_F(D3DInterfaceTest, AFailedCallIsRecordedAndHandedToTheHost)
{
    // CheckResult returns true when the call failed: a success records nothing, while a failure
    // sets mLastError to the call's text followed by ': ' and more, and gives the host that same
    // text once.
    EXPECT_FALSE(renderer.CheckResult(true, "DrawPrimitive (Tri) 1"));
    EXPECT_TRUE(renderer.mLastError.empty());
    EXPECT_TRUE(renderer.CheckResult(false, "DrawPrimitive (Tri) 1"));
    EXPECT_EQ(renderer.mLastError.rfind("DrawPrimitive (Tri) 1: ", 0), 0u) << renderer.mLastError;
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], renderer.mLastError);
    // The display's end of the frame empties it.
    renderer.FillRect(Rect(0, 0, 1, 1), Color::White, Wren::DRAWMODE_NORMAL);
    // The FillRect before it gives this EndScene a scene to end.
    renderer.EndScene();
    EXPECT_TRUE(renderer.mLastError.empty());
}

TEST_F(D3DInterfaceTest, APurgedA4R4G4B4ImageComesBackWithItsAlpha)
{
    gfxtest::FakeAppLink link;
    link.is3D = true;
    MemoryImage image(link.app);
    Paint(image, 4, 2,
          {0x00000000, 0xFFFF0000, 0x8800FF00, 0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0x44112233, 0xFF000000});
    // 4 bits per channel: the alphas 0x00, 0xFF, 0x88 and 0x44 repeat their nibble and come back
    // whole, while red 0xFF comes back as 0xF00000.
    image.mTextureFlags = Wren::TextureFlagA4R4G4B4;
    // With mPurgeBits the pixel array is dropped once the textures hold it, and GetBits rebuilds
    // it from them.
    image.mPurgeBits = true;
    renderer.Blit(&image, 0, 0, Rect(0, 0, 4, 2), Color::White, Wren::DRAWMODE_NORMAL, false);
    ASSERT_NE(image.mTextureData, nullptr);
    EXPECT_EQ(image.mTextureData->mFormat, Wren::TextureFormatA4R4G4B4);
    EXPECT_EQ(image.mBits, nullptr); // purged: the textures hold the pixels
    const std::uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0] >> 24, 0x00u);
    EXPECT_EQ(bits[1] >> 24, 0xFFu);
    EXPECT_EQ(bits[2] >> 24, 0x88u);
    EXPECT_EQ(bits[6] >> 24, 0x44u);
    EXPECT_EQ(bits[1] & 0xFFFFFF, 0xF00000u);
}

} // namespace
