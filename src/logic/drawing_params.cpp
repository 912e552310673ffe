/*
 * Compares drawing parameters field by field, picks the entry a place shows from the state of the
 * dynamic object it is bound to, and fills object creation records from a place.
 * Place::drawing_params finds the bound object in the game by name and passes its state index to
 * drawing_params_for_state, which falls back to the first entry for any index it cannot use.
 */
#include "logic/drawing_params.h"

#include "logic/game.h"

namespace ravel::gloam::logic {

bool operator==(const ObjDrawingParams& a, const ObjDrawingParams& b)
{
    // Every stored field takes part, so two records that differ only in their lighting image
    // compare unequal.
    return a.window == b.window && a.plane == b.plane && a.position == b.position && a.level == b.level &&
           a.visible == b.visible && a.presentation == b.presentation && a.shadow == b.shadow &&
           a.lighting_image == b.lighting_image;
}

namespace {
// What a place without any entry (a damaged marking) answers.
const ObjDrawingParams kNoParams;
} // namespace

const ObjDrawingParams& Place::drawing_params(const Game& game) const
{
    // An unbound place passes state 0, which gives the same first entry that the -1 of a missing
    // object gives.
    if (name.empty())
        return drawing_params_for_state(0);
    // A place bound to no dynamic object of the game shows its first entry.
    const auto obj = game.find_dynamic_obj(name).lock();
    return drawing_params_for_state(obj ? obj->state : -1);
}

const ObjDrawingParams& Place::drawing_params_for_state(int state) const
{
    if (params.empty())
        return kNoParams;
    // Example: with three entries, a state of 3 or of -1 both return entry 0.
    if (state < 0 || static_cast<std::size_t>(state) >= params.size())
        return params.front();
    return params[static_cast<std::size_t>(state)];
}

ObjCreation::ObjCreation(const std::string& name_, const std::string& shadow_name_, const Vector2f& shadow_offset_,
                         const ObjDrawingParams& params_, const std::string& owner_id_,
                         const std::vector<ObjDrawingParams>& owner_params_, bool light_on_)
    : name(name_), shadow_name(shadow_name_), shadow_offset(shadow_offset_), params(params_), owner_id(owner_id_),
      owner_params(owner_params_), light_on(light_on_)
{}

ObjCreation::ObjCreation(const std::string& obj_name, const Place& place, std::int32_t window)
    : name(obj_name), shadow_name(place.shadow_name), shadow_offset(place.shadow_offset), owner_id(place.name),
      owner_params(place.params), light_on(place.light_on)
{
    // With no entries, params keeps its default values and only its window is set.
    if (!place.params.empty())
        params = place.params.front();
    params.set_window(window);
    // The per-state copies get the same window, so every state of the created object draws into
    // the picture it was made for.
    for (ObjDrawingParams& p : owner_params)
        p.set_window(window);
}

bool int_lists_equal(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) { return a == b; }

std::string file_base_name(const std::string& path)
{
    const auto pos = path.find_last_of("/\\");
    // With no separator the whole path comes back unchanged; for a/b\c.png the result is c.png.
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

} // namespace ravel::gloam::logic
