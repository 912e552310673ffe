/*
 * Decides whether the random choice can always be completed, by bipartite matching between objects
 * and free places. The graph has one vertex per required group, listed first, then one per
 * optional candidate, so candidate j is vertex group_count + j. Each vertex is tested alone: only
 * its places are put in play, the other vertices are matched into them as far as they go, and it
 * passes when one of its places is still left over.
 */
#include "logic/choice_fill_test.h"

#include <algorithm>
#include <utility>

namespace ravel::gloam::logic {

// Every place starts free and no vertex has a last place; visited stamps start at zero while the
// first attempt uses stamp 1.
PlaceMatcher::PlaceMatcher(std::vector<std::vector<int>> adjacency, std::size_t place_count)
    : adjacency_(std::move(adjacency)), assignment_(place_count, free), last_place_(adjacency_.size(), no_place),
      visited_(adjacency_.size(), 0)
{}

void PlaceMatcher::restrict_to(const std::vector<int>& places)
{
    std::fill(assignment_.begin(), assignment_.end(), outside);
    for (int u : places)
        assignment_[static_cast<std::size_t>(u)] = free;
}

void PlaceMatcher::free_all() { std::fill(assignment_.begin(), assignment_.end(), free); }

bool PlaceMatcher::has_free_place(int v) const { return first_free_place(v) >= 0; }

int PlaceMatcher::first_free_place(int v) const
{
    for (int u : places_of(v)) {
        if (holder(u) == free)
            return u;
    }
    return -1;
}

bool PlaceMatcher::try_vertex(int v)
{
    // A new stamp clears every visited flag at once.
    if (++stamp_ == 0) {
        // After wrap-around old stamps could equal new ones, so all flags are zeroed and counting
        // restarts at 1.
        std::fill(visited_.begin(), visited_.end(), 0u);
        stamp_ = 1;
    }
    stack_.clear();
    visited_[static_cast<std::size_t>(v)] = stamp_;
    // A frame holds a vertex and the index of the next place in its list to try; next - 1 is the
    // place it is exploring.
    stack_.push_back({v, 0});
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        const std::vector<int>& adj = adjacency_[static_cast<std::size_t>(top.vertex)];
        if (top.next >= adj.size()) {
            stack_.pop_back(); // no place works for this vertex; its caller goes on
            continue;
        }
        const int u = adj[top.next++];
        const int h = holder(u);
        if (h == free) {
            // Augment: every vertex on the path takes the place it is exploring.
            for (const Frame& f : stack_) {
                // Each frame above the root was pushed as the holder of the place the frame below
                // it explores, so moving every vertex onto its explored place shifts the chain by
                // one and the root gains a place without any vertex losing one.
                const int place = adjacency_[static_cast<std::size_t>(f.vertex)][f.next - 1];
                assignment_[static_cast<std::size_t>(place)] = f.vertex;
                last_place_[static_cast<std::size_t>(f.vertex)] = place;
            }
            stack_.clear();
            return true;
        }
        if (h == outside)
            continue;
        // A vertex already visited in this attempt is not explored again, so each attempt scans
        // each edge at most once.
        if (visited_[static_cast<std::size_t>(h)] != stamp_) {
            visited_[static_cast<std::size_t>(h)] = stamp_;
            stack_.push_back({h, 0}); // `top` is not used after this
        }
    }
    return false;
}

std::vector<int> fitting_places(const ObjsDataManager& catalogue, const ObjData& obj,
                                const std::vector<Place>& free_places)
{
    std::vector<int> result;
    for (std::size_t u = 0; u < free_places.size(); ++u) {
        if (obj.contain_keys(catalogue, free_places[u].keys))
            result.push_back(static_cast<int>(u));
    }
    return result;
}

namespace {

std::vector<std::vector<int>> build_graph(const ObjsDataManager& catalogue,
                                          const std::vector<FillabilityTest::ObjDataList>& groups,
                                          const FillabilityTest::ObjDataList& candidates,
                                          const std::vector<Place>& free_places)
{
    std::vector<std::vector<int>> adjacency;
    adjacency.reserve(groups.size() + candidates.size());
    for (const auto& group : groups) {
        std::vector<int> places;
        for (std::size_t u = 0; u < free_places.size(); ++u) {
            for (const auto& obj : group) {
                if (obj && obj->contain_keys(catalogue, free_places[u].keys)) {
                    places.push_back(static_cast<int>(u));
                    break;
                }
            }
        }
        adjacency.push_back(std::move(places));
    }
    for (const auto& obj : candidates) {
        adjacency.push_back(obj ? fitting_places(catalogue, *obj, free_places) : std::vector<int>());
    }
    return adjacency;
}

} // namespace

FillabilityTest::FillabilityTest(const ObjsDataManager& catalogue, const std::vector<ObjDataList>& groups,
                                 const ObjDataList& candidates, std::uint64_t to_place,
                                 const std::vector<Place>& free_places)
    : group_count_(groups.size()), candidate_count_(candidates.size()), to_place_(to_place),
      matcher_(build_graph(catalogue, groups, candidates, free_places), free_places.size())
{}

bool FillabilityTest::group_passes(std::size_t i)
{
    const std::vector<int>& places = matcher_.places_of(static_cast<int>(i));
    // Only the i earlier groups compete, so more than i places always leave one: group 2 with 3
    // places passes at once.
    if (places.size() > i)
        return true;
    matcher_.restrict_to(places);
    std::size_t placed = 0;
    for (std::size_t j = 0; j < i; ++j) {
        if (matcher_.try_vertex(static_cast<int>(j)))
            ++placed;
    }
    // Matching each earlier group once gives the most of these places they can hold together; one
    // stays free when that is below the count.
    return placed < places.size();
}

bool FillabilityTest::candidate_passes(std::size_t j)
{
    const int v = static_cast<int>(group_count_ + j);
    const std::vector<int>& places = matcher_.places_of(v);
    const std::uint64_t b = places.size();
    // With places for every group and every candidate to place, one is always left.
    if (b >= group_count_ + to_place_)
        return true;
    matcher_.restrict_to(places);
    std::uint64_t placed = 0;
    for (std::size_t g = 0; g < group_count_; ++g) {
        if (matcher_.try_vertex(static_cast<int>(g)))
            ++placed;
    }
    if (b >= to_place_ + placed)
        return true;
    // Otherwise every other candidate is matched in too, without limiting them to to_place, and a
    // place must still remain.
    for (std::size_t other = 0; other < candidate_count_; ++other) {
        if (other == j)
            continue;
        if (matcher_.try_vertex(static_cast<int>(group_count_ + other)))
            ++placed;
    }
    return placed < b;
}

bool FillabilityTest::run()
{
    for (std::size_t i = 0; i < group_count_; ++i) {
        if (!group_passes(i))
            return false;
    }
    // More candidates to place than exist can never be filled; a negative count wrapped around by
    // the caller also fails here.
    if (to_place_ > candidate_count_)
        return false;
    for (std::size_t j = 0; j < candidate_count_; ++j) {
        if (!candidate_passes(j))
            return false;
    }
    return true;
}

} // namespace ravel::gloam::logic
