// The puzzle of the game's data on the mini-game screen: the frame the screen draws round the
// whole screen covers the table's edge, so every loose piece must start inside the frame's clear
// middle, where the player sees all of it and can take it.
#include <gtest/gtest.h>

#include <string>

#include "framework/graphics/memory_image.h"
#include "gui/screens/game_screens_fixture.h"
#include "puzzle/puzzle.h"
#include "puzzle/puzzle_settings.h"
#include "wren/mini_game_random.h"
#include "wren/skin.h"
#include "wren/xml_attributes_file.h"

namespace {

using dialogtest::GameScreensTest;

using PuzzleTableTest = GameScreensTest;

TEST_F(PuzzleTableTest, EveryLoosePieceOfTheDataStartsWhollyInsideTheScreensFrame)
{
    ravel::wren::XmlAttributesFile file;
    ASSERT_TRUE(file.load("Data/Logic/Levels/mini_games.xml"));
    // The frame the mini-game screen draws over the game, as large as the screen.
    const auto frame = ravel::wren::skin()->image_by_path("data/gui/backgrounds/dyn_obj_frame", true);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->GetWidth(), 800);
    ASSERT_EQ(frame->GetHeight(), 600);
    const auto covered = [&](int x, int y) {
        return x < 0 || y < 0 || x >= 800 || y >= 600 || (frame->GetBits()[y * 800 + x] >> 24) != 0;
    };

    int loose = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        ravel::wren::mini_game_random().seed(seed);
        ravel::puzzle::Puzzle puzzle;
        puzzle.create(std::make_shared<ravel::puzzle::PuzzleSettings>(
            file, "puzzle_portrait", [] { return ravel::math::Point2i(); }, [] {}));
        for (const auto& piece : puzzle.pieces()) {
            if (piece->is_placing())
                continue;
            ++loose;
            Wren::MemoryImage& image = piece->image();
            const ravel::math::Point2i at = piece->position();
            int hidden = 0;
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    if ((image.GetBits()[y * image.GetWidth() + x] >> 24) != 0 && covered(at.x + x, at.y + y))
                        ++hidden;
            EXPECT_EQ(hidden, 0) << "seed " << seed << ": the piece at " << at.x << ";" << at.y << " ("
                                 << image.GetWidth() << " x " << image.GetHeight() << ")";
        }
    }
    EXPECT_GT(loose, 0);
}

} // namespace
