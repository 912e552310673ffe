// Steps shared by the play modes' choices: the random pool, random placement, the choice of
// a free place for a named object, the fixed-object and filler passes, and the reading of
// the selectors' level-description attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/choice_env.h"
#include "logic/drawing_params.h"
#include "logic/obj_data.h"

namespace ravel::gloam::logic::choice {

using ObjDataPtr = boost::shared_ptr<ObjData>;
using ObjDataList = std::vector<ObjDataPtr>;
// Descriptions by name.
using Pool = std::map<std::string, ObjDataPtr>;

// Moves the last element into slot i and drops the last.
template <class T>
void swap_remove(std::vector<T>& v, std::size_t i)
{
    if (i + 1 != v.size())
        v[i] = std::move(v.back());
    v.pop_back();
}

inline bool fits(const ObjsDataManager& catalogue, const ObjData& obj, const Place& place)
{
    return obj.contain_keys(catalogue, place.keys);
}

// The title key of the description's presentation; nothing when the presentation is not in
// the catalogue.
std::optional<std::string> title_of(const ObjsDataManager& catalogue, const ObjData& obj);
// The same for the description of that name; nothing for an unknown name.
std::optional<std::string> title_of_name(const ObjsDataManager& catalogue, const std::string& name);

// Every randomable non-item description that fits an empty key set, by name.
Pool random_pool(const ObjsDataManager& catalogue);
// The pool's descriptions in name order.
ObjDataList pool_candidates(const Pool& pool);

struct Placed {
    ObjDataPtr obj;
    Place place;
};

// Puts a random candidate into a random place that it fits, with `copies` creation records
// (windows 0 .. copies - 1); the place and the candidate are swap-removed. Candidates that
// fit no place are dropped on the way. Nothing when candidates or places run out.
std::optional<Placed> place_random_candidate(ChoiceEnv env, ObjDataList& candidates, std::vector<Place>& places,
                                             std::vector<ObjCreation>& records, int copies);

struct FreePlaceChoice {
    bool found = false;
    std::size_t place = 0;
    std::string name;
};

// A random free place that accepts one of the allowed descriptions, then a random one of
// the allowed descriptions that place accepts.
FreePlaceChoice choose_for_free_place(ChoiceEnv env, const ObjDataList& allowed, const std::vector<Place>& places);

// Every place holding an object becomes one record of that object (window 0) and leaves the
// vector; its name leaves the pool.
void fixed_object_pass(Pool& pool, std::vector<Place>& places, std::vector<ObjCreation>& records);

// Whether the filling is still short of the percentage: percentage x 0.01 > used / start.
bool filling_wanted(float percentage, std::size_t start_count, std::size_t remaining);

// Random fillers while candidates and places remain and the filling is short of the percentage.
void filler_pass(ChoiceEnv env, ObjDataList& candidates, std::vector<Place>& places, std::vector<ObjCreation>& records,
                 std::size_t start_count, float percentage);

// The "not found" line of a failed validation on the general information channel.
void log_not_found(const char* message, const std::string& entry);

// Attribute reads of the selectors.
std::string attr_text(const AttributeSource& file, const std::string& path);
// The default when absent; a text that is not a whole decimal integer raises
// "Cannot convert value to Int".
std::int32_t attr_int(const AttributeSource& file, const std::string& path, std::int32_t def);
// The default when absent; a text that is not a whole decimal number raises
// "Cannot convert value to float".
float attr_float(const AttributeSource& file, const std::string& path, float def);
// The texts at prefix + "0", prefix + "1", ... up to the first index that is absent.
std::vector<std::string> indexed_texts(const AttributeSource& file, const std::string& prefix);

} // namespace ravel::gloam::logic::choice
