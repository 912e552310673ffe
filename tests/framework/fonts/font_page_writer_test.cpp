// Bitmap fonts made from a TrueType face: the descriptor loads, the pages palettise, and the font
// draws what the face draws.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "../graphics/graphics_test_util.h"
#include "font_test_support.h"
#include "framework/graphics/fonts/font_page_writer.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using namespace Wren;

// Each test writes pages into a temporary directory and loads them with ImageFont through an app
// that reads shared images from files; any descriptor error is recorded as a box.
class FontPageWriterTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    fonttest::ImageLoadingApp app;
    fonttest::BoxRecorder boxes;

    std::unique_ptr<ImageFont> Generate(const FontPageOptions& options)
    {
        FontPageResult result;
        EXPECT_TRUE(WriteFontPages(options, dir.str(), result)) << result.error;
        auto font = std::make_unique<ImageFont>(&app, result.descriptorPath);
        // gtest evaluates the streamed message only when the expectation fails, so front() is read
        // only when a box exists.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        EXPECT_TRUE(font->mFontData->mLoaded);
        // The page paths are kept for tests that inspect the written PNGs.
        pages = result.pagePaths;
        return font;
    }

    // The largest difference of any channel between the font's drawing and the face's own.
    int Difference(ImageFont& font, const FontPageOptions& options, const std::wstring& text)
    {
        ImageLib::Image preview;
        // The face's own rendering sets the target: the font must match its width and height
        // exactly before any pixels are compared.
        EXPECT_TRUE(RenderFontPreview(options, text, 0xFF000000, preview));
        EXPECT_EQ(font.GetStringWidth(text), preview.width);
        EXPECT_EQ(font.GetHeight(), preview.height);
        auto image = gfxtest::MakeImage(preview.width, preview.height, 0xFF000000);
        Graphics g(image.get());
        // Drawing at y equal to the ascent lines the font's rows up with the preview's rows.
        font.DrawString(&g, 0, font.GetAscent(), text, Color::White, g.mClip);
        int worst = 0;
        // Shifts from 0 to 24 cover all four bytes, alpha included, so the result is the worst
        // difference in any single byte.
        for (int i = 0; i < preview.width * preview.height; ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((image->GetBits()[i] >> shift) & 0xFF) -
                                                 static_cast<int>((preview.bits[i] >> shift) & 0xFF)));
        return worst;
    }

    std::vector<std::string> pages;
};

TEST_F(FontPageWriterTest, DejaVuSansLoadsAndDrawsLikeTheFace)
{
    FontPageOptions options;
    options.face = "DejaVu Sans";
    options.pointSize = 12;
    auto font = Generate(options);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(Difference(*font, options, L"Hello"), 3);
    EXPECT_LE(Difference(*font, options, L"Привет, \"'\\\"!"), 3);
    // Every printable ASCII character, 0x21 to 0x7E, must have a positive width.
    for (wchar_t c = 0x21; c < 0x7F; ++c)
        EXPECT_GT(font->GetCharWidth(c), 0) << static_cast<char>(c);

    // Pages are white with alpha and palettise.
    std::unique_ptr<ImageLib::Image> page(ImageLib::LoadImageFile(pages[0], false));
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < page->width * page->height; ++i)
        ASSERT_EQ(page->bits[i] & 0xFFFFFF, 0xFFFFFFu);
    MemoryImage image;
    image.SetBits(page->bits, page->width, page->height, true);
    EXPECT_TRUE(image.Palettize());
}

TEST_F(FontPageWriterTest, CharactersSpreadOverSeveralPagesStayApart)
{
    FontPageOptions options;
    options.pointSize = 20;
    options.chars = U"ABCDEFGHabcdefghБВГДЖЗ";
    // A page 64 wide and at most 40 high, at 20 points, pushes the 22 characters onto more than
    // two pages.
    options.pageWidth = 64;
    options.maxPageHeight = 40;
    auto font = Generate(options);
    EXPECT_GT(pages.size(), 2u);
    // This string takes characters from both scripts, and so from different pages.
    EXPECT_LE(Difference(*font, options, L"AhБЖ"), 3);
    // A character of a block that one page lacks does not fall back to that page's block 0.
    EXPECT_EQ(font->GetCharWidth(L'\u0441'), 0);
}

TEST_F(FontPageWriterTest, ShadowLayerDrawsBelowTheFace)
{
    FontPageOptions options;
    options.chars = U"I";
    options.pointSize = 24;
    options.shadow = true;
    options.shadowX = 2;
    options.shadowY = 2;
    // Alpha 1.0 makes the shadow pure black, so both white face pixels and black shadow pixels can
    // be told apart from the grey background.
    options.shadowAlpha = 1.0;
    auto font = Generate(options);
    // The shadow adds a second active layer.
    EXPECT_EQ(font->mActiveLayerList.size(), 2u);
    auto image = gfxtest::MakeImage(40, 40, 0xFF808080);
    Graphics g(image.get());
    font->DrawString(&g, 5, 30, L"II", Color::White, g.mClip);
    bool white = false, black = false;
    for (std::uint32_t p : gfxtest::Pixels(*image)) {
        white = white || p == 0xFFFFFFFF;
        black = black || p == 0xFF000000;
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
}

// A drawing offset moves the ink (the shadow's with it) and leaves every width as it was: a
// right-aligned line keeps the margin clear.
TEST_F(FontPageWriterTest, OffsetMovesTheInkNotTheWidth)
{
    FontPageOptions options;
    options.chars = U"I";
    options.pointSize = 24;
    const int plainWidth = Generate(options)->GetStringWidth(L"II");
    // The lambda finds the rightmost non-black column after drawing "I" at x 40 on an 80 by 40
    // black image, or -1 if nothing was drawn.
    auto inkRight = [](ImageFont& font) {
        auto image = gfxtest::MakeImage(80, 40, 0xFF000000);
        Graphics g(image.get());
        font.DrawString(&g, 40, 30, L"I", Color::White, g.mClip);
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                if (image->GetBits()[y * 80 + x] != 0xFF000000)
                    right = std::max(right, x);
        return right;
    };
    const int plainRight = inkRight(*Generate(options));
    for (bool shadow : {false, true}) {
        // With the shadow offset at 0,0, the shadow's ink sits under the face. In both runs the
        // ink must move 12 pixels left while the width of "II" stays at plainWidth.
        options.offsetX = -12;
        options.shadow = shadow;
        options.shadowX = 0;
        options.shadowY = 0;
        auto font = Generate(options);
        EXPECT_EQ(font->GetStringWidth(L"II"), plainWidth);
        EXPECT_EQ(inkRight(*font), plainRight - 12) << "shadow " << shadow;
    }
}

TEST_F(FontPageWriterTest, ToolWritesAFontThatDrawsLikeItsOwnPreview)
{
    // The tool lives under the build tree's bin folder; the test is skipped until that file
    // exists.
    const std::string tool = testsupport::binary_dir() + "/bin/fontgen";
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "build the fontgen target to run this test";
    const std::string preview = dir.file("hello.png");
    // The tool writes sans16.txt and its pages into the temporary directory, plus a preview PNG of
    // "Hello".
    const auto run = testsupport::run_child(
        tool, {"--face", "DejaVu Sans", "--size", "16", "--preview", "Hello", preview, dir.str(), "sans16"});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.exit_code, 0);
    ImageFont font(&app, dir.file("sans16.txt"));
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_TRUE(font.mFontData->mLoaded);
    std::unique_ptr<ImageLib::Image> expected(ImageLib::LoadImageFile(preview, false));
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(font.GetStringWidth(L"Hello"), expected->width);
    auto image = gfxtest::MakeImage(expected->width, expected->height, 0xFF000000);
    Graphics g(image.get());
    font.DrawString(&g, 0, font.GetAscent(), L"Hello", Color::White, g.mClip);
    int worst = 0;
    // Unlike Difference, this loop compares only the three colour bytes, with shifts 0, 8 and 16;
    // the alpha byte is not checked.
    for (int i = 0; i < expected->width * expected->height; ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((image->GetBits()[i] >> shift) & 0xFF) -
                                             static_cast<int>((expected->bits[i] >> shift) & 0xFF)));
    EXPECT_LE(worst, 3);
}

TEST_F(FontPageWriterTest, RefusesWhatCannotBeMade)
{
    FontPageResult result;
    FontPageOptions missing;
    // A face path that does not exist fails and fills in the error text; the later cases check
    // only the return value.
    missing.face = "/nonexistent/face.ttf";
    EXPECT_FALSE(WriteFontPages(missing, dir.str(), result));
    EXPECT_FALSE(result.error.empty());
    FontPageOptions narrow;
    // A 4-pixel-wide page cannot hold the W, so the writer refuses.
    narrow.pageWidth = 4;
    narrow.chars = U"W";
    EXPECT_FALSE(WriteFontPages(narrow, dir.str(), result));
    // Writing into a folder that does not exist fails.
    EXPECT_FALSE(WriteFontPages(FontPageOptions(), dir.file("no/such/folder"), result));
}

} // namespace
