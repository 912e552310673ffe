// The selectors' level-description subtrees, stream forms and validation, and the generator.
#include <gtest/gtest.h>

#include "base/factory.h"
#include "choice_test_support.h"
#include "logic/game.h"
#include "logic/necessary_objects.h"
#include "logic/random.h"
#include "logic_test_support.h"

namespace {

using namespace choice_test;
using namespace logic_test;

// Path of the selector node in the level description; load receives it and reads attributes as
// this path plus "/@name" or "/groupN/@name".
const std::string kSelectorsNode = "level/play_params/necessary_objects";

// Pins the generator's sequence for seed 1, from which the hand-worked expectations in the other
// choice tests are traced; index(n) takes the next draw modulo n.
TEST(ChoiceRandomTest, SeedOneGivesTheKnownDraws)
{
    logic::Random random(1);
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
    logic::Random again(1);
    EXPECT_EQ(again.index(10), 1); // 41 % 10
}

// choice_env hands out the game's own catalogue and generator: the catalogue address matches, and
// a draw through the env advances the game's generator, so the game's next draw is the second of
// seed 1.
TEST(ChoiceRandomTest, TheGameLendsItsCatalogueAndGenerator)
{
    logic::Game game;
    game.random().seed(1);
    const logic::ChoiceEnv env = logic::choice_env(game);
    EXPECT_EQ(&env.catalogue, &game.objs_data());
    EXPECT_EQ(env.random.next(), 41);
    EXPECT_EQ(game.random().next(), 18467);
}

// For each of the five selector kinds, the same seed must reproduce the same records and some seed
// from 1 to 10 must give different ones, so each choice is repeatable and actually driven by the
// generator.
TEST(ChoiceRandomTest, EveryModeRepeatsItsChoiceForTheSameSeed)
{
    Catalogue cat;
    for (int i = 0; i < 10; ++i)
        cat.obj("o" + std::to_string(i), "t" + std::to_string(i % 4), {"k"});
    std::vector<logic::Place> places;
    // Place 3 already holds o3; the other eleven places are free.
    for (int i = 0; i < 12; ++i)
        places.push_back(place(i, {}, i == 3 ? "o3" : ""));

    logic::NecessaryObjectsTitles titles;
    titles.num = 3;
    logic::NecessaryObjectsImages images;
    images.num = 3;
    logic::NecessaryObjectsPairs pairs(logic::task_mode_num);
    pairs.num = 2;
    logic::NecessaryObjectsDifferences differences;
    differences.num = 4;
    logic::NecessaryObjectsKeys keys_selector;
    keys_selector.groups.push_back(logic::KeyGroup{"g", keys({"k"}), 3});
    const logic::NecessaryObjects* selectors[] = {&titles, &images, &pairs, &differences, &keys_selector};

    for (const auto* selector : selectors) {
        // Renders each record as name@place/window so two runs compare as plain string lists.
        auto run = [&](std::uint32_t seed) {
            logic::Random random(seed);
            const logic::Choice c = selector->choose(logic::ChoiceEnv{cat.manager, random}, places, 60.0f);
            std::vector<std::string> out;
            for (const auto& r : c.objects)
                out.push_back(r.name + "@" + std::to_string(place_id(r)) + "/" + std::to_string(r.params.window));
            return out;
        };
        const auto first = run(77);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(run(77), first) << ravel::factory_name_of(selector);
        bool differs = false;
        // Stops at the first seed whose choice differs from that of seed 77.
        for (std::uint32_t seed = 1; seed <= 10 && !differs; ++seed)
            differs = run(seed) != first;
        EXPECT_TRUE(differs) << ravel::factory_name_of(selector);
    }
}

// Lists are read as obj0, obj1 and on up to the first missing index, and replace what was there:
// titles gets only "a" since obj1 is missing, images gets nothing since obj0 is missing, and pairs
// reads both x and y.
TEST(ChoiceSelectorsTest, ListsStopAtTheFirstMissingIndexAndAreReplacedOnLoad)
{
    logic::NecessaryObjectsTitles titles;
    titles.titles = {"old"};
    titles.load(
        Attributes{{kSelectorsNode + "/@obj0", "a"}, {kSelectorsNode + "/@obj2", "c"}, {kSelectorsNode + "/@num", "5"}},
        kSelectorsNode);
    EXPECT_EQ(titles.titles, std::vector<std::string>{"a"});
    EXPECT_EQ(titles.num, 5);
    // No output_group attribute leaves it at 0.
    EXPECT_EQ(titles.output_group, 0);

    logic::NecessaryObjectsImages images(logic::image_type_icon);
    images.presentations = {"old.png"};
    images.load(Attributes{{kSelectorsNode + "/@obj1", "b.png"}, {kSelectorsNode + "/@output_group", "3"}},
                kSelectorsNode);
    EXPECT_TRUE(images.presentations.empty());
    EXPECT_EQ(images.output_group, 3);
    // image_type comes from the constructor and is not taken from these attributes.
    EXPECT_EQ(images.image_type, logic::image_type_icon);

    logic::NecessaryObjectsPairs pairs(logic::task_mode_num);
    pairs.load(Attributes{{kSelectorsNode + "/@obj0", "x"}, {kSelectorsNode + "/@obj1", "y"}}, kSelectorsNode);
    EXPECT_EQ(pairs.titles, (std::vector<std::string>{"x", "y"}));
}

// Group lists are rebuilt from group0 on and end at the first group without a title, so group3 is
// never read; within a group keys stop at the first missing index, dropping key3, and a missing
// num gives count 0.
TEST(ChoiceSelectorsTest, KeyGroupsEndAtTheFirstGroupWithoutTitle)
{
    logic::NecessaryObjectsKeys selector;
    selector.groups.resize(4);
    selector.load(Attributes{{kSelectorsNode + "/group0/@title", "menu/fruit"},
                             {kSelectorsNode + "/group0/@num", "3"},
                             {kSelectorsNode + "/group0/@key0", "fruit"},
                             {kSelectorsNode + "/group0/@key1", "red"},
                             {kSelectorsNode + "/group0/@key3", "ignored"},
                             {kSelectorsNode + "/group1/@title", "menu/tools"},
                             {kSelectorsNode + "/group2/@num", "2"}, // no title: the list ends here
                             {kSelectorsNode + "/group3/@title", "menu/late"}},
                  kSelectorsNode);
    ASSERT_EQ(selector.groups.size(), 2u);
    EXPECT_EQ(selector.groups[0].title, "menu/fruit");
    EXPECT_EQ(selector.groups[0].count, 3);
    EXPECT_EQ(selector.groups[0].keys, keys({"fruit", "red"}));
    EXPECT_EQ(selector.groups[1].title, "menu/tools");
    EXPECT_EQ(selector.groups[1].count, 0);
    EXPECT_TRUE(selector.groups[1].keys.empty());
}

// Each selector's save output is pinned byte for byte: base holds a zero byte and then num 7 and
// output_group 2 as 32-bit ints, followed in every body by a second zero byte and the class's own
// fields.
TEST(ChoiceSelectorsTest, StreamBodies)
{
    const std::string base = u8(0) + i32(7) + i32(2);
    logic::NecessaryObjectsTitles titles;
    titles.num = 7;
    titles.output_group = 2;
    titles.titles = {"a", "bc"};
    logic::NecessaryObjectsImages images(logic::image_type_part);
    images.num = 7;
    images.output_group = 2;
    images.presentations = {"p.png"};
    logic::NecessaryObjectsPairs pairs(logic::task_mode_num);
    pairs.num = 7;
    pairs.output_group = 2;
    pairs.titles = {"t"};
    logic::NecessaryObjectsDifferences differences;
    differences.num = 7;
    differences.output_group = 2;
    logic::NecessaryObjectsKeys keys_selector;
    keys_selector.num = 7;
    keys_selector.output_group = 2;
    keys_selector.groups.push_back(logic::KeyGroup{"g", keys({"k1", "k2"}), 4});

    // Titles write a 32-bit count and then each string; the key selector writes its group count,
    // then per group a zero byte, the title, the count 4, another zero byte, the key count 2 and
    // the keys.
    const struct {
        const logic::NecessaryObjects* selector;
        std::string body;
    } cases[] = {
        {&titles, base + u8(0) + u32(2) + str("a") + str("bc")},
        {&images, base + u8(0) + i32(2) + u32(1) + str("p.png")},
        {&pairs, base + u8(0) + i32(1) + u32(1) + str("t")},
        {&differences, base + u8(0)},
        {&keys_selector, base + u8(0) + u32(1) + u8(0) + str("g") + i32(4) + u8(0) + u32(2) + str("k1") + str("k2")},
    };
    for (const auto& c : cases) {
        const std::string bytes = write_bytes([&](ravel::io::OStream& os) { c.selector->save(os); });
        EXPECT_EQ(bytes, c.body);
        // Read back through the factory of the class and written again: the same bytes.
        const std::string name = ravel::factory_name_of(c.selector);
        const auto* factory = ravel::find_factory(name);
        ASSERT_NE(factory, nullptr) << name;
        // create_object gives a fresh object, so any field that load failed to read would show up
        // as a difference in the second save.
        std::unique_ptr<ravel::io::Object> copy(factory->create_object());
        read_bytes(bytes, [&](ravel::io::IStream& is) { copy->load(is); });
        EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { copy->save(os); }), c.body) << name;
    }
}

// Each selector class is registered under its full class name; its factory makes an object with
// num 0 whose factory_name_of gives back that same name.
TEST(ChoiceSelectorsTest, FactoriesMakeEmptyObjectsUnderTheirNames)
{
    const char* names[] = {
        "class ravel::gloam::logic::NecessaryObjectsKeys", "class ravel::gloam::logic::NecessaryObjectsImages",
        "class ravel::gloam::logic::NecessaryObjectsDifferences", "class ravel::gloam::logic::NecessaryObjectsPairs",
        "class ravel::gloam::logic::NecessaryObjectsTitles"};
    for (const char* name : names) {
        const auto* factory = ravel::find_factory(name);
        ASSERT_NE(factory, nullptr) << name;
        std::unique_ptr<ravel::io::Object> obj(factory->create_object());
        auto* selector = dynamic_cast<logic::NecessaryObjects*>(obj.get());
        ASSERT_NE(selector, nullptr) << name;
        EXPECT_EQ(selector->num, 0);
        EXPECT_EQ(ravel::factory_name_of(selector), name);
    }
    std::unique_ptr<ravel::io::Object> images(
        ravel::find_factory("class ravel::gloam::logic::NecessaryObjectsImages")->create_object());
    // A factory-made images selector starts with image_type 3.
    EXPECT_EQ(dynamic_cast<logic::NecessaryObjectsImages&>(*images).image_type, 3);
}

// read_key_groups accepts a leading 0xFFFFFFFE before the count and replaces the vector's
// contents: three entries go in, two come out.
TEST(ChoiceSelectorsTest, GroupListAcceptsTheCountMarkerAndStopsOnFailure)
{
    const std::string group = u8(0) + str("g") + i32(1) + u8(0) + u32(1) + str("k");
    std::vector<logic::KeyGroup> groups(3);
    read_bytes(u32(0xFFFFFFFEu) + u32(2) + group + group,
               [&](ravel::io::IStream& is) { logic::read_key_groups(is, groups); });
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].keys, keys({"k"}));

    // A list cut in its second group keeps the first and leaves the stream failed.
    const std::string cut = u32(2) + group + group.substr(0, 10);
    read_bytes(
        cut,
        [&](ravel::io::IStream& is) {
            logic::read_key_groups(is, groups);
            EXPECT_FALSE(is.good());
        },
        0);
    EXPECT_EQ(groups.size(), 1u);

    // A count far beyond the input fails before anything is sized by it.
    read_bytes(
        u32(0x7FFFFFFF) + group,
        [&](ravel::io::IStream& is) {
            logic::read_key_groups(is, groups);
            EXPECT_FALSE(is.good());
        },
        0);
    // The list ends empty: not even the complete group after the oversized count is kept.
    EXPECT_TRUE(groups.empty());
}

// Every listed title, presentation or key group needs a matching object that is not an item;
// randomable does not matter, as the non-randomable vase passes while the item key and an unknown
// title fail.
TEST(ChoiceSelectorsTest, ValidateNeedsANonItemObjectPerEntry)
{
    Catalogue cat;
    cat.obj("cup", "t_cup", {"kitchen"});
    cat.add(ObjEntry{"key", "t_key", {"metal"}, true, /*item=*/true});
    cat.add(ObjEntry{"vase", "t_vase", {"glass"}, /*randomable=*/false});

    logic::NecessaryObjectsTitles titles;
    const struct {
        std::vector<std::string> list;
        bool valid;
    } title_cases[] = {{{}, true}, {{"t_cup", "t_vase"}, true}, {{"t_cup", "t_key"}, false}, {{"t_none"}, false}};
    for (const auto& c : title_cases) {
        titles.titles = c.list;
        EXPECT_EQ(titles.validate(cat.manager), c.valid);
        // Pair titles follow the same rule as the titles selector, checked against the same cases.
        logic::NecessaryObjectsPairs pairs;
        pairs.titles = c.list;
        EXPECT_EQ(pairs.validate(cat.manager), c.valid);
    }

    logic::NecessaryObjectsImages images;
    images.presentations = {"vase.png"};
    EXPECT_TRUE(images.validate(cat.manager));
    images.presentations = {"vase.png", "key.png"};
    EXPECT_FALSE(images.validate(cat.manager));
    images.presentations = {"t_cup"}; // a title is no presentation name
    EXPECT_FALSE(images.validate(cat.manager));

    // Key groups match objects by keys: "glass" finds the vase, but "metal" is carried only by the
    // item key, so adding that group makes validation fail.
    logic::NecessaryObjectsKeys keys_selector;
    keys_selector.groups.push_back(logic::KeyGroup{"g", keys({"glass"}), 1});
    EXPECT_TRUE(keys_selector.validate(cat.manager));
    keys_selector.groups.push_back(logic::KeyGroup{"h", keys({"metal"}), 1});
    EXPECT_FALSE(keys_selector.validate(cat.manager));

    logic::NecessaryObjectsDifferences differences;
    // The differences selector validates even against an empty catalogue with num set to 100.
    differences.num = 100;
    EXPECT_TRUE(differences.validate(logic::ObjsDataManager()));
}

} // namespace
