/*
 * Maps an object's position to screen through its plane, then its window, skipping either step
 * whose index the game lacks.
 */
#include "gui/view/place_position.h"

#include "logic/drawing_params.h"
#include "logic/game.h"

namespace ravel::gloam::gui {

ravel::math::Vector2<float> place_position(const logic::Game& game, const logic::ObjDrawingParams& params)
{
    ravel::math::Vector2<float> p = params.position;
    if (const logic::Plane* plane = game.planes().at(params.plane))
        p = plane->to_screen(p);
    const logic::WindowList& windows = game.windows();
    // Negative indices are rejected before the cast, which would otherwise turn -1 into a huge
    // index.
    if (params.window >= 0 && static_cast<std::size_t>(params.window) < windows.size())
        p = windows.at(params.window).to_screen(p);
    return p;
}

} // namespace ravel::gloam::gui
