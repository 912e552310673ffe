// The parts of the game view that later pieces build, as the game desktop holds and calls them
// now: the in-level interface, the lighting layer, the fairy and the view's own handling of game actions. Each body that does real work later is a
// GLOAM_NOT_YET_BUILT placeholder that does nothing (game_view_pending.cpp) and answers the
// neutral value; the pieces that build them replace those bodies.
//
// Contract of what they already do:
// - Interface: no panel (its rectangle is empty and no point hits it); it keeps the menu and
//   campaign callbacks it is given.
// - Lighting: keeps the darkening picture name it is given; draws nothing.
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
class MaterialObj;
}

namespace ravel::gloam::gui {

class BasicRenderer;
class GameDesktop;
class SessionControllerBase;

// The in-level interface: task list, clock, fouls, tip meter and the menu buttons.
class Interface {
public:
    explicit Interface(GameDesktop& desktop) : desktop_(desktop) {}
    void set_on_menu(std::function<void()> on_menu) { on_menu_ = std::move(on_menu); }
    void set_on_campaign(std::function<void()> on_campaign) { on_campaign_ = std::move(on_campaign); }
    // The tip button's rectangle in desktop coordinates (the caught fairy flies to its centre).
    ravel::math::Rect tip_button_rect() const;
    void hide_buttons();
    // The panel's rectangle in desktop coordinates.
    ravel::math::Rect panel_rect() const;
    // A pixel of the panel's picture is under the point.
    bool panel_hit(const ravel::math::Point2i& point) const;
    void draw(Wren::Graphics& graphics, float dt, float step_seconds);
    void refresh_after_marking();
    GameDesktop& desktop() const { return desktop_; }

private:
    GameDesktop& desktop_;
    std::function<void()> on_menu_;
    std::function<void()> on_campaign_;
};

class Lighting {
public:
    explicit Lighting(GameDesktop& desktop) : desktop_(desktop) {}
    void set_darkening_image(const std::string& name) { darkening_image_ = name; }
    const std::string& darkening_image() const { return darkening_image_; }
    void draw(Wren::Graphics& graphics);
    GameDesktop& desktop() const { return desktop_; }

private:
    GameDesktop& desktop_;
    std::string darkening_image_;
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

} // namespace ravel::gloam::gui
