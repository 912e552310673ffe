// Where a drawn object of the level stands on screen: its position through its plane (scrolling)
// and then through its window (the scene or a separate window).
//
// Contract:
// - place_position = window(params.window).to_screen(plane(params.plane).to_screen(position)).
// - A plane index the game does not have leaves the position unscrolled; a window index it does
//   not have leaves it in scene coordinates (no throw: a damaged level or save draws misplaced
//   rather than stopping the game).
#pragma once

#include "base/math.h"

namespace ravel::gloam::logic {
class Game;
class ObjDrawingParams;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

ravel::math::Vector2<float> place_position(const logic::Game& game, const logic::ObjDrawingParams& params);

} // namespace ravel::gloam::gui
