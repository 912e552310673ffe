// The parts of the game view that later pieces build, as the game desktop holds and calls them
// now: the tutor; and the fairy's maker and the view's own handling of game actions, whose bodies
// live with the fairy and the dispatcher. Each body that does real work later is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing (game_view_pending.cpp) and answers the
// neutral value; the pieces that build them replace those bodies.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "logic/game_action.h"

namespace Wren {
class Graphics;
}

namespace ravel::gloam::logic {
class DynamicObj;
class MaterialObj;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class BasicRenderer;
class GameDesktop;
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

// A new fairy on the desktop (a FairyRenderer).
std::shared_ptr<BasicRenderer> create_fairy_renderer(GameDesktop& desktop);

// The view's own answer to a game action, after the session's listeners had it.
void handle_view_action(GameDesktop& desktop, const logic::GameAction& action);

// The path of the sound a dynamic object plays on entering its current state: its sound base,
// "_" and the previous state's number (wrapped), under the game's sound folder; empty when the
// base is empty or the object has no states.
std::string state_change_sound(const logic::DynamicObj& obj);

} // namespace ravel::gloam::gui
