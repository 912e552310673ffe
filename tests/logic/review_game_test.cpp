// The saved game's exact bytes, and the click that closes the separate window.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game_support.h"
#include "logic_test_support.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_images.h"

using namespace game_test;
using namespace logic_test;
namespace K = ravel::gloam::logic::GameActionKind;

namespace {

// A counted reference to nothing: object id 0, then count-block id 0.
const std::string kNullRef = u32(0) + u32(0);

TEST(ReviewGameSave, TheSavedGameHasTheFieldsInTheirOrderAndWidths) {
    Level level;
    level.create();
    Game& game = level.game;
    game.set_mission({});
    game.update(1.5f);
    game.set_lives(4);
    game.set_reference(-7);
    game.set_fouls_left(2);
    game.error_meter().value = 1.25f;
    game.set_cursor_kind(3);
    game.set_tip(0.5f);

    // The windows and planes write the same bytes wherever they stand: nothing before them
    // in the game's stream names a class.
    const std::string middle = write_bytes([&](ravel::io::OStream& os) {
        game.windows().write(os);
        game.planes().write(os);
    });

    const std::string expected = u8(0)                                        // version
                                 + u8(1)                                      // running
                                 + f32(1.5f)                                  // play time
                                 + f32(std::numeric_limits<float>::infinity())  // reserved float
                                 + u8(0)                                      // life lost
                                 + i32(4)                                     // lives
                                 + i32(-7)                                    // reference
                                 + kNullRef                                   // mission
                                 + u32(0)                                     // no objects
                                 + u8(0)                                      // hit index
                                 + middle                                     // windows, planes
                                 + i32(0)                                     // mode
                                 + u8(0) + u32(0)                             // carried objects
                                 + i32(2)                                     // fouls left
                                 + kNullRef                                   // task list
                                 + u8(0) + kNullRef                           // pairs search
                                 + u8(0) + f32(1.25f)                         // error meter
                                 + i32(3)                                     // cursor kind
                                 + kNullRef                                   // separate window
                                 + f32(0.5f);                                 // tip
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { game.save(os); });
    EXPECT_EQ(bytes, expected);
}

// The box is open in the separate window; the click's answer is an object inside the box
// first, then one outside it. The outside one closes the box, and then the first object's own
// click decides: a plain object uses no click, so the click is a bad one.
TEST(ReviewGameClick, TheFirstObjectsOwnClickDecidesAfterTheWindowWasClosed) {
    Level level;
    add_static(level.creator.catalogue, "vase", PresentationSpec{"title/vase"});
    add_static(level.creator.catalogue, "cup", PresentationSpec{"title/cup"});
    level.create();
    Game& game = level.game;

    auto box = boost::make_shared<DynamicObj>();
    box->set_id("box");
    box->add_state(DynamicObjState{"box0.png", at(300, 300), false});
    box->add_state(DynamicObjState{"box1.png", at(300, 300), true});
    game.add_object(box);
    auto inside = level.add_static_obj("cup", at(100, 100, 5));
    inside->set_owner(box, {at(100, 100, 5), at(100, 100, 5)});
    auto outside = level.add_static_obj("vase", at(112, 100, 3));
    level.frame();
    level.click_at(305, 305);
    ASSERT_EQ(game.dyn_obj_in_separate_window().lock(), box);
    level.frame();

    // Near misses of both: the inside object (higher level) comes first.
    const HitList r = game.hit_index().find_in_box(game, Vector2f(110.2f, 105));
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].lock(), inside);
    ASSERT_EQ(r[1].lock(), outside);

    level.creator.actions.clear();
    level.click_at(110.2f, 105);
    EXPECT_EQ(box->state, 0);
    EXPECT_EQ(level.creator.kinds(), (std::vector<int>{K::dynamic_object_state_changed, K::bad_click}));
    EXPECT_EQ(game.error(), 2.0f);
}

}  // namespace

namespace {

// The task lists are stored inside the saved game: their bodies byte for byte.
TEST(ReviewTasksListBytes, GroupsAndImagesBodies) {
    const std::string base = u8(0)                       // base version
                             + i32(2)                    // shown limit
                             + u32(1) + i32(0)           // shown
                             + u32(0)                    // done
                             + u8(0)                     // refill, cleared by shown_tasks
                             + u8(0) + str("act") + str("box")  // necessary action
                             + str("panel");             // title key

    KeysHolder keys;
    keys.add("k2");
    keys.add("k1");
    TasksListGroups groups;
    groups.shown_limit = 2;
    groups.set_necessary_action(NecessaryAction{"act", "box"});
    groups.set_title_key("panel");
    groups.add_group_object("g", keys);
    groups.add_group_object("g", keys);
    groups.shown_tasks();
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { groups.save(os); }),
              u8(0) + base + u32(1) + str("g") + u8(0) + str("g") + u8(0) + u32(2) + str("k1") + str("k2") + i32(2));

    TasksListImages images;
    images.shown_limit = 2;
    images.set_necessary_action(NecessaryAction{"act", "box"});
    images.set_title_key("panel");
    images.add_image(ImageTask{"cup.png", 90.0f, true, false});
    images.shown_tasks();
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { images.save(os); }),
              u8(0) + base + u32(1) + u8(0) + str("cup.png") + f32(90.0f) + u8(1) + u8(0));
}

}  // namespace
