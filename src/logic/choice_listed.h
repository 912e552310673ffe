// The choice shared by the titles and images modes: listed entries first, then random tasks of
// other keys up to `num`, then scenery and fillers. A mode is a type that says how an object is
// matched (its key: the title key or the presentation file name), how the catalogue finds the
// objects of a key, and how a task is recorded:
//   using List = <the task list>;
//   static constexpr bool skip_without_free_place;  // skip a listed entry when no place is free
//   static std::optional<std::string> key_of(const ObjsDataManager&, const ObjData&);
//   static ObjDataList objs_with_key(const ObjsDataManager&, const std::string& key, bool only_randomable);
//   static void add_task(List&, const std::string& key, const Place&);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/choice_common.h"
#include "logic/choice_fill_test.h"
#include "logic/necessary_objects.h"

namespace ravel::gloam::logic::choice {

template <class Mode>
bool has_key(const ObjsDataManager& catalogue, const ObjData& obj, const std::string& key)
{
    const auto k = Mode::key_of(catalogue, obj);
    return k && *k == key;
}

template <class Mode>
void erase_key_from_pool(const ObjsDataManager& catalogue, Pool& pool, const std::string& key)
{
    for (auto it = pool.begin(); it != pool.end();) {
        if (has_key<Mode>(catalogue, *it->second, key))
            it = pool.erase(it);
        else
            ++it;
    }
}

template <class Mode>
Choice choose_listed(ChoiceEnv env, const std::vector<std::string>& list, std::int32_t num, std::int32_t output_group,
                     std::vector<Place> places, float random_filling_percentage)
{
    const ObjsDataManager& catalogue = env.catalogue;
    const std::size_t start_count = places.size();
    Choice result;
    auto tasks = boost::shared_ptr<typename Mode::List>(new typename Mode::List());
    tasks->shown_limit = output_group;
    result.tasks_list = tasks;
    std::int64_t task_count = 0;
    Pool pool = random_pool(catalogue);

    // Listed entries: an object already standing in a place is used first.
    for (const std::string& entry : list) {
        if (places.empty())
            break;
        std::size_t index = places.size();
        std::string name;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i].obj_name.empty())
                continue;
            const auto obj = catalogue.obj_data(places[i].obj_name);
            if (obj && has_key<Mode>(catalogue, *obj, entry)) {
                index = i;
                name = places[i].obj_name;
                break;
            }
        }
        if (index == places.size()) {
            if (Mode::skip_without_free_place &&
                std::none_of(places.begin(), places.end(), [](const Place& p) { return p.obj_name.empty(); }))
                continue;
            const FreePlaceChoice free =
                choose_for_free_place(env, Mode::objs_with_key(catalogue, entry, false), places);
            if (!free.found)
                continue;
            index = free.place;
            name = free.name;
        }
        Mode::add_task(*tasks, entry, places[index]);
        ++task_count;
        result.objects.emplace_back(name, places[index], 0);
        erase_key_from_pool<Mode>(catalogue, pool, entry);
        swap_remove(places, index);
    }

    fixed_object_pass(pool, places, result.objects);

    // Random tasks, each of a key no other task has.
    ObjDataList candidates = pool_candidates(pool);
    while (!candidates.empty() && !places.empty() && task_count < num) {
        const auto placed = place_random_candidate(env, candidates, places, result.objects, 1);
        if (!placed)
            break;
        const auto key = Mode::key_of(catalogue, *placed->obj);
        const std::string k = key ? *key : std::string();
        Mode::add_task(*tasks, k, placed->place);
        ++task_count;
        for (std::size_t i = candidates.size(); i-- > 0;) {
            if (has_key<Mode>(catalogue, *candidates[i], k))
                swap_remove(candidates, i);
        }
    }

    filler_pass(env, candidates, places, result.objects, start_count, random_filling_percentage);
    return result;
}

template <class Mode>
bool listed_fillable(ChoiceEnv env, const std::vector<std::string>& list, std::int32_t num,
                     const std::vector<Place>& places)
{
    const ObjsDataManager& catalogue = env.catalogue;
    std::vector<std::string> wanted = list;
    Pool pool = random_pool(catalogue);
    std::vector<Place> free_places;
    for (const Place& place : places) {
        if (place.obj_name.empty()) {
            free_places.push_back(place);
            continue;
        }
        const auto obj = catalogue.obj_data(place.obj_name);
        const auto key = obj ? Mode::key_of(catalogue, *obj) : std::nullopt;
        const auto it = key ? std::find(wanted.begin(), wanted.end(), *key) : wanted.end();
        if (it != wanted.end()) {
            wanted.erase(it);
            erase_key_from_pool<Mode>(catalogue, pool, *key);
        } else {
            pool.erase(place.obj_name);
        }
    }

    std::vector<ObjDataList> groups;
    groups.reserve(wanted.size());
    for (const std::string& entry : wanted)
        groups.push_back(Mode::objs_with_key(catalogue, entry, true));

    // All listed entries count, also those matched by fixed places; fewer tasks asked for than
    // listed wraps around and fails the test.
    const std::uint32_t to_place = static_cast<std::uint32_t>(num) - static_cast<std::uint32_t>(list.size());
    FillabilityTest test(catalogue, groups, pool_candidates(pool), to_place, free_places);
    return test.run();
}

} // namespace ravel::gloam::logic::choice
