/*
 * Tests the puzzle mini-game in two parts: zone geometry together with storing a compound zone,
 * and then whole games. The PuzzleGame fixture writes a 3 x 2 mask, picture and background as PNGs
 * into a temporary directory. It builds PuzzleSettings from an XML snippet, passing a pointer
 * callback that returns the fixture's mouse field and an event callback that increments events.
 * Each test sets mouse before a press, release or update, because the game reads the pointer only
 * through that callback. game() seeds the shared mini-game random generator before create, so
 * loose pieces start at the same places in every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "base/exception.h"
#include "base/io_refs.h"
#include "framework/graphics/memory_image.h"
#include "puzzle/puzzle.h"
#include "puzzle/zone.h"
#include "support/mini_game_fixture.h"
#include "wren/mini_game_random.h"

namespace {

using ravel::math::Point2i;
using ravel::puzzle::Piece;
using ravel::puzzle::Puzzle;
using ravel::puzzle::PuzzleSettings;
using ravel::puzzle::ZoneBox;
using ravel::puzzle::ZoneCompound;
using ravel::puzzle::ZonePtr;

// Two boxes, 10 x 10 with centre (5,5) and 20 x 10 with centre (20,5); the checks below trace how
// the compound combines them.
TEST(PuzzleZones, ACompoundSumsAreasAveragesCentresAndReachesItsFarthestEdge)
{
    ZoneCompound compound;
    compound.add(ZonePtr(new ZoneBox(0, 0, 10, 10)));
    compound.add(ZonePtr(new ZoneBox(10, 0, 30, 10)));
    // The centre is the plain mean of the child centres, (5+20)/2 = 12.5; an area-weighted mean
    // would give (500+4000)/300 = 15.
    EXPECT_EQ(compound.centre(), ravel::math::Vector2f(12.5f, 5.0f));
    EXPECT_FLOAT_EQ(compound.area(), 300.0f);
    // The radius is the largest child reach: 7.5 from the compound centre to (20,5), plus that
    // box's half diagonal sqrt(100+25) ≈ 11.18, which gives 18.68. The smaller box reaches only
    // 7.5 + sqrt(50) ≈ 14.57.
    EXPECT_NEAR(compound.radius(), std::sqrt(125.0f) + 7.5f, 1e-4);
    EXPECT_NEAR(compound.radius(), 18.68f, 0.01f);
    EXPECT_TRUE(compound.contains(29.5f, 9.5f));
    EXPECT_FALSE(compound.contains(30.0f, 5.0f)); // right edges are outside

    // A box without area after one with area is never chosen.
    ZoneCompound thin;
    thin.add(ZonePtr(new ZoneBox(0, 0, 10, 10)));
    // The second box has left equal to right, so its width and area are zero; the seed fixes the
    // 500 draws.
    thin.add(ZonePtr(new ZoneBox(5, 0, 5, 10)));
    ravel::wren::mini_game_random().seed(1);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(thin.random_zone(), thin.children()[0]);

    ZoneCompound empty;
    // An empty compound yields a null zone, and random_point falls back to the centre.
    EXPECT_FALSE(empty.random_zone());
    EXPECT_EQ(empty.random_point(), empty.centre());
}

TEST(PuzzleZones, AStoredCompoundReadsBackWithItsSharedChildSharedAgain)
{
    auto shared = ZonePtr(new ZoneBox(1, 2, 3, 4));
    auto compound = boost::shared_ptr<ZoneCompound>(new ZoneCompound());
    compound->add(shared);
    compound->add(ZonePtr(new ZoneBox(-5, 0, 5, 20)));
    // The same pointer is added twice, so the stored form must record that the first and third
    // children are one object.
    compound->add(shared);

    std::stringbuf buffer(std::ios::in | std::ios::out | std::ios::binary);
    {
        ravel::io::OStream out(&buffer);
        out.write_header();
        ravel::io::write_shared_ptr(out, ZonePtr(compound));
    }
    // Reading uses a fresh read-only buffer that holds a copy of the written bytes.
    std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
    ravel::io::IStream in(&input);
    in.read_header();
    ZonePtr loaded;
    ravel::io::read_shared_ptr(in, loaded);
    ASSERT_TRUE(in.good());
    auto* back = dynamic_cast<ZoneCompound*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->children().size(), 3u);
    // The pointers are equal, so the shared child came back as a single object and not as two
    // copies.
    EXPECT_EQ(back->children()[0], back->children()[2]);
    EXPECT_EQ(back->centre(), compound->centre());
    EXPECT_EQ(back->radius(), compound->radius());
    EXPECT_EQ(back->area(), compound->area());
    auto* box = dynamic_cast<ZoneBox*>(back->children()[1].get());
    ASSERT_NE(box, nullptr);
    // The constructor's first argument is stored as left and its fourth as bottom.
    EXPECT_EQ(box->left, -5.0f);
    EXPECT_EQ(box->bottom, 20.0f);
}

// A and B are two opaque mask colours; Clear is fully transparent and Black is opaque black.
constexpr std::uint32_t A = 0xFF10A010u, B = 0xFF2030C0u, Clear = 0x00000000u, Black = 0xFF000000u;

struct PuzzleGame : testsupport::MiniGameFixture {
    Point2i mouse;
    int events = 0;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        // Column 0 one region; (1,0) and (2,1) touch only at a corner; transparent black and
        // opaque black both lie in place.
        testsupport::write_png_pixels(dir.file("mask.png"), 3, 2, {A, B, Black, A, Clear, B});
        testsupport::write_png(dir.file("picture.png"), 3, 2, 0xC0804020u);
        testsupport::write_png(dir.file("back.png"), 3, 2, 0xFF000000u);
    }

    // The fractional screen_size and image_pos values exercise truncation; extra is inserted among
    // the attributes of the p element.
    std::shared_ptr<PuzzleSettings> settings(const std::string& extra = "")
    {
        const auto file = mini_games(
            "<p image_fname=\"" + dir.file("picture.png") + "\" mask_fname=\"" + dir.file("mask.png") +
            "\" back_fname=\"" + dir.file("back.png") + "\" screen_size=\"40.9;30\" image_pos=\"12.7;10.2\" " + extra +
            "><piece><shadow shift=\"3;4\" alpha=\"128\"/><attach distance=\"5\" initial_speed=\"2\" "
            "acceleration=\"0\"/></piece></p>");
        // The lambdas capture this, so the settings must not outlive the fixture.
        return std::make_shared<PuzzleSettings>(
            file, "p", [this] { return mouse; }, [this] { ++events; });
    }

    std::unique_ptr<Puzzle> game()
    {
        ravel::wren::mini_game_random().seed(11);
        auto g = std::make_unique<Puzzle>();
        g->create(settings());
        return g;
    }

    // Drags the piece so that its corner lands at the point.
    void drag(Puzzle& g, Piece& piece, Point2i corner)
    {
        // The press happens at the piece's own position, so the grab offset is zero and the piece
        // then follows the pointer exactly.
        mouse = piece.position();
        g.on_left_press();
        ASSERT_TRUE(piece.is_caught());
        mouse = corner;
        g.update(0.01f);
        EXPECT_EQ(piece.position(), corner);
        g.on_left_release();
    }
};

TEST_F(PuzzleGame, SettingsTruncatePointsAndDefaultMissingKeys)
{
    auto s = settings();
    // 12.7;10.2 becomes (12,10), and 40.9 becomes 40: the values are truncated, not rounded.
    EXPECT_EQ(s->image_position, Point2i(12, 10));
    EXPECT_EQ(s->screen_size, Point2i(40, 30));
    EXPECT_EQ(s->shadow_shift, Point2i(3, 4));
    EXPECT_EQ(s->attach_distance, 5u);
    EXPECT_FLOAT_EQ(s->initial_speed, 2.0f);
    const auto bare = mini_games("<q/>");
    // An element with no attributes and empty callbacks yields zero sizes and empty paths.
    PuzzleSettings none(bare, "q", {}, {});
    EXPECT_EQ(none.screen_size, Point2i(0, 0));
    EXPECT_EQ(none.shadow_alpha, 0u);
    EXPECT_TRUE(none.image_path.empty());
}

TEST_F(PuzzleGame, TheMaskCutsFourConnectedRegionsAndBlackOnesLieInPlace)
{
    auto g = game();
    const auto& pieces = g->pieces();
    // Column 0 (A,A) is one region; B at (1,0) and B at (2,1) meet only diagonally, so they form
    // two regions; Clear and Black add two more, five in all.
    ASSERT_EQ(pieces.size(), 5u);
    const Point2i homes[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    // The Clear piece at (1,1) and the Black piece at (2,0) start finished.
    const bool fixed[] = {false, false, true, true, false};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->home(), homes[i]);
        EXPECT_EQ(pieces[i]->is_finished(), fixed[i]);
    }
    // Piece 0 spans both rows of column 0, and its pixels copy the picture colour unchanged.
    EXPECT_EQ(pieces[0]->image().GetHeight(), 2);
    EXPECT_EQ(pieces[0]->image().GetBits()[1], 0xC0804020u);
    // The shadow takes the picture alpha 0xC0 scaled by shadow alpha 128, giving 0x60, with black
    // colour channels.
    EXPECT_EQ(pieces[0]->shadow().GetBits()[0], 0x60000000u); // 0xC0 * 128 >> 8
    // Every loose piece starts in a strip around the picture (12,10)-(15,12) of the 40 x 30 area.
    for (const auto& piece : pieces) {
        const Point2i p = piece->position();
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 40 && p.y < 30);
        EXPECT_FALSE(p.x >= 12 && p.x < 15 && p.y >= 10 && p.y < 12) << p.x << "," << p.y;
    }
}

TEST_F(PuzzleGame, AReleaseExactlyAtTheAttachDistanceSlidesInAndTheGameIsWonWhenTheLastArrives)
{
    auto g = game();
    Piece& far = *g->pieces()[0];
    // Piece 0's home (0,0) maps to screen point (12,10), so dropping it at (15,15) is an offset of
    // (3,5).
    drag(*g, far, {12 + 3, 10 + 5}); // distance sqrt(34) > 5
    EXPECT_FALSE(far.is_placing());
    EXPECT_EQ(events, 0);

    // An offset of (3,4) gives sqrt(9+16) = 5, which equals attach_distance; equality attaches,
    // and the event callback fires once.
    drag(*g, far, {12 + 3, 10 + 4}); // exactly 5
    EXPECT_TRUE(far.is_placing());
    EXPECT_EQ(events, 1);
    mouse = far.position();
    g->on_left_press(); // a placing piece cannot be caught
    EXPECT_FALSE(far.is_caught());
    g->on_left_release();

    // Pieces 1 and 4 are dropped exactly on their homes; pieces 2 and 3 are already finished, so
    // three events fire in all.
    for (std::size_t i : {1u, 4u})
        drag(*g, *g->pieces()[i], Point2i(12 + g->pieces()[i]->home().x, 10 + g->pieces()[i]->home().y));
    EXPECT_EQ(events, 3);
    // Speed 2 path fractions per second, no acceleration: 0.5 s to arrive.
    g->update(0.2f);
    EXPECT_FALSE(g->is_finished());
    g->update(0.29f);
    EXPECT_FALSE(g->is_finished());
    // Piece 4, the last one attached, has had 0.01 + 0.2 + 0.29 = 0.50 s before this update, and
    // the game is won only after this one.
    g->update(0.02f);
    EXPECT_TRUE(g->is_finished());
}

TEST_F(PuzzleGame, TheDraggedPieceAsksForTheAttachPointerNearItsPlace)
{
    auto g = game();
    Piece& piece = *g->pieces()[1];
    mouse = piece.position();
    g->update(0.01f);
    // With the pointer over a loose piece that is not held, the state is 1; holding it far from
    // home gives 2, and holding it at home (13,10) gives 3.
    EXPECT_EQ(g->cursor_state(), 1);
    g->on_left_press();
    mouse = {30, 25};
    g->update(0.01f);
    EXPECT_EQ(g->cursor_state(), 2);
    mouse = {13, 10};
    g->update(0.01f);
    EXPECT_EQ(g->cursor_state(), 3);
}

TEST_F(PuzzleGame, ItsPictureChangesOnlyWhileAPieceIsHeldOrSlidesInAndNeverWhilePaused)
{
    auto g = game();
    g->update(0.03f);
    EXPECT_FALSE(g->picture_changed()); // every piece at rest, the pointer too
    Piece& piece = *g->pieces()[1];
    mouse = piece.position();
    g->on_left_press();
    g->update(0.03f);
    EXPECT_TRUE(g->picture_changed()); // held
    g->pause();
    g->update(0.03f);
    EXPECT_FALSE(g->picture_changed());
    g->resume();
    mouse = {12 + piece.home().x, 10 + piece.home().y};
    g->update(0.03f);
    g->on_left_release();
    ASSERT_TRUE(piece.is_placing());
    g->update(0.03f);
    EXPECT_TRUE(g->picture_changed()); // sliding in
    // One second is more than the 0.5 s slide, so the piece is home before the next frame.
    g->update(1.0f);
    g->update(0.03f);
    EXPECT_FALSE(g->picture_changed()); // in place
}

TEST_F(PuzzleGame, MissingPicturesAndAPictureSmallerThanItsMaskAreBadData)
{
    testsupport::write_png(dir.file("small.png"), 2, 2, 0xFFFFFFFFu);
    const auto base = settings();
    // There are three faults, each on its own copy of the good settings: a 2 x 2 picture against
    // the 3 x 2 mask, a mask file that does not exist, and an empty background path.
    for (int fault = 0; fault < 3; ++fault) {
        SCOPED_TRACE(fault);
        auto changed = std::make_shared<PuzzleSettings>(*base);
        if (fault == 0)
            changed->image_path = dir.file("small.png");
        else if (fault == 1)
            changed->mask_path = dir.file("none.png");
        else
            changed->background_path.clear();
        Puzzle g;
        EXPECT_THROW(g.create(changed), ravel::Exception);
    }
}

} // namespace
