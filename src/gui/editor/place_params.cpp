/*
 * Maps the record Place::drawing_params picks back to the place's own editable record, or gives
 * null when the place has no records.
 */
#include "gui/editor/place_params.h"

#include "logic/drawing_params.h"

namespace ravel::gloam::gui {

logic::ObjDrawingParams* params_in_use(const logic::Game& game, logic::Place& place)
{
    if (place.params.empty())
        return nullptr;
    const logic::ObjDrawingParams* chosen = &place.drawing_params(game);
    for (logic::ObjDrawingParams& params : place.params)
        if (&params == chosen)
            return &params;
    // When the chosen record is not one of the place's own, the first record is edited instead.
    return &place.params.front();
}

} // namespace ravel::gloam::gui
