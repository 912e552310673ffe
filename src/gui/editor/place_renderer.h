// The editor's picture of one place of the level marking: while the game is in the marking mode it
// draws the object the place names, with its shadow, through its own drawer, and keeps the place's
// presentation transform sized to the object's picture, so that the editor's handles work on the
// real picture size.
//
// Contract:
// - The place is not owned: the editor keeps it alive while the renderer holds it, and drops it
//   (drop_place) before the place goes. A renderer without a place, or outside the marking mode
//   (game mode 1), is finished and its owner discards it.
// - update takes the plane and level of the place's drawing parameters in use; with a catalogue
//   object of the place's name it sizes the presentation transform to the picture, pivot at the
//   presentation's junction point divided by the picture's size.
// - draw shows the object's presentation at the place's screen position; draw_under its shadow
//   (the shadow's junction point off, the place's shadow offset on). A name the catalogue does
//   not hold draws nothing. Drawn while the game is paused.
// - The log channel "Gloam.PlaceRenderer" is registered for it.
#pragma once

#include "gui/renderers/basic_renderer.h"
#include "gui/renderers/obj_drawer.h"

namespace ravel::gloam::logic {
class Place;
}

namespace ravel::gloam::gui {

class PlaceRenderer : public BasicRenderer {
public:
    PlaceRenderer(RendererHost& owner, logic::Place* place);

    bool finished() const override;
    void draw(Wren::Graphics& g) override;
    void draw_under(Wren::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_paused() const override { return true; }

    logic::Place* place() const { return place_; }
    void drop_place() { place_ = nullptr; }
    ObjDrawer& drawer() { return m_drawer; }
    const ObjDrawer& drawer() const { return m_drawer; }
    // The presentation file name of the catalogue object the place names; empty without a place,
    // a catalogue object or for a dynamic one.
    std::string presentation_name() const;

private:
    logic::Place* place_;
    ObjDrawer m_drawer;
};

} // namespace ravel::gloam::gui
