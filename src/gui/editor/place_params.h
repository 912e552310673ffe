// The drawing parameters a place of the editor's document uses now, for writing: the place's own
// record that Place::drawing_params chooses (the first for a free place, else the one of its
// dynamic object's current state). Null for a place without any record (a damaged marking), so
// an edit never writes into the shared stand-in that drawing_params gives for it.
#pragma once

namespace ravel::gloam::logic {
class Game;
class ObjDrawingParams;
class Place;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

logic::ObjDrawingParams* params_in_use(const logic::Game& game, logic::Place& place);

} // namespace ravel::gloam::gui
