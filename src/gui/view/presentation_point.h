// A point on a presentation picture as it stands on screen, and the presentation a description
// shows now.
//
// Contract:
// - point_on_presentation = place_position(game, params) minus the junction point (the picture's
//   origin) of the named presentation in the game's catalogue, plus the offset. A presentation the
//   catalogue does not hold has its origin at (0, 0): a damaged level draws misplaced rather than
//   stopping the game.
// - obj_presentation: a static or compound description's own presentation; an animated one's
//   presentation of its current state (empty when it has no current state); a dynamic description
//   raises ravel::Exception "NOT IMPLEMENTED" (it has no single presentation).
#pragma once

#include <string>

#include "base/math.h"

namespace ravel::gloam::logic {
class Game;
class ObjData;
class ObjDrawingParams;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

ravel::math::Vector2<float> point_on_presentation(const logic::Game& game, const logic::ObjDrawingParams& params,
                                                  const std::string& presentation,
                                                  const ravel::math::Vector2<float>& offset);

const std::string& obj_presentation(const logic::ObjData& description);

} // namespace ravel::gloam::gui
