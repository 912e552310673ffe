// Choice of differences.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_differences.h"

namespace {

using namespace choice_test;
using logic::ChoiceEnv;
using logic::Random;

// Summary of one choice: each place id maps to the windows of its records. A place with one record
// is a difference, shown in a single picture; a place with two records is shown in both pictures.
struct Outcome {
    std::map<int, std::vector<int>> windows; // place id -> windows of its records
    int differences = 0;                     // places with one record
    int remaining = 0;                       // the task list's count
};

// Seeds a fresh Random, so a given seed always gives the same choice. It groups the choice's
// records by place id, counts the places left with exactly one record, and reads the count the
// tasks list keeps.
Outcome run(const logic::NecessaryObjectsDifferences& selector, const Catalogue& cat,
            const std::vector<logic::Place>& places, float percentage, std::uint32_t seed)
{
    Random random(seed);
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random}, places, percentage);
    Outcome out;
    for (const auto& r : c.objects)
        out.windows[place_id(r)].push_back(r.params.window);
    for (const auto& [id, w] : out.windows) {
        if (w.size() == 1)
            ++out.differences;
    }
    // Casting to a reference throws std::bad_cast if the tasks list is of another kind, which
    // fails the test instead of reading a wrong type.
    const auto& list = dynamic_cast<const logic::TasksListDifferences&>(*c.tasks_list);
    out.remaining = list.remaining;
    return out;
}

// Eight objects, flower0 to flower7: a pool large enough to fill every place the tests below use.
Catalogue garden()
{
    Catalogue cat;
    for (int i = 0; i < 8; ++i)
        cat.obj("flower" + std::to_string(i), "t_flower" + std::to_string(i));
    return cat;
}

// With num left unset, no record is a difference. The fixed flower0 in place 0 and the pool
// objects in places 1 to 3 each get records in windows 0 and 1, and nothing remains to find.
TEST(ChoiceDifferencesTest, NumZeroShowsEveryObjectInBothPictures)
{
    Catalogue cat = garden();
    logic::NecessaryObjectsDifferences selector;
    std::vector<logic::Place> places{place(0, {}, "flower0"), place(1), place(2), place(3)};
    const Outcome out = run(selector, cat, places, 100.0f, 5);
    EXPECT_EQ(out.windows.size(), 4u);
    for (const auto& [id, w] : out.windows)
        EXPECT_EQ(w, (std::vector<int>{0, 1})) << id;
    EXPECT_EQ(out.remaining, 0);
}

TEST(ChoiceDifferencesTest, AsManyDifferencesAsAskedWhenAllAreEligible)
{
    Catalogue cat = garden();
    logic::NecessaryObjectsDifferences selector;
    selector.num = 3;
    selector.output_group = 2;
    std::vector<logic::Place> places;
    for (int i = 0; i < 6; ++i)
        places.push_back(place(i));
    // Gathers, over twenty seeds, the window of every single-record place. Ending with both 0 and
    // 1 shows that differences land in either picture, not always in the same one.
    std::set<int> windows_seen;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const Outcome out = run(selector, cat, places, 100.0f, seed);
        // Every one of the six places is filled, exactly three of them hold a difference, and the
        // tasks list counts those three.
        EXPECT_EQ(out.windows.size(), 6u);
        EXPECT_EQ(out.differences, 3);
        EXPECT_EQ(out.remaining, 3);
        for (const auto& [id, w] : out.windows) {
            if (w.size() == 1)
                windows_seen.insert(w[0]);
        }
    }
    EXPECT_EQ(windows_seen, (std::set<int>{0, 1}));
    // Fewer objects than differences asked for: every object is a difference.
    selector.num = 10;
    // Two places and two pool objects but ten differences asked for: the count is capped at the
    // objects present, 2, and the tasks list follows.
    const Outcome few = run(selector, cat, {place(0), place(1)}, 100.0f, 3);
    EXPECT_EQ(few.differences, 2);
    EXPECT_EQ(few.remaining, 2);
}

TEST(ChoiceDifferencesTest, ItemsAndUntakeableObjectsAreNeverDifferences)
{
    Catalogue cat;
    cat.add(ObjEntry{"key", "t_key", {}, false, /*item=*/true});
    cat.add(ObjEntry{"statue", "t_statue", {}, false, false, /*takeable=*/false});
    cat.obj("rose", "t_rose");
    logic::NecessaryObjectsDifferences selector;
    selector.num = 3;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        // With 0 % only the placed objects appear; an unknown name gets no record.
        const Outcome out =
            run(selector, cat,
                {place(0, {}, "key"), place(1, {}, "statue"), place(2, {}, "rose"), place(3, {}, "ghost"), place(4)},
                0.0f, seed);
        // The item and the untakeable statue, fixed in places 0 and 1, are shown in both pictures.
        // Place 3's unknown name and the empty place 4 get no record, since 0 % adds nothing from
        // the pool.
        EXPECT_EQ(out.windows.at(0).size(), 2u);
        EXPECT_EQ(out.windows.at(1).size(), 2u);
        EXPECT_EQ(out.windows.count(3), 0u);
        EXPECT_EQ(out.windows.count(4), 0u);
        EXPECT_EQ(out.differences, 1); // the rose: three differences wanted, two visits left
        EXPECT_EQ(out.remaining, out.differences);
    }
}

TEST(ChoiceDifferencesTest, FillingSkipsPlacesNothingFitsAndNeverRepeatsAPoolObject)
{
    Catalogue cat;
    // Three objects with no keys; place 1 asks for key "zzz", which none of them has.
    cat.obj("a", "t_a").obj("b", "t_b").obj("c", "t_c");
    logic::NecessaryObjectsDifferences selector;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Random random(seed);
        const logic::Choice c = selector.choose(
            ChoiceEnv{cat.manager, random},
            {place(0, {}, "a"), place(1, {"zzz"}), place(2), place(3, {}, "a"), place(4), place(5)}, 100.0f);
        // Both fixed "a" stay; b and c fill two of the three open places; place 1 stays empty.
        std::map<std::string, int> count;
        std::set<int> ids;
        for (const auto& r : c.objects) {
            ++count[r.name];
            ids.insert(place_id(r));
        }
        // Each fixed "a" shows in both windows, giving 4 records. b and c appear once each in both
        // windows, so "a" is not drawn again from the pool.
        EXPECT_EQ(count, (std::map<std::string, int>{{"a", 4}, {"b", 2}, {"c", 2}}));
        // The place whose key nothing fits gets no record, and both places with a fixed object
        // keep theirs.
        EXPECT_EQ(ids.count(1), 0u);
        EXPECT_TRUE(ids.count(0) && ids.count(3));
        // Records follow the places' order.
        for (std::size_t i = 1; i < c.objects.size(); ++i)
            EXPECT_LE(place_id(c.objects[i - 1]), place_id(c.objects[i]));
    }
}

TEST(ChoiceDifferencesTest, FillingStopsAtThePercentage)
{
    Catalogue cat = garden();
    logic::NecessaryObjectsDifferences selector;
    std::vector<logic::Place> places;
    // Ten places: places 0 and 1 hold flower0 and flower1, and the other eight start empty.
    for (int i = 0; i < 10; ++i)
        places.push_back(place(i, {}, i < 2 ? "flower" + std::to_string(i) : ""));
    EXPECT_EQ(run(selector, cat, places, 0.0f, 1).windows.size(), 2u);
    // Half of ten places gives five filled places: the two fixed ones plus three from the pool.
    EXPECT_EQ(run(selector, cat, places, 50.0f, 1).windows.size(), 5u);
    // At 100 % only six unused flowers remain for the eight empty places, so 2 fixed + 6 = 8.
    EXPECT_EQ(run(selector, cat, places, 100.0f, 1).windows.size(), 8u); // the pool runs out
}

TEST(ChoiceDifferencesTest, Fillability)
{
    Catalogue cat;
    // Object b carries key "k", so it alone fits a place that asks for "k".
    cat.obj("a", "t_a").obj("b", "t_b", {"k"});
    logic::NecessaryObjectsDifferences selector;
    const struct {
        int num;
        std::vector<logic::Place> places;
        bool expected;
    } cases[] = {
        {2, {place(0, {}, "x"), place(1, {}, "y")}, true}, // enough placed objects
        {2, {place(0, {}, "a"), place(1)}, true},          // b fills the free place
        {2, {place(0, {}, "b"), place(1, {"k"})}, false},  // a does not fit the free place
        {3, {place(0), place(1), place(2)}, false},        // two descriptions for three objects
        {2, {place(0), place(1)}, true},
        {0, {}, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        selector.num = cases[i].num;
        // A fresh seed-1 Random for each case keeps one verdict from shifting the draws of the
        // next.
        Random random(1);
        EXPECT_EQ(selector.is_fillable(ChoiceEnv{cat.manager, random}, cases[i].places), cases[i].expected)
            << "case " << i;
    }
}

// The draws of seed 1 (see choice_test_support.h).
TEST(ChoiceDifferencesTest, DifferencesFillingThenSelectionSampling)
{
    Catalogue cat;
    // Place 0 holds x1; x2, x3 and x4 are the pool for the three free places.
    cat.obj("x1", "t1").obj("x2", "t2").obj("x3", "t3").obj("x4", "t4");
    logic::NecessaryObjectsDifferences selector;
    selector.num = 2;
    Random random(1);
    const logic::Choice c =
        selector.choose(ChoiceEnv{cat.manager, random}, {place(0, {}, "x1"), place(1), place(2), place(3)}, 100.0f);
    // Filling: free place 41 % 3 -> place 3 gets 18467 % 3 = x4; 6334 % 2 -> place 1 gets
    // 26500 % 2 = x2; then place 2 gets x3 (two draws modulo 1).
    // Selection: 11478 / 32767 <= 2/4: x1 is a difference in window 29358 % 2 = 0;
    // 26962 / 32767 > 1/3 and 24464 / 32767 > 1/2: both pictures; 5705 / 32767 <= 1/1: x4 is a
    // difference in window 28145 % 2 = 1.
    EXPECT_EQ(
        records_of(c.objects),
        (std::vector<Record>{{"x1", 0, 0}, {"x2", 1, 0}, {"x2", 1, 1}, {"x3", 2, 0}, {"x3", 2, 1}, {"x4", 3, 1}}));
    // The two differences, x1 and x4, are what remains to be found.
    EXPECT_EQ(dynamic_cast<const logic::TasksListDifferences&>(*c.tasks_list).remaining, 2);
    // The next draw must be the value that follows the traced sequence, so one extra or missing
    // draw in filling or selection changes it.
    EXPECT_EQ(random.next(), 23281);
}

} // namespace
