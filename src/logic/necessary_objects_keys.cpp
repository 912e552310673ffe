// by_keys: groups of objects chosen by their keys, and the editor's test that every group
// can always be filled.
#include <algorithm>
#include <limits>

#include "logic/choice_common.h"
#include "logic/choice_fill_test.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_groups.h"

namespace ravel::gloam::logic {

namespace {

using choice::ObjDataPtr;
using choice::Pool;

// Puts objects of the group into free places: every description of `reserve` (the group's
// descriptions not placed yet) once, then all of `group_set` over and over, each time a random
// description into a random free place it fits, until `need` objects were placed or nothing
// fits any more.
void fill_group(ChoiceEnv env, const Pool& group_set, const Pool& reserve, const KeyGroup& group,
                std::vector<Place>& places, std::vector<ObjCreation>& records, TasksListGroups& tasks,
                std::int32_t need)
{
    std::map<std::string, std::vector<std::size_t>> fit;
    for (const auto& [name, obj] : group_set) {
        std::vector<std::size_t> options;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i].obj_name.empty() && choice::fits(env.catalogue, *obj, places[i]))
                options.push_back(i);
        }
        if (!options.empty())
            fit.emplace(name, std::move(options));
    }
    const auto free_count = static_cast<std::size_t>(
        std::count_if(places.begin(), places.end(), [](const Place& p) { return p.obj_name.empty(); }));
    std::vector<std::size_t> used;

    std::vector<std::string> candidates;
    for (const auto& [name, obj] : reserve) {
        if (fit.count(name) != 0)
            candidates.push_back(name);
    }

    while (need > 0 && !fit.empty()) {
        if (used.size() == free_count)
            break;
        if (candidates.empty()) {
            for (const auto& [name, obj] : group_set) {
                if (fit.count(name) != 0)
                    candidates.push_back(name);
            }
        }
        const auto k = static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(candidates.size())));
        const auto entry = fit.find(candidates[k]);
        std::vector<std::size_t>& options = entry->second;
        options.erase(
            std::remove_if(options.begin(), options.end(),
                           [&](std::size_t i) { return std::find(used.begin(), used.end(), i) != used.end(); }),
            options.end());
        if (!options.empty()) {
            const std::size_t place =
                options[static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(options.size())))];
            records.emplace_back(entry->first, places[place], 0);
            tasks.add_group_object(group.title, group.keys);
            used.push_back(place);
            choice::swap_remove(candidates, k);
            --need;
        } else {
            fit.erase(entry);
            choice::swap_remove(candidates, k);
        }
    }

    std::sort(used.begin(), used.end());
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        choice::swap_remove(places, *it);
}

} // namespace

Choice NecessaryObjectsKeys::choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const
{
    const std::size_t start_count = places.size();
    Choice result;
    auto tasks = boost::shared_ptr<TasksListGroups>(new TasksListGroups());
    tasks->shown_limit = output_group;
    result.tasks_list = tasks;
    Pool pool = choice::random_pool(env.catalogue);

    for (const KeyGroup& group : groups) {
        Pool group_set;
        for (const auto& obj : env.catalogue.accepting(group.keys, true, true))
            group_set.emplace(obj->name, obj);
        Pool reserve = group_set;
        std::int32_t need = group.count;

        // Objects the designer placed count first.
        std::size_t i = 0;
        while (need > 0 && i < places.size()) {
            const Place& place = places[i];
            const auto obj = place.obj_name.empty() ? ObjDataPtr() : env.catalogue.obj_data(place.obj_name);
            if (!obj || !obj->contain_keys(env.catalogue, group.keys)) {
                ++i;
                continue;
            }
            result.objects.emplace_back(place.obj_name, place, 0);
            tasks->add_group_object(group.title, group.keys);
            pool.erase(place.obj_name);
            reserve.erase(place.obj_name);
            choice::swap_remove(places, i);
            --need;
        }

        fill_group(env, group_set, reserve, group, places, result.objects, *tasks, need);

        // No later group and no filler takes an object of this group.
        for (auto it = pool.begin(); it != pool.end();) {
            if (it->second->contain_keys(env.catalogue, group.keys))
                it = pool.erase(it);
            else
                ++it;
        }
    }

    choice::fixed_object_pass(pool, places, result.objects);
    choice::ObjDataList candidates = choice::pool_candidates(pool);
    choice::filler_pass(env, candidates, places, result.objects, start_count, random_filling_percentage);
    return result;
}

namespace {

// A group of the editor's test that its placed objects do not satisfy.
struct Requirement {
    choice::ObjDataList objs;          // the group's randomable non-item descriptions, by name
    std::vector<std::int64_t> placed;  // per description: places already holding it
    std::int64_t need = 0;             // objects still needed
    std::vector<std::size_t> definite; // descriptions the filling certainly places (repeats included)
    std::vector<std::size_t> optional; // descriptions of which `k` are placed
    std::int64_t k = 0;
    std::vector<int> a_items; // vertices of `definite`
    std::vector<int> b_items; // vertices of `optional`
};

constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

// Splits the objects still needed into definite and optional ones, following the filling:
// descriptions without a placed copy are drawn once each, then all of them over and over.
// Levels of equal placed count are taken in ascending order; the level of count 0 takes one
// round, the other levels before the last none, the last as many as it needs. False as soon
// as there are more definite items than free places (the test can no longer pass).
bool split(Requirement& req, std::size_t& definite_total, std::size_t free_count)
{
    if (req.objs.empty() || req.need == 0)
        return true;
    std::vector<std::size_t> order(req.objs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return req.placed[a] < req.placed[b]; });
    std::int64_t taken = 0;
    std::size_t level_start = 0;
    while (level_start < order.size()) {
        std::size_t level_end = level_start + 1;
        while (level_end < order.size() && req.placed[order[level_end]] == req.placed[order[level_start]])
            ++level_end;
        const bool last = level_end == order.size();
        const std::int64_t rounds = last ? kUnbounded : (req.placed[order[level_start]] == 0 ? 1 : 0);
        const auto total = static_cast<std::int64_t>(level_end);
        for (std::int64_t round = 0; round < rounds; ++round) {
            if (taken + total > req.need) {
                req.optional.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(level_end));
                req.k = req.need - taken;
                return true;
            }
            req.definite.insert(req.definite.end(), order.begin(),
                                order.begin() + static_cast<std::ptrdiff_t>(level_end));
            taken += total;
            definite_total += level_end;
            if (definite_total > free_count)
                return false;
        }
        level_start = level_end;
    }
    return true;
}

class KeysFillTest {
public:
    KeysFillTest(std::vector<Requirement>& reqs, std::vector<int> owners, PlaceMatcher& matcher)
        : reqs_(reqs), owners_(std::move(owners)), matcher_(matcher)
    {}

    bool run()
    {
        for (std::size_t r = 0; r < reqs_.size(); ++r) {
            const Requirement& req = reqs_[r];
            for (std::size_t ai = 0; ai < req.a_items.size(); ++ai) {
                const int a = req.a_items[ai];
                matcher_.restrict_to(matcher_.places_of(a));
                for (std::size_t j = 0; j < ai; ++j)
                    matcher_.try_vertex(req.a_items[j]);
                for (std::size_t p = 0; p < r; ++p) {
                    for (int item : reqs_[p].a_items)
                        matcher_.try_vertex(item);
                }
                for (std::size_t p = 0; p < r; ++p)
                    bounded_placement(p, reqs_[p].k);
                if (!matcher_.has_free_place(a))
                    return false;
            }
            if (req.k > 0) {
                for (int b : req.b_items) {
                    matcher_.restrict_to(matcher_.places_of(b));
                    for (std::size_t p = 0; p <= r; ++p) {
                        for (int item : reqs_[p].a_items)
                            matcher_.try_vertex(item);
                    }
                    for (std::size_t p = 0; p < r; ++p)
                        bounded_placement(p, reqs_[p].k);
                    bounded_placement(r, req.k - 1);
                    if (!matcher_.has_free_place(b))
                        return false;
                }
            }
        }
        return true;
    }

private:
    // Places up to `limit` of the requirement's optional items, in order; an item that finds
    // no augmenting path may still take a place held by another item whose requirement has an
    // optional item without a place that can move into a free place.
    void bounded_placement(std::size_t r, std::int64_t limit)
    {
        std::int64_t placed = 0;
        for (int item : reqs_[r].b_items) {
            if (placed >= limit)
                break;
            if (matcher_.try_vertex(item) || try_swap(item))
                ++placed;
        }
    }

    bool try_swap(int item)
    {
        for (int s : matcher_.places_of(item)) {
            const int o = matcher_.holder(s);
            if (o < 0 || o == item)
                continue;
            for (int x : reqs_[static_cast<std::size_t>(owners_[static_cast<std::size_t>(o)])].b_items) {
                if (matcher_.last_place(x) != PlaceMatcher::no_place)
                    continue;
                const int f = matcher_.first_free_place(x);
                if (f < 0)
                    continue;
                matcher_.set_holder(f, x);
                matcher_.record_place(x, f);
                matcher_.record_place(o, PlaceMatcher::no_place);
                matcher_.set_holder(s, item);
                matcher_.record_place(item, s);
                return true;
            }
        }
        return false;
    }

    std::vector<Requirement>& reqs_;
    std::vector<int> owners_; // per vertex: its requirement
    PlaceMatcher& matcher_;
};

} // namespace

bool NecessaryObjectsKeys::is_fillable(ChoiceEnv env, const std::vector<Place>& places) const
{
    // Requirements: groups whose placed objects do not cover their count.
    std::vector<char> claimed(places.size(), 0);
    std::vector<Requirement> reqs;
    for (const KeyGroup& group : groups) {
        Requirement req;
        req.objs = env.catalogue.accepting(group.keys, true, true);
        req.placed.assign(req.objs.size(), 0);
        req.need = group.count;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (claimed[i] || places[i].obj_name.empty())
                continue;
            for (std::size_t d = req.objs.size(); d-- > 0;) {
                if (req.objs[d]->name != places[i].obj_name)
                    continue;
                claimed[i] = 1;
                ++req.placed[d];
                if (req.need > 0)
                    --req.need;
                break;
            }
        }
        if (req.need > 0)
            reqs.push_back(std::move(req));
    }

    std::vector<Place> free_places;
    for (const Place& place : places) {
        if (place.obj_name.empty())
            free_places.push_back(place);
    }

    std::size_t definite_total = 0;
    for (Requirement& req : reqs) {
        if (!split(req, definite_total, free_places.size()))
            return false;
    }

    // The graph: requirement 0's definite items, its optional items, requirement 1's ...
    std::vector<std::vector<int>> adjacency;
    std::vector<int> owners;
    for (std::size_t r = 0; r < reqs.size(); ++r) {
        Requirement& req = reqs[r];
        std::vector<std::vector<int>> fits(req.objs.size());
        for (std::size_t d = 0; d < req.objs.size(); ++d)
            fits[d] = fitting_places(env.catalogue, *req.objs[d], free_places);
        for (std::size_t d : req.definite) {
            req.a_items.push_back(static_cast<int>(adjacency.size()));
            adjacency.push_back(fits[d]);
            owners.push_back(static_cast<int>(r));
        }
        for (std::size_t d : req.optional) {
            req.b_items.push_back(static_cast<int>(adjacency.size()));
            adjacency.push_back(fits[d]);
            owners.push_back(static_cast<int>(r));
        }
    }

    PlaceMatcher matcher(std::move(adjacency), free_places.size());
    KeysFillTest test(reqs, std::move(owners), matcher);
    return test.run();
}

} // namespace ravel::gloam::logic
