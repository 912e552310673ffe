/*
 * Tests CursorManager against a fake skin and a stored framework cursor, which the fixture
 * installs as core seams. When the manager is enabled, it loads pictures from data/gui/cursors and
 * draws the current one at the position minus its hot spot, with an optional debug cross. When it
 * is disabled, cursor requests go to the framework as framework kinds. Drawing is checked by
 * rendering onto a cleared 64 by 64 memory image and reading single pixels.
 */
#include "core/cursor_manager.h"

#include "core/session_env.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "logic/config.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using ravel::gloam::CursorManager;
using ravel::math::Point2i;
namespace core = ravel::gloam::core;

namespace {

// Drawing blends with the framework's rounding: channels may come out one lower.
bool near(std::uint32_t a, std::uint32_t b)
{
    // Compares all four 8-bit channels, alpha included, and allows a difference of up to 2 either
    // way.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > 2 || cb - ca > 2)
            return false;
    }
    return true;
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both seams are set before each test builds its manager and cleared afterwards. No seam
        // keeps pointing at this fixture's members once it is gone.
        core::set_framework_cursor(&framework);
        core::set_skin(&skin);
    }
    void TearDown() override
    {
        core::set_framework_cursor(nullptr);
        core::set_skin(nullptr);
    }

    // The colour of a pixel of a 64 x 64 screen after drawing the manager.
    std::uint32_t draw_and_read(CursorManager& m, int x, int y)
    {
        Wren::MemoryImage screen;
        screen.Create(64, 64);
        screen.Clear();
        {
            Wren::Graphics g(&screen);
            m.draw(g);
        }
        // Pixels are stored row by row, so pixel (x, y) is at index y * 64 + x.
        return screen.GetBits()[y * 64 + x];
    }

    coretest::FakeSkin skin;
    core::StoredFrameworkCursor framework;
};

TEST_F(CursorTest, HotSpotIsTheCentreOrTheSkinOffset)
{
    skin.images["data/gui/cursors/pointer"] = coretest::FakeSkin::picture(32, 31);
    skin.images["data/gui/cursors/magnify"] = coretest::FakeSkin::picture(8, 8);
    skin.attributes["menu/cursors/magnify/@offset"] = "2;3";
    skin.offsets["menu/cursors/magnify"] = Point2i{2, 3};
    CursorManager m;
    m.set_enabled(true);
    // Kind 0 uses the pointer picture. Without a skin offset the hot spot is half the size with
    // integer division: 32 / 2 = 16 and 31 / 2 = 15.
    EXPECT_EQ(m.kind(), 0);
    EXPECT_EQ(m.current_offset().x, 16);
    EXPECT_EQ(m.current_offset().y, 15);
    // Kind 5 uses the magnify picture and takes its hot spot from the skin offset (2, 3).
    m.set_cursor(5);
    EXPECT_EQ(m.current_offset().x, 2);
    EXPECT_EQ(m.current_offset().y, 3);
    // The manager has 14 cursor slots, kinds 0 to 13.
    EXPECT_EQ(m.cursors().size(), 14u);
    EXPECT_FALSE(skin.last_not_kept); // cursors stay in the skin's cache
}

TEST_F(CursorTest, DrawsAtThePositionMinusTheHotSpot)
{
    skin.images["data/gui/cursors/pointer"] = coretest::FakeSkin::picture(4, 4, 0xFFFF0000u);
    skin.images["data/gui/cursors/hand"] = coretest::FakeSkin::picture(4, 4, 0xFF0000FFu);
    CursorManager m;
    EXPECT_EQ(draw_and_read(m, 20, 20), 0u); // disabled: nothing
    m.set_enabled(true);
    m.set_position(Point2i{20, 30});
    EXPECT_TRUE(near(draw_and_read(m, 18, 28), 0xFFFF0000u)); // offset (2, 2)
    // With a hot spot of (2, 2), the 4 by 4 picture covers (18, 28) to (21, 31), so (22, 32) lies
    // just outside it.
    EXPECT_EQ(draw_and_read(m, 22, 32), 0u);

    // A widget's hand cursor wins over the kind in force.
    framework.kind = 1;
    EXPECT_TRUE(near(draw_and_read(m, 18, 28), 0xFF0000FFu));
    EXPECT_EQ(m.kind(), 0);
    framework.kind = 11; // "no cursor" has no entry: the kind in force stays
    EXPECT_TRUE(near(draw_and_read(m, 18, 28), 0xFFFF0000u));

    // A kind without a picture draws nothing but is in force.
    framework.kind = 0;
    // Kind 1 has no picture in the fake skin.
    m.set_cursor(1);
    EXPECT_EQ(m.kind(), 1);
    EXPECT_FALSE(m.current_image());
    EXPECT_EQ(draw_and_read(m, 18, 28), 0u);
}

TEST_F(CursorTest, DebugCrossIsDrawnOverThePosition)
{
    // Replaces the configuration source so that only debug/@cursor_pos answers, with "true". The
    // previous source is restored at the end.
    auto previous = ravel::gloam::logic::config::set_source([](const std::string& key) -> std::optional<std::string> {
        if (key == "debug/@cursor_pos")
            return std::string("true");
        return std::nullopt;
    });
    skin.images["data/gui/cursors/pointer"] = coretest::FakeSkin::picture(16, 16, 0xFFFFFFFFu);
    CursorManager m;
    m.set_enabled(true);
    m.set_position(Point2i{20, 20});
    // With its hot spot at (8, 8), the white picture covers (12, 12) to (27, 27). Points on the
    // row and column through the position therefore come out black from the cross, while (23, 23),
    // off both lines, stays white.
    EXPECT_EQ(draw_and_read(m, 25, 20) & 0xFFFFFFu, 0u);
    EXPECT_EQ(draw_and_read(m, 20, 15) & 0xFFFFFFu, 0u);
    EXPECT_TRUE(near(draw_and_read(m, 23, 23), 0xFFFFFFFFu));
    ravel::gloam::logic::config::set_source(previous);
}

TEST_F(CursorTest, SwitchedOffRequestsGoToTheFramework)
{
    skin.images["data/gui/cursors/pointer"] = coretest::FakeSkin::picture(4, 4);
    CursorManager m;
    struct Case {
        int kind;
        int framework;
    } cases[] = {{10, 0}, {-1, 11}, {1, 1}, {12, 2}, {11, 1}, {13, 1}, {0, 0}};
    for (const Case& c : cases) {
        framework.kind = 99;
        m.set_cursor(c.kind);
        EXPECT_EQ(framework.kind, c.framework) << c.kind;
        EXPECT_EQ(m.kind(), -1);
    }
    m.set_cursor(14);
    EXPECT_EQ(framework.kind, 0);

    m.set_enabled(true);
    m.set_cursor(5);
    // Switching off drops the picture but keeps kind 5. Requests made while off still go to the
    // framework only.
    m.set_enabled(false);
    EXPECT_FALSE(m.current_image());
    m.set_cursor(10);
    EXPECT_EQ(framework.kind, 0);
    EXPECT_EQ(m.kind(), 5); // the kind stays while off
}

TEST_F(CursorTest, SwitchingOnTwiceLoadsOnce)
{
    CursorManager m;
    m.set_enabled(true);
    m.set_enabled(true);
    // A second enable while already on does not reload. An enable after a disable loads again.
    EXPECT_EQ(skin.requests["data/gui/cursors/pointer"], 1);
    m.set_enabled(false);
    m.set_enabled(true);
    EXPECT_EQ(skin.requests["data/gui/cursors/pointer"], 2);
}

TEST(CursorKindTest, FrameworkKindsMapToCursorKinds)
{
    struct Case {
        int framework;
        int kind;
    } cases[] = {{1, 11}, {2, 12}, {11, -1}, {0, 0}, {3, 0}, {-5, 0}};
    // The reverse mapping takes 1 to 11, 2 to 12 and 11 to -1. The other values tested all map to
    // 0.
    for (const Case& c : cases)
        EXPECT_EQ(ravel::gloam::cursor_kind_for_drag_state(c.framework), c.kind) << c.framework;
    // cursor_name answers empty for -1 and for 14.
    EXPECT_EQ(CursorManager::cursor_name(-1), "");
    EXPECT_EQ(CursorManager::cursor_name(12), "dragging");
    EXPECT_EQ(CursorManager::cursor_name(13), "open_lid");
    EXPECT_EQ(CursorManager::cursor_name(14), "");
    EXPECT_EQ(CursorManager::cursor_name(9), "ghost_inside");
}

} // namespace
