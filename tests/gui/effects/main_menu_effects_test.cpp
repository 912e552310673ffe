// The main menu's decorations: the title's letter runs, stars and gusts, the lamps, the owl and the
// spider, over skins and pictures made by the test.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/session_test_support.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "gui/effects/main_menu_effects.h"
#include "gui/effects/title_stars.h"
#include "gui/support/screens_fixture.h"
#include "wren/animation_spot.h"

namespace {

using namespace ravel::gloam::gui;
using coretest::FakeSkin;

const std::string kFx = "data\\Gui\\Effects\\MainMenu\\";

// A transparent mask with opaque columns [from, to) whose first opaque row is `row`.
void paint_columns(Wren::MemoryImage& mask, int from, int to, int row)
{
    std::uint32_t* bits = mask.GetBits();
    for (int x = from; x < to; ++x)
        for (int y = row; y < mask.mHeight; ++y)
            bits[y * mask.mWidth + x] = 0xFFFFFFFFu;
}

ravel::gloam::core::ImagePtr blank(int w, int h) { return FakeSkin::picture(w, h, 0u); }

class EffectsTest : public guitest::GameScreens {
protected:
    void SetUp() override
    {
        GameScreens::SetUp();
        ravel::gloam::core::set_skin(&pictures);
        Fair::top_shape().clear();
        // A top shape of four columns, heights 2, 4, 4, 2.
        auto top = blank(4, 6);
        paint_columns(*top, 0, 1, 4);
        paint_columns(*top, 1, 3, 2);
        paint_columns(*top, 3, 4, 4);
        pictures.images[kFx + "title_fair_top_shape"] = top;
        pictures.images[kFx + "title_star"] = FakeSkin::picture(4, 8, 0xFF102030u); // two 4 x 4 frames
        pictures.images[kFx + "lamp_lighting"] = FakeSkin::picture(20, 40, 0xFF806040u);
        pictures.images[kFx + "owl_eyes"] = FakeSkin::picture(10, 30, 0xFFFFFF00u);
        for (const char* name : {"spider_normal", "spider_up", "spider_down"})
            pictures.images[kFx + name] = FakeSkin::picture(50, 50);
        pictures.images[kFx + "spider_web"] = FakeSkin::picture(4, 200);
        make_skins();
    }
    // The skins of the effects with the current star rate and lamps.
    void make_skins()
    {
        make_common_skin("<main><effects><title>\n"
                         "<wind speed_x=\"0.5;0.5\" time=\"1;1\" impulse_abs=\"30;30\" width=\"0.5;0.5\" "
                         "dtime=\"100;100\"/>\n"
                         "<fair stars_per_sec_per_pixel=\"" +
                         stars_rate +
                         "\"/>\n<star animation_rows=\"2\" animation_time=\"100\"/>\n"
                         "</title></effects></main>\n");
        make_skin(
            "<main><effects>\n"
            "<water position=\"0;40\" animation_rows=\"1\" animation_time=\"1\"/>\n"
            "<fog position=\"0;30\" animation_rows=\"1\" animation_time=\"1\" additive_draw_mode=\"true\"/>\n"
            "<owl position=\"30;30\" animation_rows=\"3\" animation_time=\"0.3\" animation_interval=\"0.5;0.5\"/>\n"
            "<spider><spider position=\"100;300\" speed=\"40\" animation_interval=\"50;50\" "
            "animation_dt=\"0.1\"/><spider_web position=\"120;100\"/></spider>\n"
            "<lamps><animation rows=\"2\" time=\"0.5\"/>" +
            lamps + "</lamps>\n</effects></main>\n");
    }
    void TearDown() override
    {
        ravel::gloam::core::set_skin(nullptr);
        Fair::top_shape().clear();
        GameScreens::TearDown();
    }
    // A letters mask of the screen's width with the given opaque column ranges at row 10.
    void letters(std::initializer_list<std::pair<int, int>> runs, const std::string& suffix = "")
    {
        auto mask = blank(64, 30);
        for (auto [from, to] : runs)
            paint_columns(*mask, from, to, 10);
        pictures.images[kFx + "title_letters_shape" + suffix] = mask;
    }

    // Effects over one fair of columns 10..49 that makes ten stars per pixel and second.
    std::unique_ptr<MainMenuEffects> starry()
    {
        stars_rate = "10";
        make_skins();
        letters({{10, 50}});
        return std::make_unique<MainMenuEffects>();
    }

    FakeSkin pictures;
    std::string stars_rate = "0";
    std::string lamps = "<lamp0 position=\"10;10\" scale=\"1\"/>";
};

TEST_F(EffectsTest, EachRunOfOpaqueColumnsIsAFairAndFurtherMasksAddTheirs)
{
    // Three blocks and a one-column sliver in the first mask, one block in the next one.
    letters({{2, 10}, {12, 20}, {30, 31}, {40, 63}});
    letters({{5, 9}}, "1");
    MainMenuEffects effects;
    const auto& fairs = effects.title().fairs();
    ASSERT_EQ(fairs.size(), 4u);
    EXPECT_FLOAT_EQ(fairs[0]->bounds().left, 2.0f);
    EXPECT_FLOAT_EQ(fairs[0]->bounds().right, 9.0f);
    EXPECT_FLOAT_EQ(fairs[2]->bounds().left, 40.0f);
    EXPECT_FLOAT_EQ(fairs[2]->bounds().right, 62.0f);
    EXPECT_FLOAT_EQ(fairs[3]->bounds().left, 5.0f);
    // Bottom is the edge (row 10); the top lies above it by the stretched profile's height.
    EXPECT_FLOAT_EQ(fairs[0]->bottom(), 10.0f);
    EXPECT_LT(fairs[0]->top(), 10.0f);
    EXPECT_EQ(Fair::top_shape(), (std::vector<float>{2, 4, 4, 2}));
}

TEST_F(EffectsTest, AMaskThatRunsToTheRightEdgeEndsItsLastRunThere)
{
    auto mask = blank(10, 4);
    paint_columns(*mask, 6, 10, 1);
    const auto runs = letter_runs(*mask);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 4u);
    EXPECT_FLOAT_EQ(runs[0].back().x, 9.0f);
    EXPECT_FLOAT_EQ(runs[0].back().y, 1.0f);
}

TEST_F(EffectsTest, PointsAndHeightsInterpolateAcrossTheFair)
{
    Fair::top_shape() = {0, 10, 0};
    Fair fair({{0, 20}, {10, 10}, {20, 20}}, nullptr, nullptr);
    EXPECT_FLOAT_EQ(fair.point_at(0.25f).y, 15.0f);
    EXPECT_FLOAT_EQ(fair.point_at(1.0f).y, 20.0f);
    // The profile is stretched over the width: peak 10 x (20 / 3 samples).
    EXPECT_FLOAT_EQ(fair.top_height(0.5f), 10.0f * 20.0f / 3.0f);
    EXPECT_FLOAT_EQ(fair.top_height(0.25f), 5.0f * 20.0f / 3.0f);
    EXPECT_FLOAT_EQ(fair.bottom(), 20.0f);
    EXPECT_FLOAT_EQ(fair.top(), 10.0f - 10.0f * 20.0f / 3.0f);
}

TEST_F(EffectsTest, StarsCarryTheirFractionSoFourTenthsAFrameMakeOneEveryThirdFrameAtLeast)
{
    // One fair 39 pixels wide; 0.4 stars per 10 ms frame.
    stars_rate = std::to_string(0.4 / (39.0 * 0.01));
    make_skins();
    letters({{10, 50}});
    MainMenuEffects effects;
    Title& title = effects.title();
    ASSERT_EQ(title.fairs().size(), 1u);
    std::size_t before = 0;
    int since_last = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        effects.update(0.01f, {0, 0}, true);
        const std::size_t now = title.star_count();
        since_last = now > before ? 0 : since_last + 1;
        EXPECT_LT(since_last, 3) << "frame " << frame;
        before = now;
    }
    EXPECT_GE(before, 11u);
    EXPECT_LE(before, 12u);
    // Every star starts on the top edge and rises.
    for (const auto& star : title.fairs()[0]->stars()) {
        EXPECT_LT(star->velocity().y, 0.0f);
        EXPECT_GE(star->center().x, 10.0f);
        EXPECT_LE(star->center().x, 49.0f);
    }
}

TEST_F(EffectsTest, WithoutAccelerationNoStarsAreMadeOrDrawnWhileTheRestAnimates)
{
    auto made = starry();
    MainMenuEffects& effects = *made;
    for (int frame = 0; frame < 60; ++frame)
        effects.update(0.01f, {0, 0}, false);
    EXPECT_EQ(effects.title().star_count(), 0u);
    EXPECT_FALSE(effects.title().enabled());
    EXPECT_FALSE(effects.title().common_wind().blowing());
    EXPECT_TRUE(effects.owl().is_playing()); // blinked at 0.5 s
    effects.update(0.01f, {0, 0}, true);
    EXPECT_GT(effects.title().star_count(), 0u);
}

TEST_F(EffectsTest, AProfileOfFewerThanTwoSamplesMakesNoStars)
{
    stars_rate = "10";
    make_skins();
    auto top = blank(1, 6);
    paint_columns(*top, 0, 1, 2);
    pictures.images[kFx + "title_fair_top_shape"] = top;
    letters({{10, 50}});
    MainMenuEffects effects;
    ASSERT_EQ(Fair::top_shape().size(), 1u);
    for (int frame = 0; frame < 10; ++frame)
        effects.update(0.01f, {0, 0}, true);
    EXPECT_EQ(effects.title().star_count(), 0u);
    Wren::MemoryImage target;
    target.Create(64, 48);
    Wren::Graphics g(&target);
    effects.draw(g);
}

TEST_F(EffectsTest, MouseGustsLiveOnlyWhileTheyTouchAFairAndCarryImpulse)
{
    auto made = starry();
    MainMenuEffects& effects = *made;
    Title& title = effects.title();
    effects.update(0.01f, {5, 5}, true); // the first position
    // Along the letters: a gust that pushes the stars to the right.
    effects.update(0.01f, {60, 8}, true);
    ASSERT_EQ(title.mouse_winds().size(), 1u);
    EXPECT_GT(title.mouse_winds().front()->impulse(), 0.0f);
    // It sweeps in two steps, then leaves.
    effects.update(0.01f, {60, 8}, true);
    effects.update(0.01f, {60, 8}, true);
    EXPECT_TRUE(title.mouse_winds().empty());

    // Straight down: a gust without impulse, gone at its first update.
    effects.update(0.01f, {60, 40}, true);
    EXPECT_TRUE(title.mouse_winds().empty());
    // Far below the letters: no gust at all.
    effects.update(0.01f, {60, 300}, true);
    effects.update(0.01f, {5, 300}, true);
    EXPECT_TRUE(title.mouse_winds().empty());
}

TEST_F(EffectsTest, AGustAcceleratesTheStarsItSweepsOver)
{
    auto made = starry();
    MainMenuEffects& effects = *made;
    Title& title = effects.title();
    effects.update(0.01f, {0, 5}, true);
    effects.update(0.01f, {0, 5}, true); // stars exist, no gust yet
    ASSERT_GT(title.star_count(), 0u);
    effects.update(0.01f, {63, 5}, true); // the gust is made and half sweeps
    effects.update(0.01f, {63, 5}, true); // now across the whole fair
    bool pushed = false;
    for (const auto& star : title.fairs()[0]->stars())
        pushed = pushed || star->acceleration().x >= 200.0f;
    EXPECT_TRUE(pushed);
}

TEST_F(EffectsTest, LampsAreCountedUntilTheFirstMissingNode)
{
    lamps = "<lamp0 position=\"10;10\" scale=\"1\"/><lamp1 position=\"40;20\" scale=\"0.5\"/>"
            "<lamp3 position=\"5;5\" scale=\"1\"/>";
    make_skins();
    letters({});
    MainMenuEffects effects;
    EXPECT_EQ(effects.lamp_count(), 2u);
}

TEST_F(EffectsTest, TheSpiderClimbsFromTheCursorAndRestsWhenItIsFar)
{
    letters({});
    MainMenuEffects effects;
    effects.update(0.01f, {0, 0}, false);
    EXPECT_EQ(effects.spider_state(), 0);
    // The cursor on the spider's upper half, at its home: it climbs.
    effects.update(0.01f, {110, 305}, false);
    EXPECT_EQ(effects.spider_state(), 1);
    effects.update(0.5f, {110, 305}, false);
    // Far away: it rests.
    effects.update(0.01f, {500, 500}, false);
    EXPECT_EQ(effects.spider_state(), 0);
}

TEST_F(EffectsTest, TheOwlDoesNotBlinkBeforeItsFirstTime)
{
    letters({});
    MainMenuEffects effects;
    effects.update(0.4f, {0, 0}, false);
    EXPECT_FALSE(effects.owl().is_playing());
    effects.update(0.2f, {0, 0}, false);
    EXPECT_TRUE(effects.owl().is_playing());
}

TEST_F(EffectsTest, TheTriangleBatchDrawsEachSpotsFrameWhereTheSpotWouldDrawIt)
{
    Wren::InitTriangleSpanTable();
    // A two-frame strip: frame 0 red, frame 1 green; two spots on frame 0 and 1.
    auto strip = FakeSkin::picture(4, 8, 0xFFFF0000u);
    for (int i = 16; i < 32; ++i)
        strip->GetBits()[i] = 0xFF00FF00u;
    strip->mCelRows = 2;
    ravel::wren::AnimationSpot a, b;
    for (auto* spot : {&a, &b}) {
        spot->set_image(strip.get());
        spot->set_duration(0.2f);
        spot->play();
    }
    a.set_position({3, 2});
    b.set_position({12, 6});
    b.update(0.15f);
    ASSERT_EQ(b.current_frame(), 1);

    auto draw = [&](bool batch) {
        auto target = FakeSkin::picture(20, 16, 0xFF000000u);
        Wren::Graphics g(target.get());
        g.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
        if (batch) {
            TrianglesDrawer drawer;
            drawer.add_item(&a);
            drawer.add_item(&b);
            drawer.draw(g);
        } else {
            a.draw(g);
            b.draw(g);
        }
        return target;
    };
    const auto batch = draw(true);
    const auto single = draw(false);
    auto at = [](const ravel::gloam::core::ImagePtr& image, int x, int y) { return image->GetBits()[y * 20 + x]; };
    EXPECT_EQ(at(batch, 4, 3) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(at(batch, 13, 7) & 0x00FFFFFFu, 0x0000FF00u);
    EXPECT_EQ(at(batch, 0, 0) & 0x00FFFFFFu, 0u);
    for (auto [x, y] : {std::pair{4, 3}, {5, 4}, {13, 7}, {14, 8}, {1, 1}, {18, 14}})
        EXPECT_EQ(at(batch, x, y), at(single, x, y)) << x << ", " << y;
}

} // namespace
