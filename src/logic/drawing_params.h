// Drawing parameters of an object, the places of the level marking and the object
// creation records made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/math.h"
#include "logic/keys_holder.h"
#include "logic/quad_transform.h"

namespace ravel::gloam::logic {

class Game;
class DynamicObj;

class ObjDrawingParams {
public:
    std::int32_t window = 0;
    std::int32_t plane = -1;
    Vector2f position;
    std::int32_t level = 0;
    bool visible = false;
    QuadTransform presentation;
    QuadTransform shadow;
    std::string lighting_image;

    ObjDrawingParams() = default;
    ObjDrawingParams(std::int32_t window_, std::int32_t plane_, const Vector2f& position_, std::int32_t level_,
                     bool visible_)
        : window(window_), plane(plane_), position(position_), level(level_), visible(visible_)
    {}

    void set_window(std::int32_t w) { window = w; }
    void set_lighting_image(const std::string& name) { lighting_image = name; }

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    friend bool operator==(const ObjDrawingParams& a, const ObjDrawingParams& b);
    friend bool operator!=(const ObjDrawingParams& a, const ObjDrawingParams& b) { return !(a == b); }
};

// A spot of the level marking where an object can be put, or where a dynamic object stands.
class Place {
public:
    std::string name;     // id of the dynamic object the place is bound to, or empty
    std::string obj_name; // the description the designer put here, or empty for a free place
    bool light_on = false;
    std::string shadow_name;
    Vector2f shadow_offset;
    KeysHolder keys;
    std::vector<ObjDrawingParams> params;

    Place() = default;
    explicit Place(const ObjDrawingParams& p) : params{p} {}
    // A place bound to the dynamic object `dyn_obj_id` with one copy of `p` per state.
    Place(const std::string& dyn_obj_id, std::size_t num_states, const ObjDrawingParams& p)
        : name(dyn_obj_id), params(num_states, p)
    {}
    // A place bound to a dynamic object: one copy of `p` per state of the object.
    // Defined with DynamicObj.
    Place(const DynamicObj& obj, const ObjDrawingParams& p);

    // The parameters in use: the first entry for a free place, else the entry at the current
    // state of the game's dynamic object named `name` (the first when there is none).
    const ObjDrawingParams& drawing_params(const Game& game) const;
    // The entry for a state index of the bound object; the first entry for -1 or an index
    // beyond the list (a default record when the list is empty).
    const ObjDrawingParams& drawing_params_for_state(int state) const;

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);
};

// What the creation of the level objects needs to make one object.
struct ObjCreation {
    std::string name;
    std::string shadow_name;
    Vector2f shadow_offset;
    ObjDrawingParams params;
    std::string owner_id;
    std::vector<ObjDrawingParams> owner_params;
    bool light_on = false;

    ObjCreation() = default;
    ObjCreation(const std::string& name_, const std::string& shadow_name_, const Vector2f& shadow_offset_,
                const ObjDrawingParams& params_, const std::string& owner_id_,
                const std::vector<ObjDrawingParams>& owner_params_, bool light_on_);
    // From a place, for the picture (window) `window`.
    ObjCreation(const std::string& obj_name, const Place& place, std::int32_t window);
};

// Marking helpers.

// Gives the states of the records, in record and state order, the levels of the list;
// states beyond the list keep their levels. A record has `states`, a state has `params`.
template <class Records>
void assign_state_levels(Records& records, const std::vector<std::int32_t>& levels)
{
    std::size_t next = 0;
    for (auto& record : records) {
        for (auto& state : record.states) {
            if (next >= levels.size())
                return;
            state.params.level = levels[next++];
        }
    }
}

bool int_lists_equal(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b);

// The part of a path after its last "/" or "\".
std::string file_base_name(const std::string& path);

} // namespace ravel::gloam::logic

namespace ravel::gloam {

// The place list of the level marking file and of the editor's undo snapshots.
void write_places(ravel::io::OStream& out, const std::vector<logic::Place>& places);
void read_places(ravel::io::IStream& in, std::vector<logic::Place>& places);

} // namespace ravel::gloam
