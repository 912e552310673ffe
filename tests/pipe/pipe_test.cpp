/*
 * Tests for the pipe mini game. The PipeGame fixture writes cell pictures into a scratch directory
 * and builds PipeSettings from a board XML fragment plus a kinds block, wiring a mouse-position
 * callback and an event counter. line_game assembles a one-row, three-column board on which a pair
 * of end cells must be joined through a turnable piece in the middle. The tests cover the
 * direction helpers, how settings are read and rejected, queued turning, the win check and the
 * cursor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "pipe/pipe_connection.h"
#include "support/fuzz_seeds.h"
#include "support/mini_game_fixture.h"
#include "wren/mini_game_random.h"

namespace {

using ravel::pipe::PipeConnection;
using ravel::pipe::PipeElement;
using ravel::pipe::PipeSettings;

// The shared kinds: "end" opens to the right, "straight" joins up and down, "cross" has no end.
const char* kKinds = R"(<pipe><elements size="40;40" time_up="0.1" time_down="0.1" time_activation="0.5">
  <element0 id="end" connection0="R"/>
  <element1 id="straight" rows_in_animations="2" animation_time="0.2" connection0="UD"/>
  <element2 id="fixed_straight" connection0="LR"/>
</elements></pipe>)";

// mouse is what the settings' position callback returns. events counts calls of the event
// callback, which a press that starts a turn triggers once.
struct PipeGame : testsupport::MiniGameFixture {
    ravel::math::Point2i mouse{0, 0};
    int events = 0;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        // Fixed kinds get only a "down" picture. The turnable straight piece gets four frames of
        // 40x80, two 40-pixel rows each as rows_in_animations="2" requires, plus down, up and
        // activation pictures.
        for (const char* stem : {"end", "fixed_straight"})
            testsupport::write_png(dir.file(std::string("cells/") + stem + "_down.png"), 40, 40, 0xFF0000FFu);
        for (int k = 0; k < 4; ++k)
            testsupport::write_png(dir.file("cells/straight_" + std::to_string(k) + ".png"), 40, 80, 0xFF00FF00u);
        testsupport::write_png(dir.file("cells/straight_down.png"), 40, 40, 0xFF00FF00u);
        testsupport::write_png(dir.file("cells/straight_up.png"), 48, 48, 0xFF00FF00u);
        testsupport::write_png(dir.file("cells/straight_activation.png"), 40, 40, 0x80FFFFFFu);
    }

    // A board "b" of the given cells and connect pairs over the shared kinds.
    std::shared_ptr<PipeSettings> settings(const std::string& board, const std::string& kinds = kKinds)
    {
        // The board string supplies its own attributes and closes the board tag with ">". The fuzz
        // seed keeps the XML without the scratch cells directory, which only the file actually
        // read contains.
        testsupport::keep_fuzz_seed("mini_game_settings", "pipe_board.xml",
                                    "<mini_games><b><board pos=\"100;50\" " + board + "</board></b>" + kinds +
                                        "</mini_games>");
        const ravel::wren::XmlAttributesFile file =
            mini_games("<b><board pos=\"100;50\" cells_images_dir=\"" + dir.file("cells") + "\" " + board +
                       "</board></b>" + kinds);
        // The callbacks capture this, so the settings must not outlive the fixture.
        return std::make_shared<PipeSettings>(
            file, "b", [this] { return mouse; }, [this] { ++events; });
    }

    // End (facing right), a turnable straight piece, end turned to face left.
    std::unique_ptr<PipeConnection> line_game(const char* last_kind = "end")
    {
        auto game = std::make_unique<PipeConnection>();
        // The board sits at (100, 50). Cell 0 is an end at situation 0, which opens right. The
        // middle straight piece has no situation given, so its start comes from the seeded
        // mini_game_random. The last cell is at situation 2, two quarter turns on, which faces
        // left. The one connect pair joins the two outer cells.
        game->create(settings(std::string("rows_cols=\"1;3\">") +
                              "<cell_0_0 element_id=\"end\" situation=\"0\"/><cell_0_1 element_id=\"straight\"/>"
                              "<cell_0_2 element_id=\"" +
                              last_kind + "\" situation=\"2\"/><need_connect0 cell0=\"0;0\" cell1=\"0;2\"/>"));
        return game;
    }

    // Presses over the middle cell.
    void press(PipeConnection& game, bool left)
    {
        // x = 100 + 40 + 5 = 145 falls in column 1 (140 to 179), and y = 55 falls in row 0.
        mouse = {100 + 40 + 5, 50 + 5};
        left ? game.on_left_press() : game.on_right_press();
    }

    // Steps until the element rests; returns every situation it showed on the way.
    std::vector<int> run_until_idle(PipeConnection& game, const PipeElement& element)
    {
        // Starts from the current situation and records each change while stepping 0.05 s at a
        // time, with a cap of 200 steps (10 s).
        std::vector<int> seen{element.situation()};
        for (int i = 0; i < 200 && element.state() != PipeElement::idle; ++i) {
            game.update(0.05f);
            if (seen.back() != element.situation())
                seen.push_back(element.situation());
        }
        return seen;
    }
};

TEST(PipeDirections, TurnIsATrueModulusAndStepsFollowTheScreen)
{
    using namespace ravel::pipe;
    // turn_direction wraps into 0 to 3 even for negative sums: 0 - 1 gives 3, 1 - 6 = -5 gives 3,
    // and 3 + 5 = 8 gives 0. A step up lowers y, as on screen.
    EXPECT_EQ(turn_direction(0, -1), 3);
    EXPECT_EQ(turn_direction(1, -6), 3);
    EXPECT_EQ(turn_direction(3, 5), 0);
    EXPECT_EQ(opposite(left), right);
    EXPECT_EQ(step({2, 2}, up), ravel::math::Point2i(2, 1));
    EXPECT_EQ(step({2, 2}, left), ravel::math::Point2i(1, 2));
    EXPECT_EQ(direction_from_letter('L'), left);
    EXPECT_EQ(direction_from_letter('x'), -1);
}

TEST_F(PipeGame, SettingsReadListsUntilTheFirstGapAndLaterKindsWin)
{
    // need_connect1 has no cell1, so the list stops there and need_connect2 is never read. "twin"
    // is declared twice and the later declaration, kind 2, wins. The unknown "nobody" falls back
    // to kind 0 and keeps its situation of -3. cell takes the column first.
    auto s =
        settings("rows_cols=\"2;1\"><need_connect0 cell0=\"0;0\" cell1=\"1;0\"/><need_connect1 cell0=\"1;0\"/>"
                 "<need_connect2 cell0=\"0;0\" cell1=\"1;0\"/>"
                 "<cell_0_0 element_id=\"twin\" situation=\"2\"/><cell_1_0 element_id=\"nobody\" situation=\"-3\"/>",
                 "<pipe><elements size=\"40;30\"><element0 id=\"twin\" connection0=\"UD\" connection1=\"D\"/>"
                 "<element1 id=\"other\"/><element2 id=\"twin\" connection0=\"L\" connection2=\"R\"/>"
                 "</elements></pipe>");
    EXPECT_EQ(s->board_x, 100);
    EXPECT_EQ(s->rows, 2);
    EXPECT_EQ(s->columns, 1);
    EXPECT_EQ(s->cell_height, 30);
    ASSERT_EQ(s->connect_pairs.size(), 1u);
    EXPECT_EQ(s->connect_pairs[0].end_row, 1);
    ASSERT_EQ(s->kinds.size(), 3u);
    ASSERT_EQ(s->kinds[0].passages.size(), 1u);
    // Two letters make a passage and one letter makes an end opening: U is 0, D is 2, and kind 2's
    // "L" is 3. Its connection2 is skipped because connection1 is missing.
    EXPECT_EQ(s->kinds[0].passages[0], std::make_pair(0, 2));
    EXPECT_EQ(s->kinds[0].end_openings, std::vector<int>{2});
    // Openings stop at the first missing number.
    EXPECT_EQ(s->kinds[2].end_openings, std::vector<int>{3});
    EXPECT_EQ(s->cell(0, 0).kind, 2);
    EXPECT_EQ(s->cell(0, 0).situation, 2);
    EXPECT_EQ(s->cell(0, 1).kind, 0);
    EXPECT_EQ(s->cell(0, 1).situation, -3);
}

TEST_F(PipeGame, BadDataIsReportedNotBuilt)
{
    struct Case {
        std::string board;
        std::string kinds;
        std::string says;
    };
    // Each case must throw a ravel::Exception whose message contains the given phrase. A connect
    // cell at column 2 of a two-column board, or at row -1, is outside the board; rows of 1e30 or
    // -2 are a bad board size; an unknown or empty letter names no side.
    const std::vector<Case> cases = {
        {"rows_cols=\"1;1\">", "<pipe><elements size=\"40;40\"/></pipe>", "declares no kinds"},
        {"rows_cols=\"1;1\">", "<pipe><elements><element0 id=\"end\"/></elements></pipe>", "cell size"},
        {"rows_cols=\"1;2\"><need_connect0 cell0=\"0;0\" cell1=\"0;2\"/>", kKinds, "outside the board"},
        {"rows_cols=\"1;2\"><need_connect0 cell0=\"-1;0\" cell1=\"0;1\"/>", kKinds, "outside the board"},
        {"rows_cols=\"1e30;2\">", kKinds, "board size"},
        {"rows_cols=\"-2;2\">", kKinds, "board size"},
        {"rows_cols=\"1;1\">", "<pipe><elements size=\"4;4\"><element0 id=\"x\" connection0=\"Q\"/></elements></pipe>",
         "names no side"},
        {"rows_cols=\"1;1\">", "<pipe><elements size=\"4;4\"><element0 id=\"x\" connection0=\"\"/></elements></pipe>",
         "names no side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board + c.kinds);
        try {
            settings(c.board, c.kinds);
            ADD_FAILURE() << "accepted";
        } catch (const ravel::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(PipeGame, ATurnablePieceWithoutItsLiftPicturesIsBadData)
{
    // Without straight_up.png, create throws for the turnable straight piece, while the fixed
    // kinds never need an up picture.
    std::filesystem::remove(dir.file("cells/straight_up.png"));
    PipeConnection game;
    EXPECT_THROW(game.create(settings("rows_cols=\"1;1\"><cell_0_0 element_id=\"straight\"/>")), ravel::Exception);
}

TEST_F(PipeGame, ABoardWithoutConnectPairsIsWonAtOnce)
{
    PipeConnection game;
    // With no need_connect pairs there is nothing to join, so the game counts as finished straight
    // after create.
    game.create(settings("rows_cols=\"1;1\"><cell_0_0 element_id=\"straight\"/>"));
    EXPECT_TRUE(game.is_finished());
}

TEST_F(PipeGame, ThreeQuickPressesGiveFourQuarterTurnsInOneLiftAndTheOtherButtonCancels)
{
    // The seed fixes the middle piece's random starting situation.
    ravel::wren::mini_game_random().seed(3);
    auto game = line_game();
    const PipeElement& piece = *game->element(1, 0);
    const int start = piece.situation();

    press(*game, true);
    EXPECT_EQ(events, 1);
    game->update(0.01f); // without 3-D the lift ends at once
    ASSERT_EQ(piece.state(), PipeElement::turning);
    // While the piece is turning, further presses queue turns up to a limit of 3, so four presses
    // leave 3 queued. They do not fire the event callback again. One running turn plus 3 queued
    // makes 4 quarter turns, bringing the piece back round to its start.
    for (int i = 0; i < 4; ++i) // the fourth is one too many
        press(*game, true);
    EXPECT_EQ(piece.queued_turns(), 3);
    EXPECT_EQ(events, 1);
    const std::vector<int> seen = run_until_idle(*game, piece);
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], (start + static_cast<int>(i)) % 4);

    press(*game, true);
    game->update(0.01f);
    press(*game, true);
    press(*game, true);
    // The right press empties the queue; only the quarter turn already running finishes, leaving
    // the piece at start + 1.
    press(*game, false); // cancels the queue; the running quarter turn completes
    EXPECT_EQ(piece.queued_turns(), 0);
    run_until_idle(*game, piece);
    EXPECT_EQ(piece.situation(), (start + 1) % 4);

    // A right press turns the other way.
    press(*game, false);
    run_until_idle(*game, piece);
    EXPECT_EQ(piece.situation(), start);
}

TEST_F(PipeGame, TheGameIsWonOnlyThroughTheEndOpeningAndOnlyAtRest)
{
    for (const char* last : {"end", "fixed_straight"}) {
        SCOPED_TRACE(last);
        ravel::wren::mini_game_random().seed(5);
        auto game = line_game(last);
        const PipeElement& piece = *game->element(1, 0);
        // Turn the straight piece until it lies across; the game must not count a moving piece.
        int turns = 0;
        // The loop turns the piece until its situation is odd (lying across), with at most 4
        // presses, and checks the game is never finished while the piece moves.
        while (piece.situation() % 2 == 0 && turns++ < 4) {
            press(*game, true);
            for (int i = 0; i < 200 && piece.state() != PipeElement::idle; ++i) {
                EXPECT_FALSE(game->is_finished());
                game->update(0.05f);
            }
        }
        ASSERT_EQ(piece.situation() % 2, 1);
        // One more update lets the resting piece be checked. fixed_straight at situation 2 still
        // offers a passage rather than an end opening, so only "end" completes the pair.
        game->update(0.05f);
        const bool through_end = std::string(last) == "end";
        EXPECT_EQ(game->is_finished(), through_end);
        // The end cell is fed either way and shows its overlay at once.
        EXPECT_EQ(game->element(2, 0)->activation_level(), 255.0f);
        EXPECT_GT(piece.activation_level(), 0.0f);
        EXPECT_LT(piece.activation_level(), 255.0f);
    }
}

TEST_F(PipeGame, PressesOutsideTheBoardOrOnFixedPiecesDoNothingAndTheHandShowsOverTurnablePieces)
{
    ravel::wren::mini_game_random().seed(9);
    auto game = line_game();
    // The three points are x = 99, left of the board; x = 220, at the board's right edge (100 + 3
    // * 40); and x = 105, over the fixed end cell. None changes the cursor or fires an event.
    // Hovering at 145, over the turnable piece, sets the cursor to 1 with no press.
    for (ravel::math::Point2i p :
         {ravel::math::Point2i(99, 55), ravel::math::Point2i(100 + 120, 55), ravel::math::Point2i(105, 55)}) {
        mouse = p;
        game->on_left_press();
        game->update(0.01f);
        EXPECT_EQ(game->cursor_state(), 0);
    }
    EXPECT_EQ(events, 0);
    mouse = {145, 55};
    game->update(0.01f);
    EXPECT_EQ(game->cursor_state(), 1);
}

} // namespace
