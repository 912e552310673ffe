// The game's own gears entry of "mini_games.xml" builds and is won along the way its comment gives.
#include <gtest/gtest.h>

#include "gears/gears_fixture.h"
#include "support/test_paths.h"

using namespace gearstest;

TEST_F(GearsGame, TheGamesOwnEntryIsWonAndTheFinishGearTurns)
{
    const std::string dir = "Data/Gui/MiniGames/gears";
    pictures = {{dir + "/axis", solid(12, 12, 0xFF404040u)}, {dir + "/axis_busy", solid(12, 12, 0xFF808080u)}};
    start_with(std::make_shared<GearsSettings>(
        testsupport::source_dir() + "/data/Data/Logic/Levels/mini_games.xml", "gears_clock", [this] { return pointer; },
        [this] { ++events; }));
    const auto& points = game->settings().points;
    ASSERT_GE(points.size(), 5u);
    // The medium gear on point 1, the large on point 2, the small on point 3.
    const int way[][2] = {{1, 1}, {2, 2}, {0, 3}};
    for (const auto& [type, point] : way) {
        const GearPtr gear = drop_free_gear_at(points[static_cast<std::size_t>(point)], type);
        ASSERT_TRUE(gear);
        EXPECT_EQ(gear->state, Gear::attaching) << "type " << type << " on point " << point;
        run(3.0f);
    }
    EXPECT_TRUE(game->is_finished());
    EXPECT_EQ(events, 3);
    const GearPtr finish = game->gears()[1];
    ASSERT_TRUE(game->is_driven(*finish));
    const float before = finish->rotation;
    run(1.0f);
    EXPECT_NE(finish->rotation, before);
}
