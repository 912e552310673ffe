// Bodies of the game view's parts that later pieces build (see game_view_parts.h). Each is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing and answers the neutral value, grouped by the
// piece that replaces it.
#include "base/not_yet_built.h"
#include "gui/basic_renderer.h"
#include "gui/game_view_parts.h"

namespace ravel::gloam::gui {

// The fairy and the view's handling of game actions.
std::shared_ptr<BasicRenderer> create_fairy_renderer(GameDesktop&)
{
    GLOAM_NOT_YET_BUILT("making the fairy", "game view part 2");
    return {};
}

// The effects and the ghosts.
std::shared_ptr<BasicRenderer> create_take_obj_effect(RendererHost&, const core::ImagePtr&,
                                                      const ravel::math::Vector2f&, const logic::ObjDrawingParams&)
{
    GLOAM_NOT_YET_BUILT("the take effect", "game view part 2");
    return {};
}

std::shared_ptr<BasicRenderer> create_open_obj_effect(RendererHost&, const core::ImagePtr&,
                                                      const ravel::math::Vector2f&, const logic::ObjDrawingParams&,
                                                      std::function<void()> on_done)
{
    GLOAM_NOT_YET_BUILT("the open effect (its completion runs at once)", "game view part 2");
    if (on_done)
        on_done();
    return {};
}

std::shared_ptr<BasicRenderer> create_foul_ghost(GameDesktop&, const std::shared_ptr<Ghost>&)
{
    GLOAM_NOT_YET_BUILT("the big foul ghost", "game view part 2");
    return {};
}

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
