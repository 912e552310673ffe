// What a renderer of the game view needs from the control that owns it: the running game, the
// picture caches, the renderer list and the two requests the effects make. The game desktop
// implements it; tests use a small fixture host.
//
// Contract:
// - The host outlives every renderer it owns (renderers keep a plain reference to it).
// - game() and images_cache() stay the same objects for the host's life.
// - add_renderer appends at the end of the host's list; the renderer is updated and drawn from
//   the next frame on.
// - show_tip asks the host's tip handling for one object (an object renderer whose object is
//   hidden passes the tip on to the nearest visible ancestor this way).
// - hold_level_complete and release_level_complete count: the level-complete screen waits while
//   any hold is left (each take effect holds it while it flies, so the last one to end lets it in).
// - presentation_image is the one call the level loading worker makes (through
//   create_image_cache, while the main thread does not draw the level): the host serialises it
//   with its main-thread picture loads (or serves pictures fetched before the worker started).
//   Everything else is called on the main thread.
#pragma once

#include <memory>
#include <string>

#include "core/picture_source.h"

namespace ravel::gloam::core {
class ObjImagesCache;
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
    // The catalogue's presentation picture of the file name (ObjsDataReader::presentation_image,
    // cached); empty when it cannot be loaded.
    virtual core::ImagePtr presentation_image(const std::string& file_name) = 0;

    virtual void add_renderer(const std::shared_ptr<BasicRenderer>& renderer) = 0;
    virtual void show_tip(logic::MaterialObj* obj) = 0;
    virtual void hold_level_complete() = 0;
    virtual void release_level_complete() = 0;
};

} // namespace ravel::gloam::gui
