// The matching behind the level editor's fill test.
#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/choice_fill_test.h"

namespace {

using namespace choice_test;
using logic::FillabilityTest;
using logic::PlaceMatcher;

TEST(PlaceMatcherTest, AugmentingPathMovesEarlierHolder)
{
    // v0 may take 0 or 1, v1 only 0: v1 gets 0 by moving v0 to 1.
    PlaceMatcher m({{0, 1}, {0}}, 2);
    EXPECT_TRUE(m.try_vertex(0));
    EXPECT_EQ(m.holder(0), 0);
    EXPECT_TRUE(m.try_vertex(1));
    EXPECT_EQ(m.holder(0), 1);
    EXPECT_EQ(m.holder(1), 0);
    EXPECT_EQ(m.last_place(0), 1);
    EXPECT_EQ(m.last_place(1), 0);
    // A third vertex wanting 0 finds nothing.
    PlaceMatcher full({{0, 1}, {0}, {1}}, 2);
    EXPECT_TRUE(full.try_vertex(0));
    EXPECT_TRUE(full.try_vertex(1));
    EXPECT_FALSE(full.try_vertex(2));
}

TEST(PlaceMatcherTest, PlacesOutsideTheTestAreSkippedAndRecordsSurviveRestriction)
{
    PlaceMatcher m({{0, 1}, {1}}, 2);
    m.restrict_to({1});
    EXPECT_EQ(m.holder(0), PlaceMatcher::outside);
    EXPECT_TRUE(m.try_vertex(0)); // place 0 is outside: takes 1
    EXPECT_EQ(m.holder(1), 0);
    EXPECT_FALSE(m.try_vertex(1));
    EXPECT_FALSE(m.has_free_place(1));
    m.restrict_to({0});
    EXPECT_EQ(m.holder(1), PlaceMatcher::outside);
    EXPECT_EQ(m.last_place(0), 1); // only the places' side is reset
    EXPECT_EQ(m.first_free_place(0), 0);
}

TEST(PlaceMatcherTest, LongAugmentingPathDoesNotExhaustTheStack)
{
    // Vertex i (i < n) may take i or i + 1 and takes i; the last vertex wants place 0, which
    // shifts the whole chain by one place.
    const int n = 50000;
    std::vector<std::vector<int>> adjacency;
    for (int i = 0; i < n; ++i)
        adjacency.push_back({i, i + 1});
    adjacency.push_back({0});
    PlaceMatcher m(std::move(adjacency), static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(m.try_vertex(i));
    EXPECT_TRUE(m.try_vertex(n));
    EXPECT_EQ(m.holder(0), n);
    EXPECT_EQ(m.holder(n), n - 1);
}

// Objects named after the places they fit: "o_ab" fits places with key "a" or "b" only.
// Place i has the single key of its letter.
struct FillCase {
    const char* label;
    std::vector<std::vector<std::string>> groups; // object names per group
    std::vector<std::string> candidates;
    std::uint64_t to_place;
    std::string places; // one letter per free place
    bool expected;
};

class FillabilityCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillabilityCases, Verdict)
{
    const FillCase& c = GetParam();
    Catalogue cat;
    std::map<std::string, boost::shared_ptr<logic::ObjData>> made;
    auto obj = [&](const std::string& name) {
        if (!made.count(name)) {
            // The keys: every letter after "o_"; an object with keys {a, b} fits a place keyed "a".
            std::vector<std::string> k;
            for (char ch : name.substr(2))
                k.emplace_back(1, ch);
            cat.obj(name, "t_" + name, k);
            made[name] = cat.manager.obj_data(name);
        }
        return made[name];
    };
    std::vector<FillabilityTest::ObjDataList> groups;
    for (const auto& g : c.groups) {
        FillabilityTest::ObjDataList list;
        for (const auto& n : g)
            list.push_back(obj(n));
        groups.push_back(list);
    }
    FillabilityTest::ObjDataList candidates;
    for (const auto& n : c.candidates)
        candidates.push_back(obj(n));
    std::vector<logic::Place> free_places;
    for (std::size_t i = 0; i < c.places.size(); ++i) {
        const std::string key(1, c.places[i]);
        auto p = place(static_cast<int>(i));
        p.keys.add(key);
        free_places.push_back(p);
    }
    FillabilityTest test(cat.manager, groups, candidates, c.to_place, free_places);
    EXPECT_EQ(test.run(), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Markings, FillabilityCases,
    ::testing::Values(
        FillCase{"group fits one place", {{"o_a"}}, {}, 0, "ab", true},
        FillCase{"group that no free place accepts", {{"o_c"}}, {}, 0, "ab", false},
        FillCase{"group accepted through its second description", {{"o_c", "o_b"}}, {}, 0, "ab", true},
        FillCase{"two groups share the only place", {{"o_a"}, {"o_a"}}, {}, 0, "a", false},
        FillCase{"later group with one place the earlier may take", {{"o_ab"}, {"o_a"}}, {}, 0, "ab", false},
        FillCase{"later group with more places than earlier groups", {{"o_a"}, {"o_ab"}}, {}, 0, "ab", true},
        FillCase{"fewer candidates than must be placed", {}, {"o_ab"}, 2, "ab", false},
        FillCase{"enough candidates and places", {}, {"o_ab", "o_ab"}, 2, "ab", true},
        FillCase{"one of two rivals for one place", {}, {"o_a", "o_a"}, 1, "a", true},
        FillCase{"two rivals for one place", {}, {"o_a", "o_a"}, 2, "ab", false},
        FillCase{"candidate behind a group, room elsewhere", {{"o_a"}}, {"o_ab"}, 1, "ab", true},
        FillCase{"candidate whose only place a group may take", {{"o_a"}}, {"o_a"}, 1, "a", false},
        FillCase{"every other candidate counts, not only a - 1", {}, {"o_b", "o_a", "o_a"}, 2, "ab", false},
        FillCase{"nothing to place", {}, {}, 0, "", true},
        FillCase{"a huge count fails", {}, {"o_a"}, 0xFFFFFFFFu, "a", false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
