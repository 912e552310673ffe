// Bodies of the game view's parts that later pieces build (see game_view_parts.h). Each is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing and answers the neutral value, grouped by the
// piece that replaces it.
#include "base/not_yet_built.h"
#include "gui/basic_renderer.h"
#include "gui/game_view_parts.h"

namespace ravel::gloam::gui {

// The in-level interface.
void Interface::hide_buttons() { GLOAM_NOT_YET_BUILT("hiding the in-level interface's buttons", "game view part 2"); }

ravel::math::Rect Interface::panel_rect() const { return {}; }

bool Interface::panel_hit(const ravel::math::Point2i&) const { return false; }

ravel::math::Rect Interface::tip_button_rect() const { return {}; }

void Interface::draw(Wren::Graphics&, float, float)
{
    GLOAM_NOT_YET_BUILT("drawing the in-level interface", "game view part 2");
}

void Interface::refresh_after_marking()
{
    GLOAM_NOT_YET_BUILT("refreshing the interface after the marking", "game view part 2");
}

// The lighting layer.
void Lighting::draw(Wren::Graphics&) { GLOAM_NOT_YET_BUILT("drawing the level's lighting", "game view part 2"); }

// The view's handling of game actions.
void handle_view_action(GameDesktop&, const logic::GameAction&)
{
    GLOAM_NOT_YET_BUILT("the view's answer to a game action (sounds, effects, screens)", "game view part 2");
}

} // namespace ravel::gloam::gui
