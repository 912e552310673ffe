// The lighting of a dark level, compared pixel by pixel on a memory screen in both renderings: the
// software cut-out's threshold, lights cut at the screen's edge, the torch that follows the pointer
// only while the game runs, and the tutor's light points.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/support/desktop_fixture.h"
#include "framework/graphics/graphics.h"
#include "gui/app/data_folder.h"
#include "gui/view/lighting.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/renderers/pixel_fixture.h"
#include "gui/support/view_fixture.h"

namespace {

using namespace desktop_test;
using ravel::math::Point2i;

std::uint32_t pixel(Wren::MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * image.GetWidth() + x];
}

// White under the darkening: a quarter of white, whichever way the blend rounds (63 or 64).
bool dark(std::uint32_t p)
{
    const std::uint32_t c = p & 0xFF;
    return (p >> 24) == 0xFF && (c == 0x3F || c == 0x40) && ((p >> 8) & 0xFF) == c && ((p >> 16) & 0xFF) == c;
}

TEST(TorchToAlpha, PixelsBelowTheThresholdKeepTheDarkeningAndTheLightIsCutAtTheEdge)
{
    // A 4 x 4 light: its left half has brightness 29, its right half 30 ((r + g + b) / 3).
    auto light = pixels::filled(4, 4, 0xFF1D1D1Du);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            light->GetBits()[y * 4 + x] = 0xFF1E1E1Eu;
    const struct {
        Point2i at;
        // Target pixels (x, y) cut to alpha 0; every other pixel keeps alpha 0x80.
        std::vector<Point2i> cut;
    } cases[] = {
        {{3, 3}, {{5, 3}, {6, 3}, {5, 4}, {6, 4}, {5, 5}, {6, 5}, {5, 6}, {6, 6}}},
        // Over the top-left corner: only the light's lower-right quarter lies on the target, at (0, 0).
        {{-2, -2}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // Over the right edge: the light's bright columns fall outside.
        {{6, 0}, {}},
        {{-10, 2}, {}},
    };
    for (const auto& c : cases) {
        auto target = pixels::filled(8, 8, 0x80102030u);
        gui::apply_torch_to_alpha(*target, *light, c.at, 30);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool cut = std::find(c.cut.begin(), c.cut.end(), Point2i{x, y}) != c.cut.end();
                EXPECT_EQ(pixel(*target, x, y), cut ? 0x00102030u : 0x80102030u)
                    << "light at " << c.at.x << ", " << c.at.y << "; pixel " << x << ", " << y;
            }
        }
    }
}

class LightingTest : public ::testing::Test, public DesktopFixture {
protected:
    void SetUp() override
    {
        pictures_by_path.by_path["data//Gui//Images//darkening_software"] = pixels::filled(800, 600, 0xC0000000u);
        pictures_by_path.by_path["dark"] = pixels::filled(800, 600, 0xFF404040u);
        pictures_by_path.by_path[ravel::gloam::data_path("gui//images//LightSource")] =
            pixels::filled(100, 100, 0xFFFFFFFFu);
    }
    void TearDown() override { ravel::wren::user_config().set<bool>("screen/@acceleration_3d", false); }

    gui::Lighting& start(bool accelerated)
    {
        ravel::wren::user_config().set<bool>("screen/@acceleration_3d", accelerated);
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
        d.prepare_game();
        d.lighting().set_darkening_image("dark");
        return d.lighting();
    }
    // The lighting drawn over a white screen.
    Wren::MemoryImage& draw(gui::Lighting& lighting)
    {
        screen = pixels::filled(800, 600, 0xFFFFFFFFu);
        Wren::Graphics g(screen.get());
        lighting.draw(g);
        return *screen;
    }

    view_test::PathPictures pictures_by_path;
    boost::shared_ptr<Wren::MemoryImage> screen;
};

TEST_F(LightingTest, TheTorchLightsAroundThePointerCutAtTheEdgeInBothRenderingsAndNotWhilePaused)
{
    // Software: the translucent black darkening (alpha 0xC0) is cut away under the light.
    // 3-D: the dark grey picture multiplies the scene; the light adds white into it.
    for (const bool accelerated : {false, true}) {
        const struct {
            bool accelerated;
        } c{accelerated};
        gui::Lighting& lighting = start(c.accelerated);
        EXPECT_EQ(lighting.mode(), c.accelerated ? 0 : 1);
        desktop->game().carried().add("torch");
        // The pointer at (10, 20): the light's cel (100 x 100) from (-40, -30), cut at the edge.
        mouse_at(10, 20);
        Wren::MemoryImage& lit = draw(lighting);
        EXPECT_EQ(pixel(lit, 0, 0), 0xFFFFFFFFu) << "accelerated " << c.accelerated;
        EXPECT_EQ(pixel(lit, 59, 69), 0xFFFFFFFFu);
        EXPECT_TRUE(dark(pixel(lit, 60, 20))) << "cut, not moved in: the light ends at x = 60";
        EXPECT_TRUE(dark(pixel(lit, 10, 70)));
        EXPECT_TRUE(dark(pixel(lit, 400, 300)));
        // Paused, the torch is inert: the whole scene is dark.
        desktop->pause();
        Wren::MemoryImage& paused = draw(lighting);
        EXPECT_TRUE(dark(pixel(paused, 0, 0)));
        EXPECT_TRUE(dark(pixel(paused, 30, 30)));
        desktop->resume();
        EXPECT_EQ(pixel(draw(lighting), 30, 30), 0xFFFFFFFFu);
    }
}

TEST_F(LightingTest, LightPointsAreAddedAndRemovedAndNoDarkeningDrawsNothing)
{
    gui::Lighting& lighting = start(false);
    lighting.add_light_point({400, 300});
    EXPECT_EQ(pixel(draw(lighting), 400, 300), 0xFFFFFFFFu);
    EXPECT_TRUE(dark(pixel(draw(lighting), 349, 300)));
    lighting.remove_light_point({1, 1}); // not there: nothing changes
    EXPECT_EQ(pixel(draw(lighting), 400, 300), 0xFFFFFFFFu);
    lighting.remove_light_point({400, 300});
    EXPECT_TRUE(dark(pixel(draw(lighting), 400, 300)));

    // The setting switched while the level runs: the next draw multiplies instead.
    ravel::wren::user_config().set<bool>("screen/@acceleration_3d", true);
    EXPECT_TRUE(dark(pixel(draw(lighting), 400, 300)));
    EXPECT_EQ(lighting.mode(), 0);

    lighting.set_darkening_image("missing");
    EXPECT_EQ(lighting.lit_image(), nullptr);
    EXPECT_EQ(pixel(draw(lighting), 400, 300), 0xFFFFFFFFu);
}

TEST_F(LightingTest, ATutorTooltipLightsItsTargetUntilClosedAndTakesOnlyItsOwnPointOut)
{
    gui::Lighting& lighting = start(false);
    const auto first = gui::make_tutor_tooltip_with_light(L"here", *desktop, {400, 300}, {});
    EXPECT_EQ(pixel(draw(lighting), 400, 300), 0xFFFFFFFFu);
    const auto second = gui::make_tutor_tooltip_with_light(L"here too", *desktop, {400, 300}, {});
    // Closed twice (its OK button, then the lesson's close): the second tooltip's equal point stays.
    first->close();
    first->close();
    EXPECT_EQ(pixel(draw(lighting), 400, 300), 0xFFFFFFFFu);
    second->close();
    EXPECT_TRUE(dark(pixel(draw(lighting), 400, 300)));
}

} // namespace
