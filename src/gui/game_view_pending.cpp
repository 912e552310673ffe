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

// The level editor panel.
void EditorInterface::show_at_left() { GLOAM_NOT_YET_BUILT("showing the level editor", "game view part 4"); }
void EditorInterface::show_at_right() { GLOAM_NOT_YET_BUILT("showing the level editor", "game view part 4"); }
void EditorInterface::activate() { GLOAM_NOT_YET_BUILT("the editor's marking mode", "game view part 4"); }
void EditorInterface::deactivate() { GLOAM_NOT_YET_BUILT("the editor's marking mode", "game view part 4"); }
void EditorInterface::draw_overlay(Wren::Graphics&) { GLOAM_NOT_YET_BUILT("the editor's overlay", "game view part 4"); }

} // namespace ravel::gloam::gui
