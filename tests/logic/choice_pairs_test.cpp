// Choice of pairs.
#include <set>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_pairs.h"

namespace {

using namespace choice_test;
using logic::ChoiceEnv;
using logic::Random;

const logic::TasksListPairs& pairs_of(const logic::Choice& c)
{
    return dynamic_cast<const logic::TasksListPairs&>(*c.tasks_list);
}

// Cups carry the key "k"; plates carry no key and so fit only places without keys.
Catalogue tableware()
{
    Catalogue cat;
    cat.obj("cup1", "t_cup", {"k"}).obj("cup2", "t_cup", {"k"});
    cat.obj("plate1", "t_plate").obj("plate2", "t_plate");
    cat.obj("bowl", "t_bowl"); // a title with one object pairs two copies of it
    return cat;
}

TEST(ChoicePairsTest, TwoPlacedObjectsOfOneTitlePairFirst)
{
    Catalogue cat = tableware();
    logic::NecessaryObjectsPairs selector(logic::task_mode_titles);
    selector.num = 1;
    selector.output_group = 3;
    const std::vector<logic::Place> places{place(0, {}, "cup1"), place(1), place(2, {}, "cup2"), place(3),
                                           place(4, {}, "plate1")};
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, places, 0.0f);
        EXPECT_EQ(pairs_of(c).titles, std::vector<std::string>{"t_cup"});
        EXPECT_EQ(pairs_of(c).remaining, 1);
        EXPECT_EQ(pairs_of(c).shown_limit, 3);
        EXPECT_EQ(pairs_of(c).task_mode, logic::task_mode_titles);
        ASSERT_EQ(c.objects.size(), 3u); // the pair, then the placed plate as scenery
        EXPECT_EQ((std::set<int>{place_id(c.objects[0]), place_id(c.objects[1])}), (std::set<int>{0, 2}));
        EXPECT_EQ(c.objects[2].name, "plate1");
    }
}

TEST(ChoicePairsTest, PlacedObjectGetsARandomPartner)
{
    Catalogue cat = tableware();
    logic::NecessaryObjectsPairs selector;
    selector.titles = {"t_cup"};
    selector.num = 1;
    // Place 2 takes no cup.
    const std::vector<logic::Place> places{place(0), place(1, {}, "cup2"), place(2, {"zzz"}), place(3, {"k"})};
    std::set<int> partner_places;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, places, 0.0f);
        ASSERT_EQ(c.objects.size(), 2u);
        EXPECT_EQ(c.objects[0].name, "cup2"); // the placed object is the first of the pair
        EXPECT_EQ(place_id(c.objects[0]), 1);
        EXPECT_EQ(c.objects[1].name.substr(0, 3), "cup");
        partner_places.insert(place_id(c.objects[1]));
    }
    EXPECT_EQ(partner_places, (std::set<int>{0, 3}));
}

TEST(ChoicePairsTest, TitlesRepeatOnlyInNumMode)
{
    Catalogue cat;
    cat.obj("cup1", "t_cup").obj("cup2", "t_cup");
    std::vector<logic::Place> places;
    for (int i = 0; i < 6; ++i)
        places.push_back(place(i));
    Random random(7);
    logic::NecessaryObjectsPairs titles_mode(logic::task_mode_titles);
    titles_mode.num = 3;
    EXPECT_EQ(pairs_of(titles_mode.choose(ChoiceEnv{cat.manager, random}, places, 0.0f)).titles.size(), 1u);
    logic::NecessaryObjectsPairs num_mode(logic::task_mode_num);
    num_mode.num = 3;
    const logic::Choice c = num_mode.choose(ChoiceEnv{cat.manager, random}, places, 0.0f);
    EXPECT_EQ(pairs_of(c).titles, (std::vector<std::string>(3, "t_cup")));
    EXPECT_EQ(pairs_of(c).remaining, 3);
    EXPECT_EQ(c.objects.size(), 6u);
}

TEST(ChoicePairsTest, EveryPairHasTwoObjectsOfItsTitleInTwoPlaces)
{
    Catalogue cat = tableware();
    cat.obj("pot1", "t_pot").obj("pot2", "t_pot").obj("pot3", "t_pot");
    logic::NecessaryObjectsPairs selector;
    selector.num = 3;
    std::vector<logic::Place> places;
    for (int i = 0; i < 8; ++i)
        places.push_back(place(i));
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, places, 100.0f);
        const auto& titles = pairs_of(c).titles;
        ASSERT_EQ(titles.size(), 3u);
        EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 3u);
        std::set<int> ids;
        for (const auto& r : c.objects)
            ids.insert(place_id(r));
        EXPECT_EQ(ids.size(), c.objects.size());
        for (std::size_t p = 0; p < 3; ++p) {
            // Pair p is records 2p and 2p + 1, both of its title.
            const std::string t = titles[p].substr(2);
            EXPECT_EQ(c.objects[2 * p].name.substr(0, t.size()), t);
            EXPECT_EQ(c.objects[2 * p + 1].name.substr(0, t.size()), t);
        }
        // The two places left get fillers of the one title no pair took (the bowl alone fills
        // one of them).
        ASSERT_GE(c.objects.size(), 7u);
        ASSERT_LE(c.objects.size(), 8u);
        const std::set<std::string> paired(titles.begin(), titles.end());
        for (std::size_t i = 6; i < c.objects.size(); ++i) {
            EXPECT_EQ(paired.count(cat.manager.presentation(c.objects[i].name + ".png")->title_key), 0u);
        }
    }
}

TEST(ChoicePairsTest, NoPairWithoutTwoPlaces)
{
    Catalogue cat = tableware();
    logic::NecessaryObjectsPairs selector;
    selector.titles = {"t_plate"};
    selector.num = 2;
    Random random(3);
    // One place: the listed title finds no pair, no random pair is tried.
    logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, {place(0)}, 0.0f);
    EXPECT_TRUE(pairs_of(c).titles.empty());
    EXPECT_TRUE(c.objects.empty());
    // Three places: one pair, and the last place stays empty.
    selector.titles.clear();
    c = selector.choose(ChoiceEnv{cat.manager, random}, {place(0), place(1), place(2)}, 0.0f);
    EXPECT_EQ(pairs_of(c).titles.size(), 1u);
    EXPECT_EQ(c.objects.size(), 2u);
}

TEST(ChoicePairsTest, FillableOnlyWhenEveryTrialMakesAllPairs)
{
    Catalogue cat = tableware();
    logic::NecessaryObjectsPairs selector;
    selector.num = 2;
    // Plates fit only the two places without keys; cups fit all four.
    const std::vector<logic::Place> loose{place(0), place(1), place(2), place(3)};
    Random random(1);
    EXPECT_TRUE(selector.is_fillable(ChoiceEnv{cat.manager, random}, loose));

    // The listed cups go first and take a no-key place in five runs of six; the plates then
    // find no pair. Some single runs still make both pairs.
    selector.titles = {"t_cup"};
    const std::vector<logic::Place> tight{place(0, {"k"}), place(1, {"k"}), place(2), place(3)};
    int complete_runs = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random r(seed);
        int made = 0;
        selector.choose_counted(ChoiceEnv{cat.manager, r}, tight, 0.0f, made);
        if (made == 2)
            ++complete_runs;
    }
    EXPECT_GT(complete_runs, 0);
    EXPECT_LT(complete_runs, 40);
    Random trial(1);
    EXPECT_FALSE(selector.is_fillable(ChoiceEnv{cat.manager, trial}, tight));

    // A trial that makes more pairs than asked for fails too.
    selector.titles = {"t_cup", "t_plate"};
    selector.num = 1;
    EXPECT_FALSE(selector.is_fillable(ChoiceEnv{cat.manager, trial}, loose));
}

// The draws of seed 1 (see choice_test_support.h).
TEST(ChoicePairsTest, PairsListThenFirstSecondAndDescriptions)
{
    Catalogue cat;
    cat.obj("a1", "tA").obj("a2", "tA").obj("b1", "tB").obj("b2", "tB");
    logic::NecessaryObjectsPairs selector(logic::task_mode_titles);
    selector.num = 2;
    Random random(1);
    const logic::Choice c =
        selector.choose(ChoiceEnv{cat.manager, random}, {place(0), place(1), place(2), place(3)}, 0.0f);
    // First pair: list 41 % 2 = tB, first 18467 % 4 = 3, second 6334 % 3 = 1, descriptions
    // 26500 % 2 = b1 and 19169 % 2 = b2. Places left: 0 and 2. Second pair: list 15724 % 1,
    // first 11478 % 2 = 0, second 29358 % 1 = 0 moved past the first, descriptions a1 and a1.
    EXPECT_EQ(records_of(c.objects), (std::vector<Record>{{"b1", 3, 0}, {"b2", 1, 0}, {"a1", 0, 0}, {"a1", 2, 0}}));
    EXPECT_EQ(dynamic_cast<const logic::TasksListPairs&>(*c.tasks_list).titles, (std::vector<std::string>{"tB", "tA"}));
    EXPECT_EQ(random.next(), 5705);
}

} // namespace
