// search_differences: fill the scene, then pick the objects that stand in one picture only.
#include "logic/choice_common.h"
#include "logic/choice_fill_test.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_differences.h"

namespace ravel::gloam::logic {

namespace {

// Writes a random pool description into a random free place that it fits; free places whose
// keys fit nothing stay empty for good. False when the pool or the free places run out.
bool fill_random_free_place(ChoiceEnv env, choice::Pool& pool, std::vector<Place>& places,
                            std::vector<std::size_t>& free_indices)
{
    while (!pool.empty()) {
        if (free_indices.empty())
            return false;
        const auto pick = static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(free_indices.size())));
        Place& place = places[free_indices[pick]];
        choice::swap_remove(free_indices, pick);

        std::vector<const ObjData*> fitting;
        for (const auto& [name, obj] : pool) {
            if (choice::fits(env.catalogue, *obj, place))
                fitting.push_back(obj.get());
        }
        if (fitting.empty())
            continue;
        const ObjData* chosen =
            fitting[static_cast<std::size_t>(env.random.index(static_cast<std::int32_t>(fitting.size())))];
        place.obj_name = chosen->name;
        pool.erase(chosen->name); // `chosen` is not used after this
        return true;
    }
    return false;
}

// The single-precision 1 / 32767 by which a draw becomes a fraction.
constexpr float kInvRandMax = 3.0518509e-05f;

} // namespace

Choice NecessaryObjectsDifferences::choose(ChoiceEnv env, std::vector<Place> places,
                                           float random_filling_percentage) const
{
    // Names the designer already placed leave the pool, so fillers never repeat them; empty places
    // make up the free list.
    choice::Pool pool = choice::random_pool(env.catalogue);
    std::vector<std::size_t> free_indices;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].obj_name.empty())
            free_indices.push_back(i);
        else
            pool.erase(places[i].obj_name);
    }

    const std::size_t start_count = places.size();
    // `used` counts occupied places and grows by one per filled place, so start_count - used is
    // the number still empty; for example, 12 places with 4 named give used 4 and 8 empty.
    std::size_t used = start_count - free_indices.size();
    // Filling stops when filling_wanted declines or when no free place can take a pool
    // description.
    while (choice::filling_wanted(random_filling_percentage, start_count, start_count - used)) {
        if (!fill_random_free_place(env, pool, places, free_indices))
            break;
        ++used;
    }

    Choice result;
    // Selection sampling: each occupied place becomes a difference with chance still_to_make /
    // unvisited, so num 3 with 10 occupied places gives 0.3 for the first, and the share rises
    // toward 1 as the remaining places run short.
    std::int32_t still_to_make = num;
    std::int64_t unvisited = static_cast<std::int64_t>(used);
    for (const Place& place : places) {
        if (place.obj_name.empty() || !env.catalogue.has_obj_data(place.obj_name))
            continue;
        const auto obj = env.catalogue.obj_data(place.obj_name);
        const auto presentation = env.catalogue.presentation(obj->presentation_name());
        // A draw is consumed for every occupied place, eligible or not, while items and
        // descriptions whose presentation is missing or not takeable never become differences.
        const std::int32_t draw = env.random.next();
        const float share = unvisited > 0 ? static_cast<float>(still_to_make) / static_cast<float>(unvisited) : 1.0f;
        const bool difference = still_to_make > 0 && static_cast<float>(draw) * kInvRandMax <= share && !obj->item &&
                                presentation && presentation->takeable;
        if (difference) {
            // A difference is created in one picture only, 0 or 1 at random, while every other
            // object is created once for each picture.
            result.objects.emplace_back(place.obj_name, place, env.random.next() % 2);
            --still_to_make;
        } else {
            result.objects.emplace_back(place.obj_name, place, 0);
            result.objects.emplace_back(place.obj_name, place, 1);
        }
        --unvisited;
    }

    // The task count is the number of differences actually made, which is less than num when too
    // few eligible objects were met.
    auto tasks = boost::shared_ptr<TasksListDifferences>(new TasksListDifferences(num - still_to_make));
    tasks->shown_limit = output_group;
    result.tasks_list = tasks;
    return result;
}

bool NecessaryObjectsDifferences::is_fillable(ChoiceEnv env, const std::vector<Place>& places) const
{
    choice::Pool pool = choice::random_pool(env.catalogue);
    std::vector<Place> free_places;
    std::int64_t placed = 0;
    for (const Place& place : places) {
        if (place.obj_name.empty()) {
            free_places.push_back(place);
        } else {
            pool.erase(place.obj_name);
            ++placed;
        }
    }
    // Designer-placed objects alone may cover num, as with num 5 and 5 named places; otherwise the
    // test must fit the remaining num - placed (3 when only 2 places are named) from the pool into
    // the free places.
    if (placed >= num)
        return true;
    FillabilityTest test(env.catalogue, {}, choice::pool_candidates(pool), static_cast<std::uint64_t>(num - placed),
                         free_places);
    return test.run();
}

} // namespace ravel::gloam::logic
