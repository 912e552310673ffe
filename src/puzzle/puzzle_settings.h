#pragma once
// The puzzle game's settings, read from its entry in "mini_games.xml" (every key is the id
// followed by the suffix; points "a;b" truncated to ints; missing keys give 0 or empty):
//   @image_fname, @mask_fname, @back_fname   the picture, its mask (one colour region per piece,
//                                            opaque black for pieces that start in place) and the
//                                            background drawn where the picture goes
//   @screen_size, @image_pos                 the area where pieces start, the picture's corner
//   @screen_border                           the width and height of the frame the screen draws
//                                            over the area's edges: pieces start inside it
//   piece/shadow/@shift, piece/shadow/@alpha the loose piece's shadow offset and opacity factor
//   piece/attach/@distance                   a release within this many pixels slides in
//   piece/attach/@initial_speed, @acceleration  the slide, in path fractions per second
// A number that does not convert raises the conversion's error.
#include <string>

#include "base/math.h"
#include "wren/mini_game.h"

namespace ravel::wren {
class XmlAttributesFile;
}

namespace ravel::puzzle {

struct PuzzleSettings : wren::MiniGameSettingsBase {
    PuzzleSettings(const wren::XmlAttributesFile& file, const std::string& id,
                   wren::MiniGameMousePosition mouse_position, wren::MiniGameEvent on_event);

    // The mini-game id, for reports of bad data.
    std::string id;
    std::string image_path;
    std::string mask_path;
    std::string background_path;
    math::Point2i screen_size;
    math::Point2i image_position;
    math::Point2i screen_border;
    math::Point2i shadow_shift;
    unsigned shadow_alpha = 0;
    unsigned attach_distance = 0;
    float initial_speed = 0.0f;
    float acceleration = 0.0f;
    wren::MiniGameMousePosition mouse_position;
    wren::MiniGameEvent on_event;
};

} // namespace ravel::puzzle
