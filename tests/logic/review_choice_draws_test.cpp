// The choices draw the generator in a fixed order, so a seed always gives the same level.
// The expected levels were worked out by hand from the draws of seed 1:
// 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145.
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_pairs.h"
#include "logic/tasks_list_titles.h"

namespace {

using namespace choice_test;
using logic::ChoiceEnv;
using logic::Random;

// (name, place id, window) of every record, in order.
using Record = std::tuple<std::string, int, int>;
std::vector<Record> records_of(const logic::Choice& c) {
    std::vector<Record> result;
    for (const auto& r : c.objects) result.emplace_back(r.name, place_id(r), r.params.window);
    return result;
}

TEST(ReviewChoiceDraws, TitlesRandomTasksThenFillers) {
    Catalogue cat;
    cat.obj("o1", "t1").obj("o2", "t2").obj("o3", "t3").obj("o4", "t4");
    logic::NecessaryObjectsTitles selector;
    selector.num = 2;
    Random random(1);
    const logic::Choice c =
        selector.choose(ChoiceEnv{cat.manager, random}, {place(0), place(1), place(2)}, 100.0f);
    // Task: candidate 41 % 4 = o2, place 18467 % 3 = 2; task: candidate 6334 % 3 = o4 (after
    // o2 was swap-removed), place 26500 % 2 = 0; filler: candidate 19169 % 2 = o3, the last place.
    EXPECT_EQ(records_of(c), (std::vector<Record>{{"o2", 2, 0}, {"o4", 0, 0}, {"o3", 1, 0}}));
    EXPECT_EQ(dynamic_cast<const logic::TasksListTitles&>(*c.tasks_list).titles,
              (std::vector<std::string>{"t2", "t4"}));
    EXPECT_EQ(random.next(), 11478);  // exactly six draws were used
}

TEST(ReviewChoiceDraws, PairsListThenFirstSecondAndDescriptions) {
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
    EXPECT_EQ(records_of(c), (std::vector<Record>{{"b1", 3, 0}, {"b2", 1, 0}, {"a1", 0, 0}, {"a1", 2, 0}}));
    EXPECT_EQ(dynamic_cast<const logic::TasksListPairs&>(*c.tasks_list).titles,
              (std::vector<std::string>{"tB", "tA"}));
    EXPECT_EQ(random.next(), 5705);
}

TEST(ReviewChoiceDraws, DifferencesFillingThenSelectionSampling) {
    Catalogue cat;
    cat.obj("x1", "t1").obj("x2", "t2").obj("x3", "t3").obj("x4", "t4");
    logic::NecessaryObjectsDifferences selector;
    selector.num = 2;
    Random random(1);
    const logic::Choice c = selector.choose(ChoiceEnv{cat.manager, random},
                                            {place(0, {}, "x1"), place(1), place(2), place(3)}, 100.0f);
    // Filling: free place 41 % 3 -> place 3 gets 18467 % 3 = x4; 6334 % 2 -> place 1 gets
    // 26500 % 2 = x2; then place 2 gets x3 (two draws modulo 1).
    // Selection: 11478 / 32767 <= 2/4: x1 is a difference in window 29358 % 2 = 0;
    // 26962 / 32767 > 1/3 and 24464 / 32767 > 1/2: both pictures; 5705 / 32767 <= 1/1: x4 is a
    // difference in window 28145 % 2 = 1.
    EXPECT_EQ(records_of(c), (std::vector<Record>{{"x1", 0, 0},
                                                  {"x2", 1, 0},
                                                  {"x2", 1, 1},
                                                  {"x3", 2, 0},
                                                  {"x3", 2, 1},
                                                  {"x4", 3, 1}}));
    EXPECT_EQ(dynamic_cast<const logic::TasksListDifferences&>(*c.tasks_list).remaining, 2);
    EXPECT_EQ(random.next(), 23281);
}

}  // namespace
