// The spatial index and the click search.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "game_support.h"
#include "logic/random.h"

using namespace game_test;

namespace {

struct HitIndexTest : ::testing::Test {
    Level level;
    void SetUp() override
    {
        add_static(level.creator.catalogue, "a");
        add_static(level.creator.catalogue, "b");
        level.create();
    }
    HitList box(float x, float y) { return level.game.hit_index().find_in_box(level.game, Vector2f(x, y)); }
    MaterialObj* point(float x, float y)
    {
        return level.game.hit_index().find_at_point(level.game, Vector2f(x, y)).lock().get();
    }
};

std::vector<MaterialObj*> raw(const HitList& list)
{
    std::vector<MaterialObj*> r;
    for (const auto& w : list)
        r.push_back(w.lock().get());
    return r;
}

// Two overlapping objects: low at (100,100) on level 3 and high at (102,102) on level 7. The click
// (105,105) lies in both and level 7 wins, while (101,101) lies only in low because high starts at
// 102. The pair on equal level 4 both cover (305,305), and the one added first is returned.
TEST_F(HitIndexTest, ExactHitKeepsTheHighestLevelAndTheFirstOfEqualLevels)
{
    auto low = level.add_static_obj("a", at(100, 100, 3));
    auto high = level.add_static_obj("b", at(102, 102, 7));
    auto first = level.add_static_obj("a", at(300, 300, 4));
    auto second = level.add_static_obj("b", at(302, 302, 4));
    // The frame runs after the objects are added and before any query, so the index holds them
    // when searched.
    level.frame();
    EXPECT_EQ(point(105, 105), high.get());
    EXPECT_EQ(point(101, 101), low.get());
    EXPECT_EQ(point(305, 305), first.get());
    (void)second;
}

// The click points lie on the left column, the top row and the corner of above, which starts at
// 100. Both searches must rank it first there, even though below (starting at 90) covers the same
// points on a lower level. At (99,99) only below is under the click.
TEST_F(HitIndexTest, BothSearchesAgreeOnTheFirstColumnAndRowOfAnObjectDrawnOnTop)
{
    auto below = level.add_static_obj("a", at(90, 90, 3));
    auto above = level.add_static_obj("b", at(100, 100, 7));
    level.frame();
    for (const Vector2f p : {Vector2f(100, 105), Vector2f(105, 100), Vector2f(100, 100)}) {
        EXPECT_EQ(point(p.x, p.y), above.get()) << p.x << "," << p.y;
        EXPECT_EQ(raw(box(p.x, p.y)).front(), above.get()) << p.x << "," << p.y;
    }
    EXPECT_EQ(point(99, 99), below.get());
}

TEST_F(HitIndexTest, NearMissIsACandidateOfTheBoxSearchOnly)
{
    // The object's left edge is at x=100, so the clicks at 98 and 97 miss it exactly and differ
    // only in whether the box reaches it.
    auto obj = level.add_static_obj("a", at(100, 100));
    level.frame();
    // 2 units left of the object: the box (side 5) reaches into it, the point does not.
    EXPECT_EQ(point(98, 105), nullptr);
    EXPECT_EQ(raw(box(98, 105)), std::vector<MaterialObj*>{obj.get()});
    // 3 units away the box no longer reaches.
    EXPECT_TRUE(box(97, 105).empty());
}

TEST_F(HitIndexTest, CandidatesBelowTheExactHitAreDroppedAndHigherOnesComeFirst)
{
    // The click (109.5,100.5) is inside hit, and the box also reaches the two objects at x=111.
    // lower (level 2) is beneath the exact hit and is dropped, while higher (level 9) is kept and
    // listed before hit.
    auto hit = level.add_static_obj("a", at(100, 100, 5));
    auto lower = level.add_static_obj("b", at(111, 100, 2)); // only a box corner reaches it
    auto higher = level.add_static_obj("b", at(111, 90, 9)); // the same, drawn higher
    level.frame();
    EXPECT_EQ(raw(box(109.5f, 100.5f)), (std::vector<MaterialObj*>{higher.get(), hit.get()}));
    (void)lower;
}

TEST_F(HitIndexTest, TakeByBoxUsesTheTrimmedRectangleInBothSearches)
{
    // "boxed" is registered here with its own presentation spec, after SetUp has already made the
    // level, and is then placed like the plain entries.
    add_static(level.creator.catalogue, "boxed", PresentationSpec{"", true, true, {}});
    auto obj = level.add_static_obj("boxed", at(100, 100));
    level.frame();
    const auto found = raw(box(98, 105));
    EXPECT_EQ(found, std::vector<MaterialObj*>{obj.get()});
    EXPECT_EQ(point(98, 105), nullptr); // the exact answer holds the exact hit only
}

// A second plane is added. front sits on plane 0 at level 0 and back on plane 1 at level 50, both
// under the click. The exact hit on plane 0 ends the search, so back's higher level does not bring
// it into the list.
TEST_F(HitIndexTest, AnExactHitOnALowerPlaneHidesTheHigherPlanes)
{
    level.game.planes().add(boost::make_shared<Plane>(Vector2f(0, 0), Vector2f(800, 600)));
    auto front = level.add_static_obj("a", at(100, 100, 0, 0));
    auto back = level.add_static_obj("b", at(100, 100, 50, 1));
    level.frame();
    EXPECT_EQ(raw(box(105, 105)), std::vector<MaterialObj*>{front.get()});
    // Without a hit on plane 0 the search goes on to plane 1.
    front->params.visible = false;
    level.frame();
    EXPECT_EQ(raw(box(105, 105)), std::vector<MaterialObj*>{back.get()});
}

TEST_F(HitIndexTest, PlaneOffsetsAndWindowsConvertTheClick)
{
    // With plane 0 shifted by -400, an object at plane x=500 is drawn at screen x=100. The click
    // at 105 therefore converts back to plane x=505 and hits it. The click at screen x=505 would
    // need plane x=905, where nothing lies.
    level.game.planes()[0]->offset = Vector2f(-400, 0);
    auto obj = level.add_static_obj("a", at(500, 100)); // on screen at 100
    level.frame();
    EXPECT_EQ(point(105, 105), obj.get());
    EXPECT_EQ(point(505, 105), nullptr);
    EXPECT_EQ(point(900, 105), nullptr); // outside every window
}

TEST_F(HitIndexTest, MovedObjectsAreReindexedAndDegenerateOnesAreNot)
{
    level.game.planes().add(boost::make_shared<Plane>(Vector2f(0, 0), Vector2f(800, 600)));
    auto obj = level.add_static_obj("a", at(100, 100));
    level.frame();
    ASSERT_EQ(point(105, 105), obj.get());

    // Each change below is followed by a frame, and the next queries show the index following the
    // object's new position and plane.
    obj->params.position = Vector2f(200, 200);
    level.frame();
    EXPECT_EQ(point(105, 105), nullptr);
    EXPECT_EQ(point(205, 205), obj.get());

    obj->params.plane = 1;
    level.frame();
    EXPECT_EQ(point(205, 205), obj.get());
    // After the move and the plane change the object is still registered once, so reindexing
    // replaced its entry instead of adding a second one.
    EXPECT_EQ(level.game.hit_index().registered_count(), 1u);

    // Objects named "flat" get a 0 x 10 shape. The zero width makes a degenerate rectangle that is
    // not indexed, so a click inside its height still finds nothing.
    level.creator.shape_sizes["flat"] = Vector2f(0, 10);
    auto flat = level.add_static_obj("flat", at(300, 300));
    level.frame();
    EXPECT_EQ(point(300, 305), nullptr);
    (void)flat;
}

TEST_F(HitIndexTest, ObjectsOutsideThePlanesOrWindowsAreNotHitTested)
{
    struct Case {
        int window;
        int plane;
    };
    // Each case names a plane or a window that the level lacks: planes -1, 1 and 99 (the fixture
    // has plane 0 only) and windows -1 and 5. The object is taken out and framed away at the end
    // of each pass, so the next case starts from an empty index.
    for (const Case c : {Case{0, -1}, Case{0, 1}, Case{0, 99}, Case{-1, 0}, Case{5, 0}}) {
        auto obj = boost::make_shared<StaticObj>();
        obj->set_name("a");
        obj->set_params(at(100, 100, 0, c.plane, c.window));
        level.game.add_object(obj);
        level.frame();
        // An object with no valid plane or window keeps an empty plane rectangle, and neither
        // search reports it.
        EXPECT_EQ(obj->plane_rect(), RectF{}) << c.window << "/" << c.plane;
        EXPECT_EQ(point(105, 105), nullptr) << c.window << "/" << c.plane;
        EXPECT_TRUE(box(105, 105).empty());
        level.game.take_object(obj.get());
        level.frame();
    }
}

TEST_F(HitIndexTest, RemovedObjectsAreSkipped)
{
    auto obj = level.add_static_obj("a", at(100, 100));
    level.frame();
    // The object is taken out and a frame runs before the test's own reference is dropped, so
    // nothing holds it when the searches run.
    level.game.take_object(obj.get());
    level.frame();
    obj.reset();
    EXPECT_EQ(point(105, 105), nullptr);
    EXPECT_TRUE(box(105, 105).empty());
}

// The ranger's query against a plain scan over random rectangles and boxes.
TEST(HashRangerTest, QueryVisitsExactlyTheOverlappingRectanglesOnce)
{
    using Ranger = ravel::hashranger::HashRanger<float, int>;
    // The ranger is checked against a brute-force overlap scan with two cell sizes. Each pass
    // inserts 400 random rectangles and runs 200 random square queries. The fixed seed 99 gives
    // the same data every run, so a failure can be reproduced.
    for (const float cell : {1.0f, 7.5f}) {
        Ranger ranger(cell);
        std::vector<Ranger::Rect> rects;
        Random rnd(99);
        // Coordinates come in quarter steps shifted down by 50. In the rectangle's far corner the
        // +50 cancels that shift, so each side is 1 plus a quarter-step amount.
        auto coord = [&](int range) { return static_cast<float>(rnd.index(range * 4)) / 4.0f - 50.0f; };
        for (int i = 0; i < 400; ++i) {
            const float x = coord(400), y = coord(400);
            const Ranger::Rect r{x, y, x + 1 + coord(60) + 50, y + 1 + coord(60) + 50};
            rects.push_back(r);
            ranger.insert(r, i);
        }
        for (int q = 0; q < 200; ++q) {
            // The query side s may be 0, which tests a query box with no area.
            const float x = coord(400), y = coord(400), s = static_cast<float>(rnd.index(30));
            // Multisets are used so that a rectangle visited twice shows up as a mismatch, not
            // just a missing one.
            std::multiset<int> visited, expected;
            ranger.query(x, y, x + s, y + s, [&](const Ranger::Entry& e) { visited.insert(e.value); });
            for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
                const auto& r = rects[static_cast<std::size_t>(i)];
                // The overlap test is strict, so a rectangle that only touches the query's edge is
                // not expected, and the ranger must follow the same boundary rule.
                if (r.x0 < x + s && r.x1 > x && r.y0 < y + s && r.y1 > y)
                    expected.insert(i);
            }
            ASSERT_EQ(visited, expected) << "cell " << cell << " query " << q;
        }
    }
}

} // namespace
