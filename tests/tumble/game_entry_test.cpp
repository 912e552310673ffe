// The game's own Tumble entry of "mini_games.xml" builds and can be played to its end.
#include <gtest/gtest.h>

#include "support/test_paths.h"
#include "tumble/tumble_fixture.h"

using namespace tumbletest;

namespace {

// The path is built from the source tree, so the test reads the game's real data rather than an
// entry written by the fixture.
std::string game_file() { return testsupport::source_dir() + "/data/Data/Logic/Levels/mini_games.xml"; }

} // namespace

struct TumbleEntry : TumbleGame {
    // Finds a slide that makes a run, as the no-move test does, and makes it by dragging.
    bool slide_once()
    {
        // Scans the cells row by row. For each cell's kind it tries every other column of its row,
        // then every other row of its column, and drags at the first target where has_run reports
        // a run. The move chosen therefore depends only on the board, and so on the seed.
        const TumbleSettings& s = game->settings();
        for (int i = 0; i < s.rows; ++i)
            for (int j = 0; j < s.columns; ++j) {
                const int k = game->kind_at({j, i});
                for (int c = 0; c < s.columns; ++c)
                    if (c != j && game->has_run({c, i}, k, true)) {
                        drag(centre(j, i), centre(c, i));
                        return true;
                    }
                for (int r = 0; r < s.rows; ++r)
                    if (r != i && game->has_run({j, r}, k, false)) {
                        drag(centre(j, i), centre(j, r));
                        return true;
                    }
            }
        return false;
    }
};

TEST_F(TumbleEntry, TheGamesOwnEntryIsWonBySlidingRuns)
{
    ravel::wren::XmlAttributesFile file;
    ASSERT_TRUE(file.load(game_file()));
    // Pictures from the fixture's loader are 60 pixels square here instead of 10.
    cel = 60;
    start_with(std::make_shared<TumbleSettings>(
                   file, "tumble_lock", [this] { return pointer; }, [this] { ++events; }),
               11);
    const TumbleSettings& s = game->settings();
    EXPECT_EQ(s.rows, 7);
    EXPECT_GE(s.kinds.size(), 3u);
    int moves = 0, shuffles = 0;
    // Shuffles are not counted as moves, and the cap of 300 moves ends the loop if the game never
    // finishes.
    while (!game->is_finished() && moves < 300) {
        if (game->needs_shuffle()) {
            game->shuffle();
            ++shuffles;
            continue;
        }
        ASSERT_TRUE(slide_once());
        ++moves;
    }
    EXPECT_TRUE(game->is_finished()) << game->consumed() << " of " << s.elements_needed;
    EXPECT_GE(game->consumed(), s.elements_needed);
    EXPECT_GE(events, 1);
    EXPECT_LE(shuffles, moves);
}
