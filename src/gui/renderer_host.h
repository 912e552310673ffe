// What a renderer of the game view needs from the control that owns it: the running game, the
// picture caches, the renderer list and the two requests the effects make. The game desktop
// implements it; tests use a small fixture host.
//
// Contract:
// - The host outlives every renderer it owns (renderers keep a plain reference to it).
// - game(), images_cache() and objs_data_reader() stay the same objects for the host's life.
// - add_renderer appends at the end of the host's list; the renderer is updated and drawn from
//   the next frame on.
// - show_tip asks the host's tip handling for one object (an object renderer whose object is
//   hidden passes the tip on to the nearest visible ancestor this way).
// - set_level_complete_allowed is a plain flag (the take effect clears it while it flies).
// - Everything is called on the main thread, except objs_data_reader() and images_cache(), which
//   the level loading worker reaches through create_image_cache while the main thread does not
//   draw the level.
#pragma once

#include <memory>

namespace ravel::gloam::core {
class ObjImagesCache;
class ObjsDataReader;
} // namespace ravel::gloam::core

namespace ravel::gloam::logic {
class Game;
class MaterialObj;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class BasicRenderer;

class RendererHost {
public:
    virtual ~RendererHost() = default;

    virtual logic::Game& game() = 0;
    virtual core::ObjImagesCache& images_cache() = 0;
    virtual core::ObjsDataReader& objs_data_reader() = 0;

    virtual void add_renderer(const std::shared_ptr<BasicRenderer>& renderer) = 0;
    virtual void show_tip(logic::MaterialObj* obj) = 0;
    virtual void set_level_complete_allowed(bool allowed) = 0;
};

} // namespace ravel::gloam::gui
