// The parts of the game view that later pieces build, as the game desktop holds and calls them
// now: the tutor, the level editor panel, the fairy, the take and open effects and the big foul
// ghost; and the view's own handling of game actions (game_view_actions.cpp). Each body that does real work later is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing (game_view_pending.cpp) and answers the
// neutral value; the pieces that build them replace those bodies.
//
// Contract of what they already do:
// - EditorInterface: exists only while "debug/@cheating" holds; hidden; plane 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "core/picture_source.h"
#include "logic/game_action.h"

namespace Wren {
class Graphics;
}

namespace ravel::gloam::logic {
class DynamicObj;
class MaterialObj;
class ObjDrawingParams;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class BasicRenderer;
class GameDesktop;
class Ghost;
class RendererHost;
class SessionControllerBase;

class Tutor {
public:
    Tutor(std::shared_ptr<SessionControllerBase>& controller, GameDesktop* desktop)
        : controller_(controller), desktop_(desktop)
    {}
    void update();
    // What the bad-clicks lesson answers for a bad click: whether it counts (every bad click
    // counts while no such lesson runs).
    bool bad_click_counts() const;
    GameDesktop* desktop() const { return desktop_; }
    SessionControllerBase* controller() const { return controller_.get(); }

private:
    std::shared_ptr<SessionControllerBase>& controller_;
    GameDesktop* desktop_;
};

class EditorInterface {
public:
    explicit EditorInterface(GameDesktop& desktop) : desktop_(desktop) {}
    bool is_visible() const { return visible_; }
    void show_at_left();
    void show_at_right();
    void hide() { visible_ = false; }
    void activate();
    void deactivate();
    int current_plane() const { return 0; }
    void draw_overlay(Wren::Graphics& graphics);
    bool has_focus() const { return false; }
    GameDesktop& desktop() const { return desktop_; }

private:
    GameDesktop& desktop_;
    bool visible_ = false;
};

// The data of the game action that tells the listeners a fairy appeared (kind 22).
class GameActionData_Fairy : public logic::GameActionData {
public:
    std::weak_ptr<BasicRenderer> fairy;
};

// The renderer of a level object (an ObjRenderer), made when the game creates the object.
std::shared_ptr<BasicRenderer> make_object_renderer(GameDesktop& desktop,
                                                    const boost::shared_ptr<logic::MaterialObj>& obj);

// How the desktop makes an object's renderer: make_object_renderer unless a test installed its own
// (an empty function puts make_object_renderer back).
using ObjectRendererFactory =
    std::function<std::shared_ptr<BasicRenderer>(GameDesktop&, const boost::shared_ptr<logic::MaterialObj>&)>;
void set_object_renderer_factory(ObjectRendererFactory factory);
const ObjectRendererFactory& object_renderer_factory();

// A new fairy on the desktop; empty until the fairy is built.
std::shared_ptr<BasicRenderer> create_fairy_renderer(GameDesktop& desktop);

// The view's own answer to a game action, after the session's listeners had it.
void handle_view_action(GameDesktop& desktop, const logic::GameAction& action);

// The path of the sound a dynamic object plays on entering its current state: its sound base,
// "_" and the previous state's number (wrapped), under the game's sound folder; empty when the
// base is empty or the object has no states.
std::string state_change_sound(const logic::DynamicObj& obj);

// The effects the view's dispatcher starts, built with the particle effects and the ghosts (each
// GLOAM_NOT_YET_BUILT until then: no renderer; the pending open effect runs its completion at once,
// so the game goes on).
// The take effect: stars along the object's outline and the picture fading where it stood.
std::shared_ptr<BasicRenderer> create_take_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                      const ravel::math::Vector2f& image_position,
                                                      const logic::ObjDrawingParams& params);
// The open effect: stars bursting up from the outline; `on_done` runs once when it ends.
std::shared_ptr<BasicRenderer> create_open_obj_effect(RendererHost& owner, const core::ImagePtr& image,
                                                      const ravel::math::Vector2f& image_position,
                                                      const logic::ObjDrawingParams& params,
                                                      std::function<void()> on_done);
// The big foul ghost grown from the interface's small one (which may be empty).
std::shared_ptr<BasicRenderer> create_foul_ghost(GameDesktop& desktop, const std::shared_ptr<Ghost>& small_ghost);

} // namespace ravel::gloam::gui
