// Choice by keys and its fill test.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_groups.h"

namespace {

using namespace choice_test;
using logic::ChoiceEnv;
using logic::KeyGroup;
using logic::Random;

// Reads the key-group task list out of a choice; a dynamic_cast to a reference throws
// std::bad_cast when the choice carries another kind of list, so a wrong list kind fails the test.
const logic::TasksListGroups& groups_of(const logic::Choice& c)
{
    return dynamic_cast<const logic::TasksListGroups&>(*c.tasks_list);
}

// Counts records by object name; a std::map keeps names sorted, so the result compares directly
// with a map literal as in the filler test.
std::map<std::string, int> name_counts(const logic::Choice& c)
{
    std::map<std::string, int> counts;
    for (const auto& r : c.objects)
        ++counts[r.name];
    return counts;
}

// Fruit (apple red, pear green), tools (hammer, saw), and plain scenery.
Catalogue orchard()
{
    Catalogue cat;
    // Only the apple carries both "fruit" and "red", so a red group and a fruit group compete for
    // it; rock and log carry no keys, so no key group here matches them.
    cat.obj("apple", "t_apple", {"fruit", "red"}).obj("pear", "t_pear", {"fruit", "green"});
    cat.obj("hammer", "t_hammer", {"tool"}).obj("saw", "t_saw", {"tool"});
    cat.obj("rock", "t_rock").obj("log", "t_log");
    return cat;
}

// Three fruits are asked for but only apple and pear carry "fruit", so the group must use both and
// repeat one; twenty seeds check the rule over many draws rather than one.
TEST(ChoiceKeysTest, GroupUsesEachDescriptionBeforeRepeatingOne)
{
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    // Passed through unchanged as the task list's shown_limit, checked at the end of each run.
    selector.output_group = 2;
    selector.groups.push_back(KeyGroup{"menu/fruit", keys({"fruit"}), 3});
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(6), 0.0f);
        const auto counts = name_counts(c);
        ASSERT_EQ(c.objects.size(), 3u);
        EXPECT_EQ(counts.size(), 2u); // apple and pear, one of them twice
        EXPECT_TRUE(counts.count("apple") && counts.count("pear"));
        const auto* group = groups_of(c).group(0);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title, "menu/fruit");
        EXPECT_EQ(group->count, 3);
        EXPECT_EQ(group->keys, keys({"fruit"}));
        EXPECT_EQ(groups_of(c).shown_limit, 2);
    }
}

// Groups are listed red first, fruit second: the preplaced apple satisfies the red group, so the
// fruit group still needs an object and must take pear in a free place.
TEST(ChoiceKeysTest, PlacedObjectCountsForTheFirstGroupThatNeedsIt)
{
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    selector.groups.push_back(KeyGroup{"menu/red", keys({"red"}), 1});
    selector.groups.push_back(KeyGroup{"menu/fruit", keys({"fruit"}), 1});
    Random random(2);
    // Place 0 already holds the apple; places 1 and 2 are free.
    const logic::Choice c =
        selector.choose(ChoiceEnv{cat.manager, random}, {place(0, {}, "apple"), place(1), place(2)}, 0.0f);
    ASSERT_EQ(c.objects.size(), 2u);
    EXPECT_EQ(c.objects[0].name, "apple");
    // The preplaced apple keeps its place and comes first in the records, ahead of the objects the
    // choice adds.
    EXPECT_EQ(place_id(c.objects[0]), 0);
    EXPECT_EQ(c.objects[1].name, "pear");                  // the fruit group can no longer use the apple's place
    EXPECT_EQ(groups_of(c).group(0)->title, "menu/fruit"); // groups in title order
    EXPECT_EQ(groups_of(c).group(1)->title, "menu/red");
    EXPECT_EQ(groups_of(c).group(0)->count, 1);
    EXPECT_EQ(groups_of(c).group(1)->count, 1);

    // A group that needs nothing claims nothing: the placed apple is scenery.
    selector.groups = {KeyGroup{"menu/red", keys({"red"}), 0}};
    // With a need of zero the red group neither claims the apple nor appears among the tasks, so
    // task_count is 0 while the apple stays as a record; the generator simply continues from the
    // first choice.
    const logic::Choice none = selector.choose(ChoiceEnv{cat.manager, random}, {place(0, {}, "apple")}, 0.0f);
    EXPECT_EQ(names(none.objects), std::vector<std::string>{"apple"});
    EXPECT_EQ(groups_of(none).task_count(), 0);
}

// The fruit group needs nothing yet still reserves its descriptions: pear never appears, not even
// as a filler, while apple is still placed once by the later red group.
TEST(ChoiceKeysTest, GroupObjectsAreNeverFillersButLaterGroupsMayUseThem)
{
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    selector.groups.push_back(KeyGroup{"menu/fruit", keys({"fruit"}), 0});
    selector.groups.push_back(KeyGroup{"menu/red", keys({"red"}), 1});
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Random random(seed);
        // The third argument is 100.0f here and eight places leave room, so fillers appear; the
        // tests passing 0.0f get only the groups' objects.
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(8), 100.0f);
        const auto counts = name_counts(c);
        // Pear matches the fruit group's keys, so no filler may use it.
        EXPECT_EQ(counts.count("pear"), 0u);
        EXPECT_EQ(counts.at("apple"), 1); // placed by the red group
        EXPECT_EQ(c.objects[0].name, "apple");
        // Fillers: every other randomable description once.
        EXPECT_EQ(counts,
                  (std::map<std::string, int>{{"apple", 1}, {"hammer", 1}, {"log", 1}, {"rock", 1}, {"saw", 1}}));
    }
}

// A tools group asks for five, but only places 0 and 1 take a tool; the choice places two and the
// group records count 2, the number actually placed rather than the five requested.
TEST(ChoiceKeysTest, GroupEndsShortWhenPlacesRunOut)
{
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    selector.groups.push_back(KeyGroup{"menu/tools", keys({"tool"}), 5});
    Random random(6);
    // Place 2 accepts only fruit; two places for tools.
    const logic::Choice c =
        selector.choose(ChoiceEnv{cat.manager, random}, {place(0), place(1, {"tool"}), place(2, {"fruit"})}, 0.0f);
    EXPECT_EQ(c.objects.size(), 2u);
    EXPECT_EQ(groups_of(c).group(0)->count, 2);
    std::set<int> ids;
    for (const auto& r : c.objects)
        ids.insert(place_id(r));
    // Each tool lands in one of the two tool-capable places, never in the fruit-only place 2.
    EXPECT_EQ(ids, (std::set<int>{0, 1}));
}

// The cases show the rules is_fillable keeps: a placed object counts for one group only, the first
// matching group takes it even beyond its need, a place an earlier group's object may take is lost
// to later groups, and a huge count is rejected.
TEST(ChoiceKeysTest, Fillability)
{
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    const struct {
        const char* label;
        std::vector<KeyGroup> groups;
        std::vector<logic::Place> places;
        bool expected;
    } cases[] = {
        {"two fruits, two places", {{"f", keys({"fruit"}), 2}}, {place(0), place(1)}, true},
        {"three fruits, two places", {{"f", keys({"fruit"}), 3}}, {place(0), place(1)}, false},
        {"enough placed objects need no place", {{"f", keys({"fruit"}), 1}}, {place(0, {}, "pear")}, true},
        {"a placed object counts once",
         {{"f", keys({"fruit"}), 1}, {"r", keys({"red"}), 1}},
         {place(0, {}, "apple")},
         false},
        {"the first group claims a placed object beyond its need",
         {{"f", keys({"fruit"}), 0}, {"r", keys({"red"}), 1}},
         {place(0, {}, "apple"), place(1, {"tool"})},
         false},
        {"two groups, one place", {{"f", keys({"fruit"}), 1}, {"t", keys({"tool"}), 1}}, {place(0)}, false},
        {"two groups, two places", {{"f", keys({"fruit"}), 1}, {"t", keys({"tool"}), 1}}, {place(0), place(1)}, true},
        {"a place only the earlier group may take",
         {{"f", keys({"fruit"}), 1}, {"r", keys({"red"}), 1}},
         {place(0, {"red"}), place(1, {"green"})},
         false},
        {"the later group has a place of its own",
         {{"f", keys({"fruit"}), 1}, {"t", keys({"tool"}), 1}},
         {place(0, {"fruit"}), place(1, {"tool"})},
         true},
        {"an optional object of the earlier group may take the later group's only place",
         {{"f", keys({"fruit"}), 1}, {"t", keys({"tool"}), 1}},
         {place(0), place(1, {"green"})},
         false},
        {"groups with no randomable description are left to the placed objects",
         {{"n", keys({"nothing"}), 1}},
         {place(0)},
         true},
        {"tools fit only tool places", {{"t", keys({"tool"}), 2}}, {place(0, {"tool"}), place(1, {"fruit"})}, false},
        {"a huge count fails fast", {{"t", keys({"tool"}), 2000000000}}, {place(0), place(1)}, false},
    };
    for (const auto& c : cases) {
        selector.groups = c.groups;
        // A fresh Random(1) per case keeps each case independent of the draws of the cases before
        // it.
        Random random(1);
        EXPECT_EQ(selector.is_fillable(ChoiceEnv{cat.manager, random}, c.places), c.expected) << c.label;
    }
}

// Cross-checks is_fillable against choose: each marking must first test fillable, then thirty
// seeded choices must each give both groups their full counts.
TEST(ChoiceKeysTest, FillabilityAgreesWithRepeatedChoices)
{
    // Whenever the test says yes, the choice gives every group its full count.
    Catalogue cat = orchard();
    logic::NecessaryObjectsKeys selector;
    selector.groups = {KeyGroup{"f", keys({"fruit"}), 2}, KeyGroup{"t", keys({"tool"}), 1}};
    // The markings narrow from three free places to keyed places and a preplaced apple; each still
    // admits two fruits and one tool.
    const std::vector<std::vector<logic::Place>> markings = {
        {place(0), place(1), place(2)},
        {place(0, {"fruit"}), place(1), place(2, {"tool"})},
        {place(0, {"red"}), place(1, {"green"}), place(2, {"tool"})},
        {place(0, {}, "apple"), place(1, {"green"}), place(2, {"tool"})},
    };
    for (std::size_t m = 0; m < markings.size(); ++m) {
        Random random(1);
        ASSERT_TRUE(selector.is_fillable(ChoiceEnv{cat.manager, random}, markings[m])) << "marking " << m;
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            Random r(seed);
            const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, r}, markings[m], 0.0f);
            const auto& list = groups_of(c);
            ASSERT_EQ(list.task_count(), 2) << "marking " << m;
            for (int g = 0; g < 2; ++g) {
                const auto* group = list.group(g);
                // Groups are matched by title, so the check does not depend on the order in which
                // group(g) lists them.
                EXPECT_EQ(group->count, group->title == "f" ? 2 : 1) << "marking " << m << " seed " << seed;
            }
        }
    }
}

} // namespace
