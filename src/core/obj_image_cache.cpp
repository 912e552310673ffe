/*
 * Loads each picture once per name into one of three maps, asking the skin or the catalogue reader
 * only on a miss. Mask pictures bypass the maps.
 */
#include "core/obj_image_cache.h"

#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "core/session_env.h"

namespace ravel::gloam::core {

namespace {

template <class Loader>
ImagePtr cached(std::map<std::string, ImagePtr>& map, const std::string& name, Loader load)
{
    auto it = map.find(name);
    if (it != map.end())
        return it->second;
    ImagePtr image = load();
    // The result is stored even when it is empty, so a missing picture is not looked for again.
    map.emplace(name, image);
    return image;
}

} // namespace

ImagePtr ObjImagesCache::image(const std::string& name)
{
    return cached(images_, name, [&name] {
        SkinAccess* s = skin();
        return s ? s->image_by_path(name, true) : ImagePtr();
    });
}

ImagePtr ObjImagesCache::presentation_image(const std::string& name)
{
    if (!reader_)
        return {};
    // Checked before the map, so a mask's current picture wins even over a plain picture cached
    // earlier under that name.
    if (const auto mask = reader_->mask(name))
        return mask->image;
    return cached(presentations_, name, [this, &name] { return reader_->presentation_image(name, true); });
}

ImagePtr ObjImagesCache::shadow_image(const std::string& name)
{
    if (!reader_)
        return {};
    return cached(shadows_, name, [this, &name] { return reader_->shadow_image(name, true); });
}

} // namespace ravel::gloam::core
