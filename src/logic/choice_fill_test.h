// The level editor's fill test: whether the random choice, placing required groups one
// after another and then a number of optional candidates, can never get stuck on a
// marking. Built on augmenting-path matching between objects and free places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/drawing_params.h"
#include "logic/obj_data.h"

namespace ravel::gloam::logic {

// Bipartite matching of left vertices (objects to place) to right vertices (places) by
// depth-first augmenting paths, tried in adjacency order. The search keeps its own stack, so
// its depth is not limited by the thread's stack.
class PlaceMatcher {
public:
    static constexpr int outside = -2; // the place takes no part in the current test
    static constexpr int free = -1;
    static constexpr int no_place = -1;

    // adjacency[v]: the places (indices below `place_count`) vertex v may take, in order.
    PlaceMatcher(std::vector<std::vector<int>> adjacency, std::size_t place_count);

    std::size_t vertex_count() const { return adjacency_.size(); }
    std::size_t place_count() const { return assignment_.size(); }
    const std::vector<int>& places_of(int v) const { return adjacency_[static_cast<std::size_t>(v)]; }

    // Every place outside the test, then the listed places free.
    void restrict_to(const std::vector<int>& places);
    // Every place free.
    void free_all();

    // One top-level attempt: clears the visited flags and looks for an augmenting path from v.
    bool try_vertex(int v);

    // -2, -1 or the vertex holding the place.
    int holder(int place) const { return assignment_[static_cast<std::size_t>(place)]; }
    void set_holder(int place, int v) { assignment_[static_cast<std::size_t>(place)] = v; }
    // Some place of v's list is free.
    bool has_free_place(int v) const;
    // The first free place of v's list, or -1.
    int first_free_place(int v) const;

    // The place v took last in an augmenting path (or was given by `record_place`); restricting
    // the test leaves these records alone.
    int last_place(int v) const { return last_place_[static_cast<std::size_t>(v)]; }
    void record_place(int v, int place) { last_place_[static_cast<std::size_t>(v)] = place; }

private:
    std::vector<std::vector<int>> adjacency_;
    std::vector<int> assignment_;
    std::vector<int> last_place_;
    std::vector<std::uint32_t> visited_; // the stamp of the attempt that visited the vertex
    std::uint32_t stamp_ = 0;
    struct Frame {
        int vertex;
        std::size_t next;
    };
    std::vector<Frame> stack_;
};

// The places of `free_places` (by index, in order) that the description fits.
std::vector<int> fitting_places(const ObjsDataManager& catalogue, const ObjData& obj,
                                const std::vector<Place>& free_places);

class FillabilityTest {
public:
    using ObjDataList = std::vector<boost::shared_ptr<ObjData>>;

    // `groups`: per task that must be placed, the descriptions allowed for it; `candidates`:
    // optional descriptions of which `to_place` must be placed; `free_places`: where they go.
    FillabilityTest(const ObjsDataManager& catalogue, const std::vector<ObjDataList>& groups,
                    const ObjDataList& candidates, std::uint64_t to_place, const std::vector<Place>& free_places);

    // True when every group and every candidate passes, even after the worst order of the
    // earlier placements.
    bool run();

private:
    bool group_passes(std::size_t i);
    bool candidate_passes(std::size_t j);

    std::size_t group_count_;
    std::size_t candidate_count_;
    std::uint64_t to_place_;
    PlaceMatcher matcher_;
};

} // namespace ravel::gloam::logic
