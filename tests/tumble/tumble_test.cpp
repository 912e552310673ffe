#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/graphics.h"
#include "support/exception_text.h"
#include "tumble/tumble_fixture.h"
#include "wren/config_file.h"

using namespace tumbletest;
using ravel::tumble::TumbleElement;
using ravel::tumble::TumbleLine;

namespace {

// No cell of the board sits in a run of three along either axis.
bool has_any_run(const Tumble& game)
{
    const TumbleSettings& s = game.settings();
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const int k = game.kind_at({c, r});
            if (game.has_run({c, r}, k, false) || game.has_run({c, r}, k, true))
                return true;
        }
    return false;
}

// A 6 x 6 board of five kinds without a pair except (0, 3) and (0, 4): sliding row 5 one cell to
// the left brings kind 1 under them, a run of three in column 0.
std::vector<int> prepared()
{
    std::vector<int> kinds;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            kinds.push_back((c + 2 * r) % 5);
    kinds[4 * 6 + 0] = 1;
    return kinds;
}

} // namespace

TEST_F(TumbleGame, GeneratedBoardsHoldNoRunAndAllowAMoveOverManySeeds)
{
    struct Shape {
        const char* rows_cols;
        int kinds;
        const char* run;
    };
    // Two kinds only: a cell forbidden the same kind from both sides leaves one kind, not a
    // division by zero.
    const Shape shapes[] = {{"6;6", 5, "3"}, {"8;8", 3, "3"}, {"5;7", 4, "4"}, {"6;6", 2, "3"}};
    for (const Shape& shape : shapes) {
        Entry entry;
        entry.board["rows_cols"] = shape.rows_cols;
        entry.kinds = shape.kinds;
        entry.consume["num"] = shape.run;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << shape.rows_cols << " kinds " << shape.kinds << " seed " << seed);
            start(entry, seed);
            ASSERT_FALSE(has_any_run(*game));
            ASSERT_FALSE(game->needs_shuffle());
            EXPECT_EQ(game->cell_width(), cel);
        }
    }
    // The cache loads each picture once per game.
    for (const auto& [path, count] : loads)
        ASSERT_LE(count, 60 * 4) << path;
}

// Boards with a move can be too rare for random tries (a 5 x 5 board of 10 kinds with runs of 5,
// a run as long as the largest board): the board is then built around a move, so neither the
// start nor any shuffle during play raises, and each board holds no run and allows a move.
TEST_F(TumbleGame, BoardsWhereAMoveIsRareAreBuiltAroundOneAndAShuffleNeverRaises)
{
    struct Shape {
        const char* rows_cols;
        int kinds;
        const char* run;
        int games;
        int shuffles;
    };
    const Shape shapes[] = {{"5;5", 10, "5", 30, 5}, {"32;32", 5, "32", 1, 1}, {"3;8", 3, "8", 5, 2}};
    for (const Shape& shape : shapes) {
        Entry entry;
        entry.board["rows_cols"] = shape.rows_cols;
        entry.kinds = shape.kinds;
        entry.consume["num"] = shape.run;
        for (int seed = 1; seed <= shape.games; ++seed) {
            SCOPED_TRACE(testing::Message() << shape.rows_cols << " kinds " << shape.kinds << " seed " << seed);
            ASSERT_EQ(testsupport::what_of([&] { start(entry, std::uint32_t(seed)); }), "no exception");
            for (int shuffle = 0; shuffle <= shape.shuffles; ++shuffle) {
                ASSERT_FALSE(has_any_run(*game));
                ASSERT_FALSE(game->needs_shuffle());
                ASSERT_EQ(testsupport::what_of([&] { game->shuffle(); }), "no exception");
            }
        }
    }
}

TEST_F(TumbleGame, SettingsThatCannotMakeAPlayableBoardAreReportedNotCrashedOn)
{
    struct Case {
        const char* what;
        std::function<void(Entry&, TumbleGame&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no kinds", [](Entry& e, TumbleGame&) { e.kinds = 0; }, "no element kinds"},
        {"no rows", [](Entry& e, TumbleGame&) { e.board["rows_cols"] = "0;6"; }, "0 rows"},
        {"too wide", [](Entry& e, TumbleGame&) { e.board["rows_cols"] = "6;4000"; }, "4000 columns"},
        {"missing picture", [](Entry&, TumbleGame& t) { t.missing = {"cells/k1_normal0"}; },
         "Could not load image: cells/k1_normal0"},
        {"empty picture", [](Entry&, TumbleGame& t) { t.cel = 0; }, "has no cel"},
        {"board far off", [](Entry& e, TumbleGame&) { e.board["pos"] = "3e9;0"; }, "off any screen"},
        {"one kind", [](Entry& e, TumbleGame&) { e.kinds = 1; }, "allow no move"},
        {"one cell", [](Entry& e, TumbleGame&) { e.board["rows_cols"] = "1;1"; }, "allow no move"},
        {"run longer than the board", [](Entry& e, TumbleGame&) { e.consume["num"] = "7"; }, "allow no move"},
        {"one row", [](Entry& e, TumbleGame&) { e.board["rows_cols"] = "1;6"; }, "allow no move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry entry;
        missing.clear();
        cel = 10;
        c.change(entry, *this);
        const std::string what = testsupport::what_of([&] { start(entry); });
        EXPECT_NE(what.find("Tumble game 't': "), std::string::npos) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
    // The settings of another game give no Tumble settings.
    Tumble other;
    EXPECT_NE(testsupport::what_of([&] {
                  other.create(std::make_shared<ravel::wren::MiniGameSettingsBase>());
              }).find("not Tumble settings"),
              std::string::npos);
}

TEST_F(TumbleGame, APlacedRowWrapsRoundTheBoardFromItsStartCell)
{
    start();
    const std::vector<int> before = kinds();
    auto line = std::make_shared<TumbleLine>(*game, true);
    line->index = 2;
    for (int c = 0; c < 6; ++c) {
        line->elements.push_back(game->element_at({c, 2}));
        line->elements.back()->place_in_line(line.get(), c);
    }
    line->offset = 100 + 4 * 10;
    line->start_motion(4);
    EXPECT_TRUE(line->step(0.01f)); // already at its target
    game->place_line(line);
    // Start column 4 of 6: the elements go to columns 4, 5, 0, 1, 2, 3.
    const int expected_columns[] = {4, 5, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game->kind_at({expected_columns[i], 2}), before[2 * 6 + i]) << i;
        EXPECT_EQ(line->elements[i]->cell(), Point2i(expected_columns[i], 2));
    }
}

TEST_F(TumbleGame, TheFirstMovementDecidesTheAxisAndATieCatchesTheRow)
{
    struct Move {
        int dx, dy;
        bool vertical;
        int index;
    };
    const Move moves[] = {{5, 5, false, 2}, {-3, 3, false, 2}, {2, 6, true, 3}, {0, -1, true, 3}, {4, 0, false, 2}};
    for (const Move& m : moves) {
        start();
        pointer = centre(3, 2);
        game->on_left_press();
        game->update(0.01f);
        EXPECT_TRUE(game->lines().empty()); // not moved yet
        pointer = {pointer.x + m.dx, pointer.y + m.dy};
        game->update(0.01f);
        ASSERT_EQ(game->lines().size(), 1u);
        EXPECT_EQ(game->lines()[0]->vertical, m.vertical) << m.dx << "," << m.dy;
        EXPECT_EQ(game->lines()[0]->index, m.index);
        EXPECT_EQ(game->cursor_state(), ravel::wren::MiniGameBase::cursor_dragging);
        // A later turn of the pointer keeps the axis.
        pointer = {pointer.x + 7 * m.dy, pointer.y + 7 * m.dx};
        game->update(0.01f);
        EXPECT_EQ(game->lines()[0]->vertical, m.vertical);
    }
}

TEST_F(TumbleGame, ALineSlidOneCellOntoARunSettlesAndTheRunFallsAway)
{
    Entry entry;
    entry.needed = "3";
    start(entry, 7);
    ASSERT_TRUE(game->set_kinds(prepared()));
    ASSERT_FALSE(has_any_run(*game));
    const auto above = {game->element_at({0, 0}), game->element_at({0, 1}), game->element_at({0, 2})};
    const std::vector<int> before = kinds();

    pointer = centre(1, 5);
    game->on_left_press();
    game->update(0.01f);
    pointer = centre(0, 5);
    game->update(0.01f);
    ASSERT_EQ(game->preview_indices(), std::vector<int>{1}); // the element from column 1, now in column 0
    EXPECT_EQ(game->snap_offset(), 5);                       // the first element rests in column 5
    EXPECT_EQ(game->preview_cells(), (std::vector<Point2i>{{0, 3}, {0, 4}}));
    EXPECT_TRUE(game->element_at({0, 3})->is_active());
    game->on_left_release();
    EXPECT_TRUE(game->resolve_pending());

    // Landing, runs and removal: one falling line carries the three elements above and three new.
    int steps = 0;
    while (!(game->lines().size() == 1 && !game->lines()[0]->wrapping()) && steps++ < 200)
        game->update(1.0f / 30.0f);
    ASSERT_LT(steps, 200);
    EXPECT_EQ(game->consumed(), 3u);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(game->is_finished()); // already while the new elements fall
    const TumbleLine& fall = *game->lines()[0];
    ASSERT_EQ(fall.elements.size(), 6u);
    EXPECT_TRUE(std::equal(above.begin(), above.end(), fall.elements.begin() + 3));
    EXPECT_EQ(fall.offset, 50 + 3 * 10 - 6 * 10); // the old elements stay where they were
    EXPECT_EQ(fall.target(), 0);
    EXPECT_EQ(count_sound("elements_disappearing"), 1);

    settle();
    const std::vector<int> after = kinds();
    // Row 5 moved one cell left, wrapping; column 0 fell by three rows.
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(after[5 * 6 + c], before[5 * 6 + (c + 1) % 6]) << c;
    for (int r = 3; r < 6; ++r)
        EXPECT_EQ(after[r * 6], before[(r - 3) * 6]) << r;
    EXPECT_FALSE(has_any_run(*game));
    EXPECT_EQ(count_sound("line_falled"), 1);
    EXPECT_EQ(count_sound("line_attaching"), 0); // the settled line made a run
}

// Two runs across columns 0 to 2, in rows 1 and 4: each column loses two separate cells, so it
// gets two falling lines, the lower with the two elements between the holes and no new ones, the
// upper with the top element and both new ones.
TEST_F(TumbleGame, TwoHolesInAColumnMakeTwoFallingLinesTheUpperCarryingTheNewElements)
{
    start();
    std::vector<int> board = prepared();
    board[4 * 6 + 0] = 3; // undo the pair of the other tests
    board[1 * 6 + 1] = board[1 * 6 + 2] = 4;
    board[4 * 6 + 1] = board[4 * 6 + 2] = 0;
    ASSERT_TRUE(game->set_kinds(board));
    ASSERT_FALSE(has_any_run(*game));
    pointer = centre(0, 1);
    game->on_left_press();
    game->update(0.01f);
    pointer = centre(0, 0); // column 0 up by one cell
    game->update(0.01f);
    game->on_left_release();
    int steps = 0;
    while (game->consumed() == 0 && steps++ < 200)
        game->update(1.0f / 30.0f);
    EXPECT_EQ(game->consumed(), 6u);
    ASSERT_EQ(game->lines().size(), 6u);
    for (int c = 0; c < 3; ++c) {
        std::vector<std::size_t> sizes;
        for (const auto& line : game->lines())
            if (line->index == c) {
                EXPECT_FALSE(line->wrapping());
                sizes.push_back(line->elements.size());
            }
        EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 3})) << "column " << c;
    }
    settle();
    EXPECT_FALSE(has_any_run(*game));
    EXPECT_EQ(kinds()[5 * 6 + 1], board[5 * 6 + 1]); // below the holes nothing moved
}

TEST_F(TumbleGame, ALineReleasedWithNoRunSlidesBackTheWayItCame)
{
    start();
    ASSERT_TRUE(game->set_kinds(prepared()));
    const std::vector<int> before = kinds();
    // One and a half board widths to the right, no run across anywhere.
    pointer = centre(1, 5);
    game->on_left_press();
    game->update(0.01f);
    pointer = {pointer.x + 90, pointer.y};
    game->update(0.01f);
    EXPECT_TRUE(game->preview_indices().empty());
    game->on_left_release();
    ASSERT_EQ(game->lines().size(), 1u);
    float last = game->lines()[0]->offset;
    EXPECT_EQ(last, 190.0f);
    while (!game->lines().empty()) {
        game->update(1.0f / 30.0f);
        if (game->lines().empty())
            break;
        const float now = game->lines()[0]->offset;
        ASSERT_LE(now, last); // no wrap shortens the way home
        ASSERT_GE(now, 100.0f);
        last = now;
    }
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(game->consumed(), 0u);
    EXPECT_EQ(count_sound("line_attaching"), 1);
    EXPECT_EQ(count_sound("user_catch_line"), 1);
    EXPECT_EQ(count_sound("user_release_line"), 1);
}

TEST_F(TumbleGame, PressesOutsideTheBoardOrWhileLinesMoveAreIgnored)
{
    start();
    pointer = {99, 60}; // one pixel left of the board
    game->on_left_press();
    game->update(0.01f);
    pointer = {120, 60};
    game->update(0.01f);
    EXPECT_TRUE(game->lines().empty());
    EXPECT_EQ(game->cursor_state(), ravel::wren::MiniGameBase::cursor_hand);
    game->on_left_release(); // nothing caught: nothing happens
    EXPECT_TRUE(game->lines().empty());
    EXPECT_EQ(count_sound("user_release_line"), 0);
}

TEST_F(TumbleGame, TheHintShowsAMoveAfterTheIdleTimeAndStaysUntilARemoval)
{
    ravel::wren::app_config().set<float>("tumble/@time_for_hint", 2.0f);
    ravel::wren::app_config().changed();
    start();
    ASSERT_TRUE(game->set_kinds(prepared()));
    for (int i = 0; i < 19; ++i)
        game->update(0.1f);
    EXPECT_TRUE(game->hinted().empty());
    game->update(0.1f);
    const auto hint = game->hinted();
    ASSERT_GE(hint.size(), 3u);
    for (const auto& e : hint)
        EXPECT_TRUE(e->hint());

    pointer = centre(1, 5);
    game->on_left_press();
    game->update(0.01f);
    pointer = centre(0, 5);
    game->update(0.01f);
    game->on_left_release();
    while (game->consumed() == 0)
        game->update(1.0f / 30.0f);
    for (const auto& e : hint)
        EXPECT_FALSE(e->hint());
    ravel::wren::app_config().set<float>("tumble/@time_for_hint", 30.0f);
    ravel::wren::app_config().changed();
}

TEST_F(TumbleGame, AnElementFlourishesWhenIdleAndSoundsOnlyWhenItChangesState)
{
    start();
    TumbleElement& e = *game->element_at({2, 2});
    EXPECT_GE(e.flourish_timer(), 2.0f);
    EXPECT_LE(e.flourish_timer(), 5.0f);
    // The flourish comes after the timer, with its sound, and the idle loop resumes with a new timer.
    float t = 0;
    while (e.state() == TumbleElement::normal0 && t < 6.0f) {
        e.update(0.05f);
        t += 0.05f;
    }
    EXPECT_EQ(e.state(), TumbleElement::normal1);
    EXPECT_EQ(count_sound("normal1"), 1);
    while (e.state() == TumbleElement::normal1)
        e.update(0.05f);
    EXPECT_GE(e.flourish_timer(), 2.0f);

    e.set_active(true);
    for (int i = 0; i < 5; ++i)
        e.update(0.05f);
    EXPECT_EQ(e.state(), TumbleElement::active);
    EXPECT_EQ(count_sound("active"), 1);
    e.set_active(false);
    e.update(0.05f);
    EXPECT_EQ(e.state(), TumbleElement::normal0);

    // Disappearing is final: no preview turns it active, its hint overlay stops, and it is gone
    // once the animation ends.
    e.set_hint(true);
    e.set_state(TumbleElement::disappear);
    e.set_active(true);
    e.update(0.05f);
    EXPECT_EQ(e.state(), TumbleElement::disappear);
    EXPECT_FALSE(e.spot(TumbleElement::kHint).is_playing());
    EXPECT_FALSE(e.is_gone());
    e.update(0.1f);
    EXPECT_TRUE(e.is_gone());
}

// While a row is dragged a few pixels right, its wrapped copy fills the board's left edge: the
// band has no gap, and nothing is drawn outside the board.
TEST_F(TumbleGame, ADraggedRowIsDrawnAsOneBandClippedToTheBoard)
{
    start();
    Wren::MemoryImage target;
    target.Create(300, 200);
    std::fill_n(target.GetBits(), 300 * 200, 0u);
    pointer = centre(2, 1);
    game->on_left_press();
    game->update(0.01f);
    pointer = {pointer.x + 4, pointer.y};
    game->update(0.01f);
    Wren::Graphics g(&target);
    game->draw(g);
    const auto at = [&target](int x, int y) { return target.GetBits()[y * 300 + x]; };
    EXPECT_NE(at(100, 65), 0u); // row 1, left edge: the copy of the last element
    EXPECT_NE(at(159, 65), 0u);
    EXPECT_EQ(at(160, 65), 0u); // right of the board
    EXPECT_EQ(at(99, 65), 0u);
    EXPECT_NE(at(130, 50), 0u);
    EXPECT_EQ(at(130, 49), 0u); // above the board
    EXPECT_EQ(at(130, 110), 0u);
}
