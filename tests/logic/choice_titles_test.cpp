// Choice by titles and by images, and the shared random placement and filler steps.
#include <set>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/choice_common.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_images.h"
#include "logic/tasks_list_titles.h"

namespace {

using namespace choice_test;
using logic::ChoiceEnv;
using logic::Random;

const logic::TasksListTitles& titles_of(const logic::Choice& c)
{
    return dynamic_cast<const logic::TasksListTitles&>(*c.tasks_list);
}

// Kitchen catalogue: two cups, one plate, one bowl, one spoon; a key "k" only the cups carry.
Catalogue kitchen()
{
    Catalogue cat;
    cat.obj("cup1", "t_cup", {"k"}).obj("cup2", "t_cup", {"k"});
    cat.obj("plate", "t_plate").obj("bowl", "t_bowl").obj("spoon", "t_spoon");
    return cat;
}

TEST(ChoiceTitlesTest, ListedTitleUsesTheObjectAlreadyPlaced)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    selector.titles = {"t_cup"};
    selector.num = 1;
    selector.output_group = 4;
    std::vector<logic::Place> places{place(0), place(1, {}, "cup2"), place(2)};
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, places, 0.0f);
        ASSERT_EQ(c.objects.size(), 1u);
        EXPECT_EQ(c.objects[0].name, "cup2");
        EXPECT_EQ(place_id(c.objects[0]), 1);
        EXPECT_EQ(c.objects[0].params.window, 0);
        EXPECT_EQ(titles_of(c).titles, std::vector<std::string>{"t_cup"});
        EXPECT_EQ(titles_of(c).shown_limit, 4);
    }
}

TEST(ChoiceTitlesTest, RandomTasksHaveDistinctTitles)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    selector.num = 4;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(6), 0.0f);
        const auto& titles = titles_of(c).titles;
        ASSERT_EQ(titles.size(), 4u);
        EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 4u);
        EXPECT_EQ(c.objects.size(), 4u); // no fillers at 0 %
        std::set<int> ids;
        for (const auto& r : c.objects)
            ids.insert(place_id(r));
        EXPECT_EQ(ids.size(), 4u);
    }
    // Only four titles exist: asking for five gives four.
    selector.num = 5;
    Random random(3);
    EXPECT_EQ(titles_of(selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(8), 0.0f)).titles.size(),
              4u);
}

TEST(ChoiceTitlesTest, ListLongerThanNum)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    selector.titles = {"t_plate", "t_bowl", "t_spoon"};
    selector.num = 2;
    Random random(5);
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(5), 0.0f);
    EXPECT_EQ(titles_of(c).titles, (std::vector<std::string>{"t_plate", "t_bowl", "t_spoon"}));
    EXPECT_EQ(sorted(names(c.objects)), (std::vector<std::string>{"bowl", "plate", "spoon"}));
    EXPECT_FALSE(selector.is_fillable(ChoiceEnv{cat.manager, random}, free_choice_places(5)));
}

TEST(ChoiceTitlesTest, RepeatedEntryAndEntriesWithoutRoom)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    // The second "t_cup" finds no placed cup (the first took it) and gets a free place.
    selector.titles = {"t_cup", "t_cup"};
    selector.num = 2;
    Random random(9);
    logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random},
                                      {place(0, {"k"}), place(1, {}, "cup1"), place(2, {"zzz"})}, 0.0f);
    ASSERT_EQ(c.objects.size(), 2u);
    EXPECT_EQ(c.objects[0].name, "cup1");
    EXPECT_EQ(place_id(c.objects[0]), 1);
    EXPECT_EQ(place_id(c.objects[1]), 0); // the only free place a cup fits
    EXPECT_EQ(titles_of(c).titles.size(), 2u);

    // No free place at all: the listed entry without a placed object gets no task; the placed
    // object that is not asked for becomes scenery.
    selector.titles = {"t_plate"};
    selector.num = 1;
    c = selector.choose(ChoiceEnv{cat.manager, random}, {place(0, {}, "bowl")}, 0.0f);
    EXPECT_TRUE(titles_of(c).titles.empty());
    EXPECT_EQ(names(c.objects), std::vector<std::string>{"bowl"});
}

TEST(ChoiceTitlesTest, FillersFollowThePercentageOfTheStartingPlaces)
{
    Catalogue cat;
    for (int i = 0; i < 12; ++i)
        cat.obj("o" + std::to_string(i), "t" + std::to_string(i));
    logic::NecessaryObjectsTitles selector; // no tasks: every object is a filler
    const struct {
        int places;
        int fixed;
        float percentage;
        std::size_t objects;
    } cases[] = {
        {10, 0, 0.0f, 0},    // no filler at 0 %
        {10, 0, 50.0f, 5},   // stops once half the places are used
        {10, 0, 30.0f, 3},   // 30 x 0.01f is just below 0.3
        {10, 3, 50.0f, 5},   // fixed objects count as used: 3 of them and 2 fillers
        {10, 6, 50.0f, 6},   // already above the percentage: no filler
        {20, 0, 100.0f, 12}, // fillers stop when the candidates run out
    };
    for (const auto& c : cases) {
        std::vector<logic::Place> places;
        for (int i = 0; i < c.places; ++i)
            places.push_back(i < c.fixed ? place(i, {}, "o" + std::to_string(i)) : place(i));
        Random random(11);
        const logic::Choice choice = selector.choose(ChoiceEnv{cat.manager, random}, places, c.percentage);
        EXPECT_EQ(choice.objects.size(), c.objects)
            << c.places << " places, " << c.fixed << " fixed, " << c.percentage << " %";
        const std::vector<std::string> made = names(choice.objects);
        EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), c.objects); // no description twice
    }
}

TEST(ChoiceTitlesTest, PlacesWithKeysNoCandidateHasStayEmpty)
{
    Catalogue cat = kitchen();
    cat.add(ObjEntry{"knife", "t_knife", {"sharp"}, /*randomable=*/false}); // never random
    cat.add(ObjEntry{"fork", "t_fork", {"sharp"}, true, /*item=*/true});    // items never random
    logic::NecessaryObjectsTitles selector;
    selector.num = 10;
    Random random(2);
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random},
                                            {place(0, {"sharp"}), place(1, {"k"}), place(2, {"sharp"})}, 100.0f);
    ASSERT_EQ(c.objects.size(), 1u);
    EXPECT_EQ(place_id(c.objects[0]), 1);
    EXPECT_EQ(c.objects[0].name.substr(0, 3), "cup");
}

TEST(ChoiceTitlesTest, SameSeedSameChoice)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    selector.titles = {"t_bowl"};
    selector.num = 3;
    auto run = [&](std::uint32_t seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, free_choice_places(7), 60.0f);
        std::vector<std::string> out = titles_of(c).titles;
        for (const auto& r : c.objects)
            out.push_back(r.name + "@" + std::to_string(place_id(r)));
        return out;
    };
    EXPECT_EQ(run(1234), run(1234));
    bool differs = false;
    for (std::uint32_t seed = 1; seed < 20 && !differs; ++seed)
        differs = run(seed) != run(1234);
    EXPECT_TRUE(differs);
}

TEST(ChoiceTitlesTest, FillabilityOfAMarking)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsTitles selector;
    const struct {
        std::vector<std::string> titles;
        int num;
        std::vector<logic::Place> places;
        bool expected;
    } cases[] = {
        {{"t_cup"}, 1, {place(0, {"k"})}, true},
        {{"t_cup"}, 1, {place(0, {"zzz"})}, false},   // no place takes a cup
        {{"t_cup"}, 1, {place(0, {}, "cup1")}, true}, // already placed
        {{"t_cup", "t_plate"}, 3, {place(0), place(1), place(2)}, true},
        {{"t_cup", "t_plate"}, 3, {place(0), place(1)}, false}, // a random task has no room
        {{"t_cup"}, 1, {place(0, {"k"}), place(1, {"k"})}, true},
        {{"t_cup", "t_plate"}, 2, {place(0, {"k"}), place(1, {"k"})}, false}, // plates need no-key places
        {{}, 4, {place(0), place(1), place(2), place(3)}, true},
        {{}, 6, {place(0), place(1), place(2), place(3), place(4), place(5)}, false}, // four titles, six objects
        {{"t_cup"}, 0, {place(0), place(1)}, false},                                  // num below the list
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        selector.titles = cases[i].titles;
        selector.num = cases[i].num;
        Random random(1);
        EXPECT_EQ(selector.is_fillable(ChoiceEnv{cat.manager, random}, cases[i].places), cases[i].expected)
            << "case " << i;
    }
}

TEST(ChoiceImagesTest, TasksCarryThePictureAndThePlacesTurn)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsImages selector(logic::image_type_contour);
    selector.presentations = {"plate.png"};
    selector.num = 2;
    logic::Place turned = place(0);
    turned.params[0].presentation.angle = 90.0f;
    turned.params[0].presentation.reflection_ver = true;
    logic::Place fixed_cup = place(1, {}, "cup1");
    fixed_cup.params[0].presentation.reflection_hor = true;
    Random random(4);
    // The plate fits only place 0 (place 1 holds the cup), the random task is the cup... or
    // any other picture in place 2.
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, {turned, fixed_cup, place(2, {"k"})}, 0.0f);
    const auto& images = dynamic_cast<const logic::TasksListImages&>(*c.tasks_list).images;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0], (logic::ImageTask{"plate.png", 90.0f, false, true}));
    EXPECT_EQ(images[1].file_name.substr(0, 3), "cup"); // place 2 takes only cups
    EXPECT_EQ(images[1].angle, 0.0f);
    // The placed cup is scenery, recorded before the random task's object.
    EXPECT_EQ(names(c.objects)[0], "plate");
    EXPECT_EQ(names(c.objects)[1], "cup1");
    EXPECT_NE(images[1].file_name, "cup1.png"); // its picture was taken out of the pool
}

TEST(ChoiceImagesTest, MatchesByPresentationNotTitle)
{
    Catalogue cat = kitchen();
    logic::NecessaryObjectsImages selector;
    selector.presentations = {"cup2.png"};
    selector.num = 1;
    Random random(8);
    // cup1 stands in a place: same title, other picture; the task takes a free place for cup2.
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, {place(0, {}, "cup1"), place(1)}, 0.0f);
    ASSERT_EQ(c.objects.size(), 2u);
    EXPECT_EQ(c.objects[0].name, "cup2");
    EXPECT_EQ(place_id(c.objects[0]), 1);
    EXPECT_TRUE(selector.is_fillable(ChoiceEnv{cat.manager, random}, {place(0, {}, "cup1"), place(1)}));
    EXPECT_FALSE(selector.is_fillable(ChoiceEnv{cat.manager, random}, {place(0, {}, "cup1")}));
}

TEST(ChoiceCommonTest, FreePlaceIsChosenBeforeTheDescription)
{
    Catalogue cat = kitchen();
    logic::choice::ObjDataList allowed{cat.manager.obj_data("cup1"), cat.manager.obj_data("cup2"),
                                       cat.manager.obj_data("plate")};
    // Place 1 holds an object and place 2 takes nothing allowed: only places 0 and 3 count.
    const std::vector<logic::Place> places{place(0, {"k"}), place(1, {}, "bowl"), place(2, {"zzz"}), place(3)};
    std::set<std::size_t> seen_places;
    std::set<std::string> seen_names;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random random(seed);
        const auto r = logic::choice::choose_for_free_place(ChoiceEnv{cat.manager, random}, allowed, places);
        ASSERT_TRUE(r.found);
        seen_places.insert(r.place);
        seen_names.insert(r.name);
        if (r.place == 0) {
            EXPECT_NE(r.name, "plate");
        }
    }
    EXPECT_EQ(seen_places, (std::set<std::size_t>{0, 3}));
    EXPECT_EQ(seen_names, (std::set<std::string>{"cup1", "cup2", "plate"}));
    Random random(1);
    EXPECT_FALSE(
        logic::choice::choose_for_free_place(ChoiceEnv{cat.manager, random}, allowed, {place(2, {"zzz"})}).found);
}

// The draws of seed 1 (see choice_test_support.h).
TEST(ChoiceTitlesTest, TitlesRandomTasksThenFillers)
{
    Catalogue cat;
    cat.obj("o1", "t1").obj("o2", "t2").obj("o3", "t3").obj("o4", "t4");
    logic::NecessaryObjectsTitles selector;
    selector.num = 2;
    Random random(1);
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, {place(0), place(1), place(2)}, 100.0f);
    // Task: candidate 41 % 4 = o2, place 18467 % 3 = 2; task: candidate 6334 % 3 = o4 (after
    // o2 was swap-removed), place 26500 % 2 = 0; filler: candidate 19169 % 2 = o3, the last place.
    EXPECT_EQ(records_of(c.objects), (std::vector<Record>{{"o2", 2, 0}, {"o4", 0, 0}, {"o3", 1, 0}}));
    EXPECT_EQ(dynamic_cast<const logic::TasksListTitles&>(*c.tasks_list).titles,
              (std::vector<std::string>{"t2", "t4"}));
    EXPECT_EQ(random.next(), 11478); // exactly six draws were used
}

} // namespace
