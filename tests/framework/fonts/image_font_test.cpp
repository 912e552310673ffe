// The bitmap font: layer selection, scaling, measuring and the ordered, pooled drawing.
#include <thread>

#include <gtest/gtest.h>

#include "../graphics/graphics_test_util.h"
#include "font_test_support.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"

namespace {

using namespace Wren;
using gfxtest::Px;

// Opaque pixel words that the tests compare with Px readings, so a test can tell which glyph's
// picture covers a pixel.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Glyph page 12 x 8: "A" red with a white dot, "B" blue, "V" white; each 4 wide.
std::vector<std::uint32_t> GlyphPixels()
{
    // Row-major with 12 pixels per row: columns 0 to 3 are red, 4 to 7 blue and 8 to 11 white,
    // matching the three image-map rectangles in kBase.
    std::vector<std::uint32_t> px(12 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            px[y * 12 + x] = x < 4 ? kRed : x < 8 ? kBlue : kWhite;
    // The white dot at (1, 1) inside A's picture lets the scaling test check where pixels land,
    // not just the colour of a solid block.
    px[1 * 12 + 1] = kWhite;
    return px;
}

// One layer, Main, on glyphs.png: A, B and V map to 4 x 8 rectangles but advance 5, 6 and 7, and
// the ascent is 8; tests append further commands to this text.
const std::string kBase = "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                          "LayerSetImageMap Main ('A' 'B' 'V') ((0,0,4,8) (4,0,4,8) (8,0,4,8));"
                          "LayerSetCharWidths Main ('A' 'B' 'V') (5 6 7); LayerSetAscent Main 8;";

// The temp dir holds the page and every descriptor; app is handed to each font; the first text
// recorded in boxes is only printed when a load fails.
class ImageFontTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    fonttest::ImageLoadingApp app;
    fonttest::BoxRecorder boxes;

    // Written before any Make, so each descriptor's LayerSetImage finds the page in the same
    // directory.
    void SetUp() override { fonttest::WritePng(dir.file("glyphs.png"), 12, 8, GlyphPixels()); }

    std::unique_ptr<ImageFont> Make(const std::string& text)
    {
        // A fresh file name on each call, so a test that makes several fonts never overwrites a
        // descriptor written earlier.
        static int counter = 0;
        const std::string path = dir.file("font" + std::to_string(++counter) + ".txt");
        fonttest::WriteText(path, text);
        auto font = std::make_unique<ImageFont>(&app, path);
        // A failed load is reported but not fatal, and the font is still returned.
        EXPECT_TRUE(font->mFontData->mLoaded) << (boxes.texts.empty() ? "" : boxes.texts[0]);
        return font;
    }

    // Draws the text with the font onto a black w x h image; answers the image.
    static std::unique_ptr<MemoryImage> Render(ImageFont& font, const std::wstring& text, int x, int y, int w, int h,
                                               const Color& color = Color(255, 255, 255))
    {
        // An opaque black background, so any drawn ink differs from it.
        auto image = gfxtest::MakeImage(w, h, 0xFF000000);
        Graphics g(image.get());
        // y is the baseline: a picture's top lands at y minus the ascent, so y = 8 with ascent 8
        // fills rows 0 to 7.
        font.DrawString(&g, x, y, text, color, g.mClip);
        return image;
    }
};

TEST_F(ImageFontTest, KerningAndSpacingMoveThePenAfterTheFirstCharacter)
{
    // Spacing 1 and an AV kerning pair of -2 act on V's position; A, the first character, starts
    // at the pen.
    auto font = Make(kBase + "LayerSetSpacing Main 1; LayerSetKerningPairs Main ('AV') (-2);");
    auto image = gfxtest::MakeImage(40, 20);
    Graphics g(image.get());
    std::vector<Rect> areas;
    int width = 0;
    font->DrawStringWide(&g, 10, 10, L"AV", Color::White, g.mClip, &areas, &width);
    ASSERT_EQ(areas.size(), 2u);
    // Top 10 - 8 = 2; the rectangle is A's 4 x 8 picture, not its advance of 5.
    EXPECT_EQ(areas[0], Rect(10, 2, 4, 8));
    // V's pen is 10 + 5 (A's width) + 1 (spacing) - 2 (kerning) = 14.
    EXPECT_EQ(areas[1].mX, 10 + 5 - 1);
    EXPECT_EQ(width, 5 - 1 + 7); // no spacing after the last character
    EXPECT_EQ(font->GetStringWidth(L"AV"), width);
    // The kerned width of V after A carries the spacing and kerning: 7 + 1 - 2 = 6.
    EXPECT_EQ(font->GetCharWidthKerned(L'V', L'A'), 7 + 1 - 2);
    EXPECT_EQ(font->GetCharWidth(L'V'), 7);
}

TEST_F(ImageFontTest, PointSizeTwiceTheLayersDrawsTwiceAsLarge)
{
    // Layer and default sizes are equal, so the scale is 1.
    auto font = Make(kBase + "LayerSetPointSize Main 10; SetDefaultPointSize 10;");
    // At the layer's own size its image is used as it is.
    EXPECT_EQ(font->mActiveLayerList.front().mScaledImage, font->mFontData->mFontLayerList.front().mImage.GetImage());
    auto direct = Render(*font, L"A", 0, 8, 8, 8);
    EXPECT_EQ(Px(*direct, 0, 0), kRed);
    EXPECT_EQ(Px(*direct, 1, 1), kWhite);

    // Doubling the point size doubles every metric: ascent and height 8 x 2 = 16, A's width 5 x 2
    // = 10.
    font->SetPointSize(20);
    auto drawn = Render(*font, L"A", 0, 16, 20, 20);
    EXPECT_EQ(font->GetAscent(), 16);
    EXPECT_EQ(font->GetHeight(), 16);
    EXPECT_EQ(font->GetCharWidth(L'A'), 10);

    // The expected image stretches A's 4 x 8 picture over an 8 x 16 area of a black 20 x 20 image;
    // the font's drawing must match it pixel for pixel.
    std::unique_ptr<ImageLib::Image> page(ImageLib::LoadImageFile(dir.file("glyphs.png"), false));
    auto source = gfxtest::MakeImage(12, 8);
    source->SetBits(page->bits, 12, 8, true);
    auto expected = gfxtest::MakeImage(20, 20, 0xFF000000);
    expected->BlitStretched(source.get(), Rect(0, 0, 8, 16), Rect(0, 0, 4, 8), Rect(0, 0, 20, 20), Color::White,
                            DRAWMODE_NORMAL, false);
    EXPECT_EQ(gfxtest::Pixels(*drawn), gfxtest::Pixels(*expected));
}

TEST_F(ImageFontTest, ScaleWithoutLayerPointSizeTruncatesEachValue)
{
    // No LayerSetPointSize here, so SetScale alone scales widths, offsets and spacing, each
    // truncated.
    auto font = Make(kBase + "LayerSetCharOffsets Main ('B') ((3, 0)); LayerSetSpacing Main 1;");
    font->SetScale(1.5);
    EXPECT_EQ(font->GetCharWidth(L'A'), 7);                 // 5 x 1.5
    EXPECT_EQ(font->GetCharWidthKerned(L'B', L'A'), 9 + 1); // 6 x 1.5 + trunc(1.5)
    auto image = gfxtest::MakeImage(40, 20);
    Graphics g(image.get());
    std::vector<Rect> areas;
    font->DrawStringWide(&g, 0, 12, L"AB", Color::White, g.mClip, &areas, nullptr);
    ASSERT_EQ(areas.size(), 2u);
    // Top 12 - trunc(8 x 1.5) = 0; the picture becomes 4 x 1.5 = 6 by 8 x 1.5 = 12.
    EXPECT_EQ(areas[0], Rect(0, 0, 6, 12));
    EXPECT_EQ(areas[1].mX, 7 + 1 + 4); // pen 7 + spacing 1, offset trunc(4.5)
}

TEST_F(ImageFontTest, LowerOrderPicturesAreDrawnFirst)
{
    // B's picture is moved back onto A's place, so whichever is drawn last covers the other.
    const std::string overlap = kBase + "LayerSetCharOffsets Main ('B') ((-5, 0));";
    auto plain = Make(overlap);
    // Without orders, B is drawn after A and covers it at (2, 2).
    EXPECT_EQ(Px(*Render(*plain, L"AB", 0, 8, 10, 8), 2, 2), kBlue);
    // A gets order 1 and B order 0, so B is drawn first and A ends on top.
    auto ordered = Make(overlap + "LayerSetCharOrders Main ('A' 'B') (1 0);");
    EXPECT_EQ(Px(*Render(*ordered, L"AB", 0, 8, 10, 8), 2, 2), kRed);
}

TEST_F(ImageFontTest, LayerColoursMultiplyThenAddAndSaturate)
{
    // Red 250 + 10 saturates: the picture is drawn exactly as with red 255.
    auto plain = Make(kBase);
    // V is white, so its pixel shows the draw colour; this is the reference for pure red.
    const std::uint32_t full = Px(*Render(*plain, L"V", 0, 8, 4, 8, Color(255, 0, 0)), 0, 0);
    // Shows that red 250 and red 255 give different pixels, so the next check can tell them apart.
    EXPECT_NE(Px(*Render(*plain, L"V", 0, 8, 4, 8, Color(250, 0, 0)), 0, 0), full);
    auto added = Make(kBase + "LayerSetColorAdd Main (0.03922, 0, 0, 0);");
    EXPECT_EQ(Px(*Render(*added, L"V", 0, 8, 4, 8, Color(250, 0, 0)), 0, 0), full);
    // The layer multiplies alpha by about one half; white drawn so onto black leaves a low byte
    // near 128, within 2 for rounding.
    auto half = Make(kBase + "LayerSetColorMult Main (1, 1, 1, 0.50196);");
    const std::uint32_t p = Px(*Render(*half, L"V", 0, 8, 4, 8, Color(255, 255, 255)), 0, 0);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 2);
}

TEST_F(ImageFontTest, OneDrawQueuesAtMost4096Pictures)
{
    auto font = Make(kBase);
    const std::wstring text(5000, L'A');
    auto image = gfxtest::MakeImage(8, 8);
    Graphics g(image.get());
    std::vector<Rect> areas;
    int width = 0;
    font->DrawStringWide(&g, 0, 8, text, Color::White, g.mClip, &areas, &width);
    // Only 4096 pictures are queued, and the width reports just those: 4096 x 5.
    EXPECT_EQ(areas.size(), 4096u);
    EXPECT_EQ(width, 4096 * 5);
    // Measuring has no cap: all 5000 advances of 5.
    EXPECT_EQ(font->GetStringWidth(text), 5000 * 5);
}

TEST_F(ImageFontTest, PointRangeAndTagsSelectLayers)
{
    // Wide applies only between 12 and 16 points, Bold only with the tag bold, Slim never with
    // BOLD; the expected widths are the largest among the selected layers (Main 5, Wide 9, Bold
    // 11, Slim 6).
    auto font = Make(kBase + "CreateLayer Wide; LayerSetCharWidths Wide ('A') (9); LayerPointRange Wide 12 16;"
                             "CreateLayer Bold; LayerSetCharWidths Bold ('A') (11); LayerRequireTags Bold ('bold');"
                             "CreateLayer Slim; LayerSetCharWidths Slim ('A') (6); LayerExcludeTags Slim ('BOLD');"
                             "LayerPointRange Slim -1 -1;");
    const struct {
        int pointSize;
        int width;
    } sizes[] = {{11, 6}, {12, 9}, {16, 9}, {17, 6}};
    for (const auto& s : sizes) {
        font->SetPointSize(s.pointSize);
        EXPECT_EQ(font->GetCharWidth(L'A'), s.width) << "point size " << s.pointSize;
    }
    font->SetPointSize(11);
    EXPECT_TRUE(font->AddTag("Bold"));
    // Tags compare without case, so this is a duplicate and is refused.
    EXPECT_FALSE(font->AddTag("bOLD"));
    EXPECT_TRUE(font->HasTag("BOLD"));
    // The tag selects Bold (11) and drops Slim, so at 11 points the width is 11 instead of 6.
    EXPECT_EQ(font->GetCharWidth(L'A'), 11);
    EXPECT_TRUE(font->RemoveTag("bold"));
    // Removing a tag that is no longer present answers false.
    EXPECT_FALSE(font->RemoveTag("bold"));
    EXPECT_EQ(font->GetCharWidth(L'A'), 6);
}

TEST_F(ImageFontTest, MetricsCombineOverSelectedLayers)
{
    // Shadow has an ascent but no image and no widths; only the metrics are combined here.
    auto font = Make(kBase + "LayerSetAscentPadding Main 3; LayerSetLineSpacingOffset Main -2;"
                             "CreateLayer Shadow; LayerSetAscent Shadow 10; LayerSetAscentPadding Shadow 1;"
                             "LayerSetLineSpacingOffset Shadow 4;");
    // The larger ascent of the two layers, Shadow's 10.
    EXPECT_EQ(font->GetAscent(), 10);
    // Height stays Main's 8, although Shadow's ascent is 10.
    EXPECT_EQ(font->GetHeight(), 8);
    // Padding and line-spacing offset are both Shadow's values, 1 and 4, not Main's 3 and -2.
    EXPECT_EQ(font->GetAscentPadding(), 1);
    EXPECT_EQ(font->GetLineSpacingOffset(), 4);
    // Descent is height minus ascent: 8 - 10 = -2.
    EXPECT_EQ(font->GetDescent(), -2);
    // Line spacing is height plus offset: 8 + 4 = 12.
    EXPECT_EQ(font->GetLineSpacing(), 12);
}

TEST_F(ImageFontTest, CharactersMapAndFallBackToBlockZero)
{
    auto font = Make(kBase + "SetCharMap ('a') ('A');");
    EXPECT_EQ(font->GetCharWidth(L'a'), 5);
    EXPECT_EQ(font->GetCharWidth(static_cast<wchar_t>(0x141)), 5); // block 1 missing: 'A' of block 0
    // a maps to A: 5 + 6 = 11.
    EXPECT_EQ(font->GetStringWidthNarrow("aB"), 11);
    auto wide = Render(*font, L"aB", 0, 8, 12, 8);
    auto image = gfxtest::MakeImage(12, 8, 0xFF000000);
    Graphics g(image.get());
    // The narrow form must draw exactly what the wide form drew.
    font->DrawStringNarrow(&g, 0, 8, "aB", Color::White, g.mClip);
    EXPECT_EQ(gfxtest::Pixels(*image), gfxtest::Pixels(*wide));
    // An unknown define answers an empty string.
    EXPECT_EQ(font->GetDefine("nothing"), L"");
}

TEST_F(ImageFontTest, CopiesShareDataAndOwnTheirScaledPictures)
{
    // Default 20 against layer 10 forces a scaled picture, which each font then holds for itself.
    auto font = Make(kBase + "LayerSetPointSize Main 10; SetDefaultPointSize 20; Define Name 'Test';");
    // The copy shares the loaded data and raises its count instead of loading again.
    auto* copy = static_cast<ImageFont*>(font->Duplicate());
    EXPECT_EQ(copy->mFontData, font->mFontData);
    EXPECT_EQ(font->mFontData->mRefCount, 2);
    ASSERT_TRUE(copy->mActiveLayerList.front().mOwnsImage);
    EXPECT_NE(copy->mActiveLayerList.front().mScaledImage, font->mActiveLayerList.front().mScaledImage);
    const auto expected = gfxtest::Pixels(*Render(*font, L"AB", 0, 16, 24, 16));
    // Dropping the original lowers the count to 1; the copy must still draw the same pixels from
    // its own scaled picture.
    font.reset();
    EXPECT_EQ(copy->mFontData->mRefCount, 1);
    EXPECT_EQ(gfxtest::Pixels(*Render(*copy, L"AB", 0, 16, 24, 16)), expected);
    // The lookup finds Name by name, so define names are matched without case.
    EXPECT_EQ(copy->GetDefine("name"), L"'Test'"); // a single define keeps its text as written
    delete copy;                                   // the last font frees the data (checked by the leak sanitizer)
}

TEST_F(ImageFontTest, FailedDescriptorDrawsNothingAndMeasuresZero)
{
    // The unknown command Nonsense makes the whole load fail.
    fonttest::WriteText(dir.file("bad.txt"), kBase + "Nonsense;");
    // Built directly, not with Make, which expects a successful load.
    ImageFont font(&app, dir.file("bad.txt"));
    EXPECT_FALSE(font.mFontData->mLoaded);
    EXPECT_EQ(font.GetStringWidth(L"AB"), 0);
    auto image = Render(font, L"AB", 0, 8, 8, 8);
    // All 64 pixels are still the black background.
    EXPECT_EQ(gfxtest::Pixels(*image), std::vector<std::uint32_t>(64, 0xFF000000));
    // Starts at -1, so the check shows that the draw writes 0.
    int width = -1;
    Graphics g(image.get());
    font.DrawStringWide(&g, 0, 8, L"AB", Color::White, g.mClip, nullptr, &width);
    EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, DrawingRestoresTheContext)
{
    // The layer's own draw mode is set on the context during drawing and must not remain
    // afterwards.
    auto font = Make(kBase + "LayerSetDrawMode Main 1;");
    auto image = gfxtest::MakeImage(8, 8);
    Graphics g(image.get());
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(DRAWMODE_NORMAL);
    font->DrawString(&g, 0, 8, L"A", Color::White, g.mClip);
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(g.GetDrawMode(), DRAWMODE_NORMAL);
    // Colorizing images is also off again after the draw.
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(ImageFontTest, DrawsFromSeveralThreadsRunOneAfterTheOther)
{
    auto font = Make(kBase);
    const auto expected = gfxtest::Pixels(*Render(*font, L"ABVAB", 0, 8, 32, 8));
    // Each thread draws with its own duplicate over the shared data, 100 times; same stays true
    // only while every image equals the one drawn on this thread.
    auto work = [&](bool& same) {
        auto copy = std::unique_ptr<Font>(font->Duplicate());
        same = true;
        for (int i = 0; i < 100; ++i) {
            auto image = gfxtest::MakeImage(32, 8, 0xFF000000);
            Graphics g(image.get());
            copy->DrawString(&g, 0, 8, L"ABVAB", Color::White, g.mClip);
            same = same && gfxtest::Pixels(*image) == expected;
        }
    };
    bool a = false, b = false;
    // Each thread writes only its own flag, and both are read only after the joins.
    std::thread t1(work, std::ref(a));
    std::thread t2(work, std::ref(b));
    t1.join();
    t2.join();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST_F(ImageFontTest, LegacyFontDrawsFromTheLentImage)
{
    auto image = gfxtest::MakeImage(12, 8);
    std::vector<std::uint32_t> px = GlyphPixels();
    image->SetBits(px.data(), 12, 8, true);
    fonttest::WriteText(dir.file("w.txt"), "3 8 A 4 B 4");
    // The font draws from the caller's image; declared first, image is destroyed after font.
    ImageFont font(image.get(), dir.file("w.txt"));
    EXPECT_EQ(font.GetStringWidth(L"a B"), 11);
    auto drawn = Render(font, L"B", 0, 8, 4, 8);
    // B's picture is taken from columns 4 to 7 of the lent image, so its first pixel is blue.
    EXPECT_EQ(Px(*drawn, 0, 0), kBlue);
}

} // namespace
