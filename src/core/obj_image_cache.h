// A small per-owner cache of pictures by name: plain pictures by path, object
// presentations and shadows from the catalogue. Each name is loaded once per
// owner, a failed load included (the empty result is kept too).
// A mask's picture is the exception: it is never kept here but asked of the
// reader every time, because the mask replaces it whenever the editor trims or
// expands it, and the presentation's junction point moves with it; a kept
// picture would be drawn at the other one's junction point.
#pragma once

#include "core/picture_source.h"

#include <map>
#include <string>

namespace ravel::gloam::core {

class ObjsDataReader;

class ObjImagesCache {
public:
    ObjImagesCache() = default;
    ObjImagesCache(const ObjImagesCache&) = delete;
    ObjImagesCache& operator=(const ObjImagesCache&) = delete;

    void set_reader(ObjsDataReader* reader) { reader_ = reader; }

    // The main skin's picture of the path, not kept by the skin.
    ImagePtr image(const std::string& name);
    // The catalogue's presentation and shadow pictures; empty (and not remembered)
    // while no reader is set.
    ImagePtr presentation_image(const std::string& name);
    ImagePtr shadow_image(const std::string& name);

private:
    std::map<std::string, ImagePtr> images_;
    ObjsDataReader* reader_ = nullptr;
    std::map<std::string, ImagePtr> presentations_;
    std::map<std::string, ImagePtr> shadows_;
};

} // namespace ravel::gloam::core
