// The game view's small shared declarations: the fairy's game action data and maker, the
// renderer factory of level objects, and the view's own handling of game actions (its bodies live
// with the fairy, the object renderers and the dispatcher).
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
