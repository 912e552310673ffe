/*
 * Tests that build a level's runtime state from its description. The first test runs the steps in
 * the order the game needs them: LevelCreator, Game::create, LevelMarking::load and
 * create_level_objs. It then checks the windows, the plane offsets, the described dynamic objects
 * and the necessary object held back until its tasks are done. Other tests cover the editor mode's
 * rebuild and the refusal of two creation records that share drawing parameters. The fixture's
 * reader loads every catalogue description from in-memory pictures before each test.
 */
#include <gtest/gtest.h>

#include "support/level_fixture.h"
#include "logic/level_creation.h"
#include "logic/tasks_list.h"

namespace {

using namespace level_test;

struct LevelCreation : ::testing::Test {
    ConfigScope config;
    MemoryPictures pictures;
    // The reader is built from &pictures, which works because pictures is declared above it and so
    // is constructed first.
    core::ObjsDataReader reader{&pictures};
    void SetUp() override { reader.read_all(false); }
};

TEST_F(LevelCreation, BuildsWindowsPlanesAndDescribedObjectsThenHidesTheNecessaryObject)
{
    const std::string name = levels_dir() + "/by_title";
    LevelCreator creator(reader, name);
    Game game;
    game.create(creator);
    // Seeding before the objects are created makes any random choice in create_level_objs repeat
    // from run to run.
    game.random().seed(7);
    LevelMarking marking;
    marking.load(game, name, true);
    // Clearing the recorded action kinds first means the last kind checked below comes from this
    // build alone.
    creator.action_kinds.clear();
    ObjList scratch;
    create_level_objs(game, scratch, marking);

    ASSERT_EQ(game.windows().size(), 1u);
    EXPECT_EQ(game.windows().at(0).width, 800.0f);
    // Planes are centred in the default 800 x 600 view.
    ASSERT_EQ(game.planes().size(), 2u);
    // In the default 800 x 600 view plane 0 is offset by (-400,0) and plane 1 by (0,0).
    EXPECT_EQ(game.planes().at(0)->offset, Vector2f(-400.0f, 0.0f));
    EXPECT_EQ(game.planes().at(1)->offset, Vector2f(0.0f, 0.0f));

    // The described records come first, as dynamic objects.
    ASSERT_GE(game.objects().size(), 2u);
    const auto door = boost::dynamic_pointer_cast<DynamicObj>(game.objects()[0]);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->id, "door");
    EXPECT_EQ(door->name, "by_title_door");
    EXPECT_TRUE(door->locked);
    EXPECT_EQ(door->key_name, "old_key");
    EXPECT_EQ(door->mini_game_type, "gears");
    EXPECT_EQ(door->mini_game_id, "gears_1");
    EXPECT_EQ(door->states.size(), 2u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<DynamicObj>(game.objects()[1]));

    // The necessary action names the door: it waits, inactive, until the tasks are done.
    ASSERT_TRUE(game.tasks_list());
    EXPECT_EQ(game.tasks_list()->necessary_action().dyn_obj_id, "door");
    EXPECT_FALSE(door->active);
    ASSERT_FALSE(creator.action_kinds.empty());
    EXPECT_EQ(creator.action_kinds.back(), GameActionKind::level_objects_created);

    // The view size comes from the configuration.
    config.set("screen/@lx", "1000");
    config.set("screen/@ly", "800");
    create_level_objs(game, scratch, marking);
    // Moving from 800 x 600 to 1000 x 800 shifts plane 0 by half the change on each axis: from
    // (-400,0) to (-400+100, 0+100) = (-300,100).
    EXPECT_EQ(game.planes().at(0)->offset, Vector2f(-300.0f, 100.0f));
}

TEST_F(LevelCreation, EditorModeMakesOnlyTheDescribedObjects)
{
    const std::string name = levels_dir() + "/by_keys";
    LevelCreator creator(reader, name);
    Game game;
    game.create(creator);
    const auto tasks = game.tasks_list();
    // Mode 1 is the editor. Setting it rebuilds the level, so the object count drops to exactly
    // the number of records in the marking.
    game.set_mode(1);
    // Switching to the editor rebuilds the level with the described objects only and keeps
    // the play mode's task list.
    EXPECT_EQ(game.objects().size(), game.level_marking().objs().size());
    EXPECT_EQ(game.tasks_list(), tasks);
}

TEST(LevelCreationRecords, TwoObjectsAtEqualDrawingParametersAreRefused)
{
    // other_place copies first's parameters and changes only the level, 3 to 4, so that pair is
    // accepted. same_place differs from first in name, picture, offset and last flag but shares
    // its drawing parameters, so adding it makes the set be refused with a runtime_error whose
    // message is compared verbatim.
    const ObjDrawingParams a(0, 0, Vector2f(1.0f, 2.0f), 3, true);
    ObjDrawingParams b = a;
    b.level = 4;
    const ObjCreation first("cup_a", "", Vector2f(), a, "", {}, false);
    const ObjCreation other_place("cup_b", "", Vector2f(), b, "", {}, false);
    const ObjCreation same_place("vase", "round.png", Vector2f(1.0f, 1.0f), a, "", {}, true);
    EXPECT_NO_THROW(check_creation_records({first, other_place}));
    try {
        check_creation_records({first, other_place, same_place});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "В одной позиции несколько объектов");
    }
}

} // namespace
