// Bodies of the game view's parts that later pieces build (see game_view_parts.h). Each is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing and answers the neutral value, grouped by the
// piece that replaces it.
#include "base/not_yet_built.h"
#include "gui/basic_renderer.h"
#include "gui/game_view_parts.h"

namespace ravel::gloam::gui {

// The tutor.
void Tutor::update() { GLOAM_NOT_YET_BUILT("the tutor's lessons", "game view part 3"); }
bool Tutor::bad_click_counts() const { return true; }

} // namespace ravel::gloam::gui
