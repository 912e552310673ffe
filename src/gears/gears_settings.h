// The settings of the gears game, read by the settings themselves from the game's entry of the
// mini-game file: the folder of the gear pictures, the tooth geometry shared by all gears, the gear
// types with their teeth counts and how many free gears of each the player gets, the axis points,
// the two ends (the driving start gear and the finish gear), the game field where the free gears
// stand, the attach rule and motion constants, and the look of shadows and transparency.
//
// Contract:
// - reread loads the file at the stored path; a file that cannot be loaded raises the runtime
//   error "Coldnot load: " and the path (so spelled: it is the game's own message). Numbers are
//   read with get_attribute (0 when missing, the conversion's error when present but bad), texts
//   with an empty default, points with parse_vector2 (field corners truncated to ints, saturating).
// - Gear types are "gears/gear0", "gears/gear1", ... up to the first lacking any of "image", "n"
//   and "num"; points are the attributes "point0", "point1", ... of "points" up to the first
//   missing one.
// - The settings only read; whether the values make a playable game (ends inside the lists, gears
//   of a sensible size) is checked by the game when it builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/math.h"
#include "wren/mini_game.h"

namespace ravel::gears {

struct GearType {
    std::string image;   // the picture's name inside the images folder
    std::uint32_t n = 0; // teeth
};

struct GearsSettings : ravel::wren::MiniGameSettingsBase {
    GearsSettings(std::string path, std::string id, ravel::wren::MiniGameMousePosition mouse_position,
                  ravel::wren::MiniGameEvent event);

    void reread();

    // The radius of the circle on which the teeth stand, and of their tops.
    float base_radius(std::uint32_t type) const;
    float outer_radius(std::uint32_t type) const;

    std::string images_dir;
    float attach_distance = 0.0f;
    float initial_speed = 0.0f;
    float max_speed = 0.0f;
    float acceleration = 0.0f;
    float back_acceleration = 0.0f;
    ravel::math::Vector2f free_shadow_shift;
    ravel::math::Vector2f attached_shadow_shift;
    float alpha_min = 0.0f;
    ravel::math::Point2i field_min;
    ravel::math::Point2i field_max;
    std::string border_path;
    float tooth_height = 0.0f; // h
    float tooth_base = 0.0f;   // l0
    float tooth_top = 0.0f;    // l1
    float gap = 0.0f;          // d
    std::vector<GearType> types;
    std::vector<std::uint32_t> counts;
    std::vector<ravel::math::Vector2f> points;
    std::uint32_t start_point = 0;
    std::uint32_t start_gear = 0;
    float start_speed = 0.0f;
    std::uint32_t finish_point = 0;
    std::uint32_t finish_gear = 0;

    ravel::wren::MiniGameMousePosition mouse_position;
    ravel::wren::MiniGameEvent event;
    std::string path;
    std::string id;
};

} // namespace ravel::gears
