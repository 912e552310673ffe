// The tutor's tooltip and lesson screen over skins written by the test: the layout around the OK
// button, the wider layout of a tall text, where a pointer tooltip lands near the window's edges,
// the font fallback, and the darkening the lesson screen cuts for a region.
#include <gtest/gtest.h>

#include <string>

#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/memory_image.h"
#include "gui/support/screens_fixture.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "wren/buttons.h"
#include "wren/static_controls.h"

namespace {

namespace gui = ravel::gloam::gui;
using ravel::math::Point2i;

// Borders (and so paddings) left 6, top 4, right 8, bottom 10; a 40 x 20 OK button; the step
// font (10 pixels a character, 10 high) for both roots.
class TutorTooltipTest : public guitest::GameScreens {
protected:
    void SetUp() override
    {
        GameScreens::SetUp();
        app.mScreenWidth = 800;
        app.mScreenHeight = 600;
        ravel::wren::set_screen_size(800, 600);
        add_font("menu/tutor/tooltip/font");
        add_font("menu/tutor/tooltip_with_pointer/font");
        // A bubble picture for the pointer kind, so that it can flip.
        add_image("menu/tutor/tooltip_with_pointer", 30, 30);
        make_skin(R"(<tutor><tooltip><ok dimensions="40;20"/></tooltip></tutor>)");
        make_common_skin(R"(<tutor>
  <tooltip><border left="6" top="4" right="8" bottom="10"/></tooltip>
  <tooltip_with_pointer><border left="6" top="4" right="8" bottom="10"/></tooltip_with_pointer>
</tutor>)");
    }
};

TEST_F(TutorTooltipTest, TheFrameHoldsTheTextAndTheOkButtonCentredBelowIt)
{
    const auto tooltip = gui::make_tutor_tooltip(L"abc", {0, 0, 800, 600});
    EXPECT_EQ(tooltip->text_control().position(), Point2i(6, 4));
    EXPECT_EQ(tooltip->text_control().dimensions(), ravel::math::Dimensions2i(30, 10));
    // Width max(30, 40) + 6 + 8; height 4 + 10 + 2 x 10 + 20.
    EXPECT_EQ(tooltip->dimensions(), ravel::math::Dimensions2i(54, 54));
    EXPECT_EQ(tooltip->ok_button().position(), Point2i(7, 24));
    // Centred in the rectangle.
    EXPECT_EQ(tooltip->position(), Point2i((800 - 54) / 2, (600 - 54) / 2));
    // A rectangle smaller than the tooltip puts it left of and above the rectangle.
    const auto small = gui::make_tutor_tooltip(L"abc", {100, 100, 110, 110});
    EXPECT_EQ(small->position(), Point2i(100 + (10 - 54) / 2, 100 + (10 - 54) / 2));
    EXPECT_EQ(small->position(), Point2i(78, 78));
}

TEST_F(TutorTooltipTest, ATallPointerTooltipIsLaidOutAgainAtTwoThirdsOfTheWidth)
{
    std::wstring text;
    for (int i = 0; i < 400; ++i)
        text += L"ab ";
    const auto tooltip = gui::make_tutor_tooltip_with_pointer(text, {400, 300}, {});
    EXPECT_EQ(tooltip->wrap_width(), 533);
    EXPECT_LE(tooltip->text_control().dimensions().width, 533);
    EXPECT_GT(tooltip->text_control().dimensions().width, 266);
    // A short text keeps the default third of the width.
    const auto short_one = gui::make_tutor_tooltip_with_pointer(L"ab", {400, 300}, {});
    EXPECT_EQ(short_one->wrap_width(), 0);
}

TEST_F(TutorTooltipTest, APointerTooltipFlipsAtTheLeftAndTopEdgesAndJumpsHomeWhenItStillCrosses)
{
    // "abcdef": text 60 x 10, frame 74 x 54; flipped vertically the top padding is 10 and the
    // bottom one 4, so the frame is 48 high.
    const int w = 74;
    const int h = 54;
    const struct {
        Point2i target;
        Point2i position;
        bool flipped_h;
        bool flipped_v;
    } cases[] = {
        {{400, 300}, {400 + 20 - w, 300 - h}, false, false},
        {{30, 300}, {30 - 20, 300 - h}, true, false}, // the left edge: extends right of the point
        {{400, 10}, {400 + 20 - w, 10}, false, true}, // the top edge: below the point
        {{30, 10}, {10, 10}, true, true},             // both
        {{10, 300}, {0, 0}, true, false},             // flipped, still left of 0
        {{790, 300}, {0, 0}, false, false},           // moved in to touch the right edge
        {{400, 610}, {0, 0}, false, false},           // moved in to touch the bottom edge
        {{400, 599}, {400 + 20 - w, 599 - h}, false, false},
    };
    for (const auto& c : cases) {
        const auto tooltip = gui::make_tutor_tooltip_with_pointer(L"abcdef", c.target, {});
        EXPECT_EQ(tooltip->position(), c.position) << c.target.x << "," << c.target.y;
        EXPECT_EQ(tooltip->dimensions(), ravel::math::Dimensions2i(w, c.flipped_v ? 48 : h));
        EXPECT_EQ(tooltip->is_flipped_horizontally(), c.flipped_h) << c.target.x << "," << c.target.y;
        EXPECT_EQ(tooltip->is_flipped_vertically(), c.flipped_v) << c.target.x << "," << c.target.y;
        // A flipped frame is laid out on its swapped paddings.
        EXPECT_EQ(tooltip->text_control().position(), Point2i(tooltip->padding_left(), tooltip->padding_top()));
    }
}

TEST_F(TutorTooltipTest, WithoutTheFontResourceTheTextIsDrawnInSansSerif14)
{
    Wren::ResourceManager::BaseRes* font = resources.mFontMap["menu/tutor/tooltip/font"];
    font->ReleaseLoaded();
    delete font;
    resources.mFontMap.erase("menu/tutor/tooltip/font");
    make_skin(R"(<tutor><tooltip><ok dimensions="40;20"/></tooltip></tutor>)");
    const auto tooltip = gui::make_tutor_tooltip(L"abc", {0, 0, 800, 600});
    const auto* fallback = dynamic_cast<const Wren::SysFont*>(tooltip->font());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->mFaceName, "SansSerif");
    EXPECT_EQ(fallback->mPointSize, 14);
    EXPECT_FALSE(fallback->mBold);
    EXPECT_FALSE(fallback->mItalic);
}

TEST_F(TutorTooltipTest, ClosingDisablesHidesAndDetachesAndRunsTheCallbackEachTime)
{
    const auto tooltip = gui::make_tutor_tooltip(L"abc", {0, 0, 800, 600});
    ravel::wren::Control parent;
    parent.add_control(tooltip.get());
    int closed = 0;
    tooltip->set_close_callback([&] { ++closed; });
    tooltip->close();
    EXPECT_FALSE(tooltip->is_enabled());
    EXPECT_FALSE(tooltip->is_visible());
    EXPECT_EQ(tooltip->parent(), nullptr);
    tooltip->close();
    EXPECT_EQ(closed, 2);
}

// The lesson screen's darkening over a 64 x 48 screen.
class TutorScreenTest : public guitest::GameScreens {
protected:
    void SetUp() override
    {
        GameScreens::SetUp();
        make_skin("");
        make_common_skin("");
        start_screens();
    }
    static int alpha_at(Wren::MemoryImage& image, int x, int y)
    {
        return image.GetBits()[y * image.GetWidth() + x] >> 24;
    }
    static std::unique_ptr<Wren::MemoryImage> region(int w, int h, std::uint32_t argb)
    {
        auto image = std::make_unique<Wren::MemoryImage>();
        image->Create(w, h);
        for (int i = 0; i < w * h; ++i)
            image->GetBits()[i] = argb;
        return image;
    }
};

TEST_F(TutorScreenTest, TheRegionCutsTheDarkeningByItsAlphaRoundedToNearest)
{
    gui::EmptyScreen screen(screens.get(), nullptr);
    Wren::MemoryImage& dark = screen.darkening();
    ASSERT_EQ(dark.GetWidth(), 64);
    ASSERT_EQ(dark.GetHeight(), 48);
    EXPECT_EQ(dark.GetBits()[0], 0x80000000u);
    EXPECT_EQ(screen.shade_alpha(), 0.0f);
    // floor((255 - A) x D / 255 + 0.5) with D = 128, then again over the result.
    const struct {
        std::uint32_t a;
        int first;
        int second;
    } cases[] = {{0, 128, 128}, {255, 0, 0}, {128, 64, 32}, {1, 127, 127}, {200, 28, 6}, {64, 96, 72}};
    int x = 0;
    for (const auto& c : cases) {
        const auto image = region(1, 1, (c.a << 24) | 0x00FFFFFFu);
        gui::cut_darkening(dark, *image, {x, 0});
        EXPECT_EQ(alpha_at(dark, x, 0), c.first) << "A = " << c.a;
        gui::cut_darkening(dark, *image, {x, 0});
        EXPECT_EQ(alpha_at(dark, x, 0), c.second) << "A = " << c.a;
        // The colour bits stay black.
        EXPECT_EQ(dark.GetBits()[x] & 0x00FFFFFFu, 0u);
        ++x;
    }
}

TEST_F(TutorScreenTest, ARegionAcrossTheScreenEdgeOnlyClearsThePartInside)
{
    gui::EmptyScreen screen(screens.get(), nullptr);
    Wren::MemoryImage& dark = screen.darkening();
    const auto opaque = region(10, 10, 0xFF000000u);
    gui::cut_darkening(dark, *opaque, {-5, -5});
    gui::cut_darkening(dark, *opaque, {60, 44});
    EXPECT_EQ(alpha_at(dark, 0, 0), 0);
    EXPECT_EQ(alpha_at(dark, 4, 4), 0);
    EXPECT_EQ(alpha_at(dark, 5, 5), 128);
    EXPECT_EQ(alpha_at(dark, 59, 43), 128);
    EXPECT_EQ(alpha_at(dark, 60, 44), 0);
    EXPECT_EQ(alpha_at(dark, 63, 47), 0);
    // A fully transparent region leaves the darkening as it was.
    const auto clear = region(64, 48, 0x00FFFFFFu);
    gui::cut_darkening(dark, *clear, {0, 0});
    EXPECT_EQ(alpha_at(dark, 5, 5), 128);
    EXPECT_EQ(alpha_at(dark, 0, 0), 0);
}

TEST_F(TutorScreenTest, AddedTooltipsSitOnTheScreenAndTheirRegionsAreCut)
{
    gui::EmptyScreen screen(screens.get(), nullptr);
    auto image = boost::shared_ptr<Wren::MemoryImage>(region(4, 4, 0xFF000000u).release());
    auto tooltip = gui::make_tutor_tooltip_with_pointer(L"ab", {30, 30}, {{8, 8}, image});
    screen.add_tooltip(tooltip);
    EXPECT_EQ(tooltip->parent(), &screen.control());
    EXPECT_EQ(alpha_at(screen.darkening(), 8, 8), 0);
    EXPECT_EQ(alpha_at(screen.darkening(), 12, 12), 128);
}

} // namespace
