// The settings of the Tumble game, read from the game's entry of the mini-game file, and the
// element kinds they declare.
//
// Contract:
// - Every key begins with the mini-game id and "/". Numbers are read with get_attribute (0 when
//   missing; a present text that does not convert raises the conversion's error), texts with the
//   file's text lookup, points with parse_vector2 (each part truncated to an int where an int is
//   meant, saturating at the ends of the int range).
// - The kinds are "element0", "element1", ... up to the first whose "/@id" is missing or empty.
// - The settings only read; whether the values make a playable board (kinds, board size, pictures)
//   is checked by the game when it builds its board.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/math.h"
#include "wren/mini_game.h"

namespace ravel::wren {
class XmlAttributesFile;
}

namespace ravel::tumble {

// The names of the five animations of an element, by index.
constexpr int kAnimationCount = 5;
const char* state_name(int index);

struct TumbleElementKind {
    std::string id;                                    // the stem of the kind's picture names
    std::array<std::uint32_t, kAnimationCount> rows{}; // cel rows of each animation's picture
    std::array<float, kAnimationCount> times{};        // seconds of each animation

    // Reads the five animations of the kind whose element path (id, "/element", n) is given.
    void read(const ravel::wren::XmlAttributesFile& file, const std::string& element_path);
};

struct TumbleSettings : ravel::wren::MiniGameSettingsBase {
    using MousePosition = ravel::wren::MiniGameMousePosition;
    using Event = ravel::wren::MiniGameEvent;

    TumbleSettings(const ravel::wren::XmlAttributesFile& file, const std::string& id, MousePosition mouse_position,
                   Event event);

    std::int32_t board_x = 0;
    std::int32_t board_y = 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::string cells_images_dir;
    MousePosition mouse_position;
    Event event;
    std::vector<TumbleElementKind> kinds;
    std::uint32_t run_length = 0;
    std::uint32_t elements_needed = 0;
    std::uint32_t snap_start_distance = 0;
    std::uint32_t snap_keep_distance = 0;
    float initial_speed = 0.0f;
    float acceleration = 0.0f;
    float max_speed = 0.0f;
    float braking_distance = 0.0f;
    ravel::math::Vector2f flourish_interval; // lower, upper bound in seconds
    std::string id;

    // The picture path of animation `index` of kind `kind`: folder, "/", id, "_", animation name.
    std::string image_path(std::size_t kind, int index) const;
};

} // namespace ravel::tumble
