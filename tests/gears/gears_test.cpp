/*
 * Tests the gears mini-game through the GearsGame fixture, each building an Entry, changing it
 * where needed, starting a game on it and then moving the pointer and calling press, update and
 * release in the order a player would. Settings are checked as read from the file, as rejected
 * with a message when they cannot make a game, and as written back by the points save. Play is
 * checked through the layout of end and free gears, the mesh distances, refused and accepted
 * drops, the driven chain, lifting and hit tests. Drawing, editing mode and the angle wrap helper
 * close the file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/graphics.h"
#include "support/exception_text.h"
#include "gears/gears_fixture.h"
#include "wren/xml_attributes_file.h"

using namespace gearstest;
using ravel::gears::kPi;
using ravel::gears::wrap_angle;

namespace {

// The change of an angle from a to b, taken the short way.
float turn(float a, float b) { return wrap_angle(b - a, -kPi, kPi); }

} // namespace

TEST_F(GearsGame, SettingsReadEveryKeyAndStopTheListsAtTheFirstGap)
{
    Entry entry;
    entry.gears = R"(<gear0 image="big" n="20" num="2"/><gear2 image="never" n="5" num="1"/>)";
    // A space after the separator still reads, and a point with one coordinate gets 0 for the
    // missing one.
    entry.points = {"100; 200", "100", "10.5;-3"};
    entry.extra = R"(game_field_border="pics/border")";
    const auto s = settings(entry);
    ASSERT_EQ(s->types.size(), 1u); // no gear1: gear2 is never read
    EXPECT_EQ(s->types[0].image, "big");
    EXPECT_EQ(s->types[0].n, 20u);
    EXPECT_EQ(s->counts, std::vector<std::uint32_t>{2});
    EXPECT_EQ(s->points, (std::vector<Vector2f>{{100, 200}, {100, 0}, {10.5f, -3}}));
    EXPECT_EQ(s->field_min, Point2i(600, 50));
    EXPECT_EQ(s->free_shadow_shift, Vector2f(5, 5));
    EXPECT_EQ(s->attach_distance, 10.0f);
    EXPECT_EQ(s->back_acceleration, 20.0f);
    EXPECT_EQ(s->alpha_min, 100.0f);
    EXPECT_EQ(s->tooth_top, 3.0f);
    EXPECT_EQ(s->start_speed, 1.0f);
    EXPECT_EQ(s->finish_point, 1u);
    EXPECT_EQ(s->border_path, "pics/border");
    // With these tooth values the base radius is 10 n / 2π, about 31.83 for 20 teeth, and the
    // outer radius adds the tooth height 4, about 35.83.
    EXPECT_FLOAT_EQ(s->base_radius(0), 10.0f * 20.0f * 0.15915494f);
    EXPECT_FLOAT_EQ(s->outer_radius(0), 4.0f + 10.0f * 20.0f * 0.15915494f);

    // Field corners truncate towards zero; a missing corner is (0, 0).
    testsupport::write_file(dir.file("c.xml"),
                            R"(<r><g><game_field max="10.9;-3.7"/><ends><start point="x"/></ends></g></r>)");
    // A start point that is no number throws while the settings are read, before any corner is
    // used.
    const std::string bad = testsupport::what_of([&] { GearsSettings(dir.file("c.xml"), "g", {}, {}); });
    EXPECT_EQ(bad, "Cannot convert value to UInt");
    // The file is written again without ends so that only the field corners are read.
    testsupport::write_file(dir.file("c.xml"), R"(<r><g><game_field max="10.9;-3.7"/></g></r>)");
    const GearsSettings corners(dir.file("c.xml"), "g", {}, {});
    // Corner 10.9;-3.7 becomes 10;-3, not 11;-4.
    EXPECT_EQ(corners.field_max, Point2i(10, -3));
    EXPECT_EQ(corners.field_min, Point2i(0, 0));

    const std::string missing = dir.file("none.xml");
    // A file that cannot be loaded throws a message ending in its path.
    EXPECT_EQ(testsupport::what_of([&] { GearsSettings(missing, "g", {}, {}); }), "Coldnot load: " + missing);
}

TEST_F(GearsGame, SettingsThatCannotMakeAGameAreReportedNotCrashedOn)
{
    struct Case {
        const char* what;
        std::function<void(Entry&, GearsGame&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"start point outside", [](Entry& e, GearsGame&) { e.ends = R"(<start point="9"/><finish point="1"/>)"; },
         "end point outside the 4 points"},
        {"no points", [](Entry& e, GearsGame&) { e.points.clear(); }, "outside the 0 points"},
        {"finish gear outside",
         [](Entry& e, GearsGame&) { e.ends = R"(<start point="0"/><finish point="1" gear="3"/>)"; },
         "end gear outside the 1 gear types"},
        {"one point for both", [](Entry& e, GearsGame&) { e.ends = R"(<start point="1"/><finish point="1"/>)"; },
         "same point"},
        {"no gear types", [](Entry& e, GearsGame&) { e.gears.clear(); }, "outside the 0 gear types"},
        {"no teeth", [](Entry& e, GearsGame&) { e.gears = R"(<gear0 image="big" n="0" num="1"/>)"; },
         "gear type 0 has no teeth"},
        {"absurd size", [](Entry& e, GearsGame&) { e.gears = R"(<gear0 image="big" n="4000000000" num="1"/>)"; },
         "no sensible size"},
        {"too many free gears", [](Entry& e, GearsGame&) { e.gears = R"(<gear0 image="big" n="20" num="100000"/>)"; },
         "100000 free gears"},
        {"motions that never move", [](Entry& e, GearsGame&) { e.attach = R"(distance="10")"; }, "never arrive"},
        {"a point not a number", [](Entry& e, GearsGame&) { e.points[2] = "nan;4"; }, "point that is not finite"},
        {"missing axis picture", [](Entry&, GearsGame& t) { t.pictures.erase("pics/axis"); },
         "Could not load image: pics/axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry entry;
        c.change(entry, *this);
        const std::string what = testsupport::what_of([&] { start(entry); });
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
        // One case erases the axis picture and the fixture is shared by every case, so it is put
        // back before the next.
        pictures["pics/axis"] = solid(6, 6, 0xFF00FF00u);
    }
    // Field corners at the ends of the int range are no overflow: the column just stands far off.
    Entry far;
    // The corners clamp to INT32_MIN and INT32_MAX, and the column stands at the field's middle x,
    // here (−2147483648 + 2147483647) / 2 = −0.5, as 650 is for 600 and 700.
    far.field = R"(min="-3e9;-3e9" max="3e9;3e9")";
    start(far);
    EXPECT_EQ(game->gears()[2]->position.x, -0.5f); // (INT32_MIN + INT32_MAX) / 2
}

TEST_F(GearsGame, TheEndGearsStandOnTheirAxesAndTheFreeGearsInAColumn)
{
    Entry entry;
    entry.gears = R"(<gear0 image="big" n="20" num="1"/><gear1 image="small" n="10" num="2"/>)";
    start(entry);
    const auto& gears = game->gears();
    // Two end gears first, then the free ones: one of type 0 and two of type 1.
    ASSERT_EQ(gears.size(), 5u);
    EXPECT_EQ(gears[0]->position, Vector2f(100, 300));
    EXPECT_EQ(gears[0]->state, Gear::attached);
    EXPECT_EQ(gears[1]->position, Vector2f(240, 300));
    const float big = game->settings().outer_radius(0), small = game->settings().outer_radius(1);
    // The largest on top, the last one's centre at the field's bottom less its radius.
    EXPECT_EQ(gears[2]->type(), 0u);
    // Type 0 has outer radius about 35.83, so its centre is at about 85.83.
    EXPECT_EQ(gears[2]->position, Vector2f(650, 50 + big));
    EXPECT_EQ(gears[4]->type(), 1u);
    // Type 1 has 10 teeth, outer radius about 19.92, so the last centre is at about 530.08.
    EXPECT_FLOAT_EQ(gears[4]->position.y, 550 - small);
    EXPECT_EQ(count_sound("gears_rotation"), 1);
    // Without shadow pictures the gears of a type share one dark disc of their outer radius.
    const auto& shadow = gears[0]->shadow();
    ASSERT_TRUE(shadow);
    // The start gear and the first free gear are both type 0 and share a disc; gear 3 is type 1
    // and has its own.
    EXPECT_EQ(gears[2]->shadow(), shadow);
    EXPECT_NE(gears[3]->shadow(), shadow);
    const int side = shadow->GetWidth();
    // For outer radius 35.83 the side is 2 · 35 + 2 = 72.
    EXPECT_EQ(side, 2 * static_cast<int>(big) + 2);
    EXPECT_EQ(shadow->GetBits()[(side / 2) * side + side / 2], 0x96000000u);
    EXPECT_EQ(shadow->GetBits()[0], 0u);
    game.reset();
    // Handle 1 is what the recording player returned for the first sound, the rotation loop.
    EXPECT_EQ(stopped, std::vector<std::int32_t>{1}); // the looping sound goes with the game

    // One free gear alone stands one radius below the field's top.
    entry.gears = R"(<gear0 image="big" n="20" num="1"/>)";
    start(entry);
    EXPECT_EQ(game->gears()[2]->position, Vector2f(650, 50 + big));
}

TEST_F(GearsGame, MeshBoundsAreInclusive)
{
    start();
    const GearsSettings& s = game->settings();
    // For 20 teeth inner is about 63.66 + 4 = 67.66 and outer about 71.66, the range the fixture
    // gives.
    const float inner = s.base_radius(0) + s.base_radius(0) + s.tooth_height;
    const float outer = s.outer_radius(0) + s.outer_radius(0);
    const Vector2f p(0, 0);
    EXPECT_TRUE(game->mesh(0, p, 0, {inner, 0}));
    EXPECT_TRUE(game->mesh(0, p, 0, {outer, 0}));
    EXPECT_TRUE(game->mesh(0, p, 0, {0, outer}));
    // One float step inside the lower bound or past the upper one no longer meshes.
    EXPECT_FALSE(game->mesh(0, p, 0, {std::nextafter(inner, 0.0f), 0}));
    EXPECT_FALSE(game->mesh(0, p, 0, {std::nextafter(outer, 1000.0f), 0}));
}

TEST_F(GearsGame, ADropThatWouldCloseALoopIsRefused)
{
    Entry entry;
    entry.ends = R"(<start point="0" gear="0" speed="1"/><finish point="1" gear="0"/>)";
    // Point 1 is moved away so the finish gear takes no part in the loop.
    entry.points = {"100;300", "400;100", "170;300", "135;360.6"};
    start(entry);
    // Point 2 is 70 from the start axis, inside 67.66 to 71.66, so the drop attaches and counts
    // one event.
    const GearPtr first = drop_free_gear_at({170, 300});
    EXPECT_EQ(first->state, Gear::attaching);
    EXPECT_EQ(count_sound("element_release_attaching"), 1);
    EXPECT_EQ(events, 1);
    run(2.0f);
    ASSERT_EQ(first->state, Gear::attached);

    // Point 3 meshes with both the start gear and the first gear, which already mesh.
    const GearPtr second = drop_free_gear_at({135, 360.6f});
    EXPECT_EQ(second->state, Gear::free_gear);
    EXPECT_EQ(count_sound("element_release_free"), 1);
    EXPECT_EQ(events, 1);
    // The pointer is whole pixels, so the dropped position is only near the point.
    EXPECT_NEAR(second->position.x, 135, 1);
    EXPECT_NEAR(second->position.y, 360, 1);
    run(0.5f);
    EXPECT_EQ(second->state, Gear::free_gear); // it stays where it was dropped
    // The refused drop leaves axis 3 without a gear.
    EXPECT_TRUE(game->axes()[3].gear.expired());
}

TEST_F(GearsGame, AStartSpeedOfZeroCanStillBeWonAndTheGameIsWonWhileTheLastGearArrives)
{
    Entry entry;
    entry.ends = R"(<start point="0" gear="0" speed="0"/><finish point="1" gear="0"/>)";
    start(entry);
    EXPECT_FALSE(game->is_finished());
    const GearPtr gear = drop_free_gear_at({170, 300});
    EXPECT_EQ(gear->state, Gear::attaching);
    // Point 2 meshes with both ends at distance 70, so the game counts as won as soon as the gear
    // starts attaching.
    EXPECT_TRUE(game->is_finished());
    run(2.0f);
    EXPECT_EQ(gear->state, Gear::attached);
    EXPECT_TRUE(game->is_finished());
    // With speed 0 nothing is driven, yet the chain still wins.
    EXPECT_FALSE(game->is_driven(*gear));
    EXPECT_EQ(game->gears()[0]->rotation, 0.0f); // the start gear never turns
}

// Once the chain is attached the start gear drives it: the middle gear turns the other way and the
// finish gear the same way, at the teeth ratio (1 here), after the teeth have engaged.
TEST_F(GearsGame, TheDrivingGearTurnsTheChainOnceTheTeethEngage)
{
    start();
    const GearPtr middle = drop_free_gear_at({170, 300});
    run(3.0f);
    ASSERT_EQ(middle->state, Gear::attached);
    const GearPtr start_gear = game->gears()[0], finish = game->gears()[1];
    ASSERT_TRUE(game->is_driven(*middle));
    // Attached is not yet engaged: the links need more time before the ratio holds.
    run(2.0f); // long enough for the links to engage
    ASSERT_NE(middle->find_link(*start_gear), nullptr);
    EXPECT_TRUE(middle->find_link(*start_gear)->engaged);
    EXPECT_GE(count_sound("gears_connected"), 1);
    const float s0 = start_gear->rotation, m0 = middle->rotation, f0 = finish->rotation;
    // At speed 1 a step of 0.1 s turns the start gear 0.1 rad; turn takes the short way so a wrap
    // past ±π does not show as a jump.
    game->update(0.1f);
    EXPECT_NEAR(turn(s0, start_gear->rotation), 0.1f, 1e-4f);
    EXPECT_NEAR(turn(m0, middle->rotation), -0.1f, 1e-4f);
    EXPECT_NEAR(turn(f0, finish->rotation), 0.1f, 1e-4f);
}

TEST_F(GearsGame, GrabbingAnEndGearOnlySoundsAndAnAttachedGearLiftsOff)
{
    start();
    pointer = {100, 300};
    // Pressing on the start gear plays the catch sound but leaves it attached and uncaught.
    game->on_left_press();
    EXPECT_EQ(count_sound("element_catch_attached"), 1);
    EXPECT_FALSE(game->gears()[0]->caught);
    EXPECT_EQ(game->gears()[0]->state, Gear::attached);
    game->on_left_release();
    EXPECT_EQ(count_sound("element_release_free"), 0); // nothing was caught

    const GearPtr gear = drop_free_gear_at({170, 300});
    run(2.0f);
    pointer = {170, 300};
    game->on_left_press();
    // Pressing on an attached gear lifts it and frees its axis at once.
    EXPECT_EQ(gear->state, Gear::lifting);
    EXPECT_TRUE(game->axes()[2].gear.expired());
    EXPECT_EQ(count_sound("element_catch_attached"), 2);
    pointer = {400, 450};
    run(2.0f);
    EXPECT_EQ(gear->state, Gear::free_gear);
    // The pointer at (400, 450) less the free shadow shift 5;5 gives (395, 445).
    EXPECT_EQ(gear->position, Vector2f(395, 445)); // it followed the pointer, lifted by the shadow shift
    EXPECT_EQ(game->cursor_state(), ravel::wren::MiniGameBase::cursor_dragging);
}

TEST_F(GearsGame, AGearPictureIsHitWhereItIsOpaqueTurnedWithTheGear)
{
    // Left half opaque, right half clear.
    ravel::wren::SkinImagePtr picture = solid(20, 20, 0u);
    // The 20 by 20 picture is centred on the gear at (100, 300), so x 95 falls on picture column
    // 5, opaque, and x 105 on column 15, clear.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            picture->GetBits()[y * 20 + x] = 0xFFFFFFFFu;
    pictures["pics/big"] = picture;
    start();
    const Gear& g = *game->gears()[0];
    EXPECT_TRUE(g.hit_test({95, 300}));
    EXPECT_FALSE(g.hit_test({105, 300}));
    // x 89 would be column −1, outside the picture.
    EXPECT_FALSE(g.hit_test({89, 300})); // outside the picture
    // Turned by π, the opaque half lies on the right.
    game->gears()[0]->rotation = kPi;
    EXPECT_FALSE(g.hit_test({95, 300}));
    EXPECT_TRUE(g.hit_test({105, 300}));
}

TEST_F(GearsGame, SavedPointsReadBackAsTheSamePointsAndEnds)
{
    Entry entry;
    entry.points = {"100;300", "240.25;300", "1234.567;-0.1", "7;8"};
    entry.ends = R"(<start point="2" gear="0" speed="0.3"/><finish point="1" gear="0"/>)";
    start(entry);
    const std::string out = dir.file("out/gears_points.xml");
    // The save writes under a folder that does not exist yet.
    ASSERT_TRUE(game->save_points(out));
    const std::string text = testsupport::read_file(out);
    // Each point is written as "x; y" on its own line.
    EXPECT_EQ(text.substr(0, 30), "<points\n  point0 = \"100; 300\"\n");
    // The saved block is wrapped in a mini-game file so the settings reader can take it back.
    testsupport::write_file(dir.file("back.xml"), "<mini_games><g>" + text + "</g></mini_games>");
    const GearsSettings back(dir.file("back.xml"), "g", {}, {});
    // Values such as 1234.567 and −0.1 must read back unchanged.
    EXPECT_EQ(back.points, game->settings().points);
    EXPECT_EQ(back.start_point, 2u);
    EXPECT_EQ(back.start_speed, 0.3f);
    EXPECT_EQ(back.finish_point, 1u);
    EXPECT_NE(Gears::points_file_path().find("gears_points.xml"), std::string::npos);
}

TEST_F(GearsGame, InEditingModeADropAwayFromEveryAxisMakesOneAndAPressClearsEmptyOnes)
{
    start();
    game->set_edit_mode(1);
    // The press that catches the gear clears the empty points 2 and 3; the release away from
    // every axis makes one under the gear.
    const GearPtr gear = drop_free_gear_at({400, 450});
    // The press cleared the empty points 2 and 3 and the release added one, so ends 0 and 1 plus
    // the new axis remain.
    ASSERT_EQ(game->axes().size(), 3u);
    EXPECT_EQ(game->axes().back().position, gear->position);
    EXPECT_EQ(gear->state, Gear::attaching);
    run(1.0f);
    pointer = {10, 10}; // on nothing
    game->on_left_press();
    // A press on nothing clears no axis, since every one now holds a gear.
    ASSERT_EQ(game->axes().size(), 3u);
    EXPECT_EQ(game->axes()[0].position, Vector2f(100, 300));
    EXPECT_EQ(game->axes()[1].position, Vector2f(240, 300));
    EXPECT_EQ(game->axes()[2].gear.lock(), gear);
}

TEST_F(GearsGame, DrawingMarksOccupiedAndTargetedAxesBusy)
{
    pictures["pics/big_shadow"] = solid(2, 2, 0u);
    start();
    Wren::MemoryImage target;
    target.Create(800, 600);
    std::fill_n(target.GetBits(), 800 * 600, 0u);
    // Which axis picture covers the pixel: red for busy, green for free.
    const auto at = [&target](int x, int y) {
        const std::uint32_t p = target.GetBits()[y * 800 + x];
        // Axis pictures are red when busy and green when free, so the red channel decides first.
        return ((p >> 16) & 0xFF) > 200 ? "busy" : ((p >> 8) & 0xFF) > 200 ? "free" : "none";
    };
    {
        Wren::Graphics g(&target);
        game->draw(g);
    }
    EXPECT_STREQ(at(100, 300), "busy"); // the start axis holds a gear
    EXPECT_STREQ(at(170, 300), "free");
    // A carried gear over point 2 marks it as its target.
    const GearPtr gear = game->gears()[2];
    pointer = Point2i(static_cast<int>(gear->position.x), static_cast<int>(gear->position.y));
    game->on_left_press();
    // Carried to 3 pixels off point 2, within the attach distance 10, the gear marks that axis as
    // its target.
    pointer = {170 - static_cast<int>(gear->grab_offset.x), 303 - static_cast<int>(gear->grab_offset.y)};
    game->update(0.01f);
    {
        Wren::Graphics g(&target);
        game->draw(g);
    }
    EXPECT_STREQ(at(170, 300), "busy");
    EXPECT_STREQ(at(135, 360), "free");
    game->toggle_outline();
    Wren::Graphics g(&target);
    game->draw(g); // the outline is built on first use
    // The outline spans the start gear's outer diameter, about 71.66.
    EXPECT_GT(game->gears()[0]->outline()->GetWidth(), 70);
}

TEST(GearsAngles, WrapAngleEndsForAnyValue)
{
    EXPECT_FLOAT_EQ(wrap_angle(-0.5f, 0, 2 * kPi), 2 * kPi - 0.5f);
    EXPECT_FLOAT_EQ(wrap_angle(7.0f, 0, 6.2831855f), 7.0f - 6.2831855f);
    // The range is half open: the upper end wraps to the lower one.
    EXPECT_EQ(wrap_angle(kPi, -kPi, kPi), -kPi);
    const float far = wrap_angle(1e30f, 0, 6.2831855f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LT(far, 6.2831855f);
    // Values that cannot be wrapped, infinity and NaN, give 0.
    EXPECT_EQ(wrap_angle(INFINITY, 0, 1), 0.0f);
    EXPECT_EQ(wrap_angle(NAN, 0, 1), 0.0f);
}
