/*
 * Reads the gears game's settings from the game's entry in the mini-game file and derives the gear
 * radii from the shared tooth geometry. The constructor calls reread at once, so a settings object
 * that exists has already been filled, and reread can be called again to replace every value from
 * the same file.
 */
#include "gears/gears_settings.h"

#include "base/exception.h"
#include "base/saturating.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gears {

namespace {

// Parses the text as a vector and truncates each part to an int, saturating at the int range:
// "12.7 -3.9" gives (12, -3).
ravel::math::Point2i int_corner(const ravel::wren::XmlAttributesFile& file, const std::string& key)
{
    const ravel::math::Vector2f v = ravel::gloam::parse_vector2(file.text(key));
    return {ravel::saturating_trunc(v.x), ravel::saturating_trunc(v.y)};
}

} // namespace

GearsSettings::GearsSettings(std::string path_, std::string id_, ravel::wren::MiniGameMousePosition mouse_position_,
                             ravel::wren::MiniGameEvent event_)
    : mouse_position(std::move(mouse_position_)), event(std::move(event_)), path(std::move(path_)), id(std::move(id_))
{
    // The body runs after path and id are set, which reread needs; a file that cannot be loaded
    // makes construction itself throw.
    reread();
}

void GearsSettings::reread()
{
    using ravel::wren::get_attribute;
    ravel::wren::XmlAttributesFile file;
    // A load failure throws with this function's site; nothing read so far is kept.
    if (!file.load(path)) {
        const std::string message = "Coldnot load: " + path;
        ravel::throw_runtime_error(ravel::ThrowSite{__FILE__, __LINE__, "ravel::gears::GearsSettings::reread"},
                                   message.c_str());
    }
    images_dir = file.text(id + "/@gears_images_dir");
    attach_distance = get_attribute<float>(file, id + "/gear_attach/@distance", 0.0f);
    initial_speed = get_attribute<float>(file, id + "/gear_attach/@initial_speed", 0.0f);
    max_speed = get_attribute<float>(file, id + "/gear_attach/@speed_max", 0.0f);
    acceleration = get_attribute<float>(file, id + "/gear_attach/@acceleration", 0.0f);
    back_acceleration = get_attribute<float>(file, id + "/gear_attach/@back_acceleration", 0.0f);
    free_shadow_shift = ravel::gloam::parse_vector2(file.text(id + "/gear_shadow_shift/@free"));
    attached_shadow_shift = ravel::gloam::parse_vector2(file.text(id + "/gear_shadow_shift/@attached"));
    alpha_min = get_attribute<float>(file, id + "/gears/@alpha_min", 0.0f);
    field_min = int_corner(file, id + "/game_field/@min");
    field_max = int_corner(file, id + "/game_field/@max");
    border_path = file.text(id + "/@game_field_border");
    tooth_height = get_attribute<float>(file, id + "/gears/tooth/@h", 0.0f);
    tooth_base = get_attribute<float>(file, id + "/gears/tooth/@l0", 0.0f);
    tooth_top = get_attribute<float>(file, id + "/gears/tooth/@l1", 0.0f);
    gap = get_attribute<float>(file, id + "/gears/tooth/@d", 0.0f);

    // Both lists are cleared so that a second reread replaces the types and counts instead of
    // adding to them; they grow together, so counts[i] belongs to types[i].
    types.clear();
    counts.clear();
    types.reserve(16);
    counts.reserve(16);
    for (int i = 0;; ++i) {
        const std::string g = id + "/gears/gear" + std::to_string(i);
        // A gear missing any of the three attributes ends the list, and the gears after it are
        // never read even if they are complete.
        if (!file.has(g + "/@image") || !file.has(g + "/@n") || !file.has(g + "/@num"))
            break;
        types.push_back({file.text(g + "/@image"), get_attribute<unsigned int>(file, g + "/@n", 0u)});
        counts.push_back(get_attribute<unsigned int>(file, g + "/@num", 0u));
    }

    points.clear();
    points.reserve(64);
    // Reading stops at the first missing index: with point0, point1 and point3, only two points
    // are read.
    for (int i = 0;; ++i) {
        const std::string key = id + "/points/@point" + std::to_string(i);
        if (!file.has(key))
            break;
        points.push_back(ravel::gloam::parse_vector2(file.text(key)));
    }

    // A missing end reads as 0; whether it lies inside points or types is not checked here.
    start_point = get_attribute<unsigned int>(file, id + "/ends/start/@point", 0u);
    start_gear = get_attribute<unsigned int>(file, id + "/ends/start/@gear", 0u);
    start_speed = get_attribute<float>(file, id + "/ends/start/@speed", 0.0f);
    finish_point = get_attribute<unsigned int>(file, id + "/ends/finish/@point", 0u);
    finish_gear = get_attribute<unsigned int>(file, id + "/ends/finish/@gear", 0u);
}

float GearsSettings::base_radius(std::uint32_t type) const
{
    // The teeth and the gaps between them add up to the circumference, and dividing by 2π gives
    // the radius: gap 2, tooth_base 4 and n 20 give 120 / 6.283, about 19.1. The type is not
    // range-checked.
    return (gap + tooth_base) * static_cast<float>(types[type].n) * 0.15915494f;
}

float GearsSettings::outer_radius(std::uint32_t type) const { return tooth_height + base_radius(type); }

} // namespace ravel::gears
