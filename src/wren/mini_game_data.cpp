/*
 * Implements the settings readers' shared helpers: clamped float truncation for points, the
 * bad-data error, and a replaceable image loader that falls back to the skin.
 */
#include "wren/mini_game_data.h"

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "base/log.h"
#include "framework/graphics/memory_image.h"
#include "wren/skin.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace ravel::wren {

int truncate_to_int(float value)
{
    if (std::isnan(value))
        return 0;
    // 2^31 is exact as a float; everything below it truncates into range.
    constexpr float limit = 2147483648.0f;
    // Example: 3e9f gives the int maximum; -2^31 itself is caught below and gives the int minimum,
    // which equals it.
    if (value >= limit)
        return std::numeric_limits<int>::max();
    if (value <= -limit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

math::Point2i read_int_point(const XmlAttributesFile& file, const std::string& key)
{
    const math::Vector2f p = ravel::gloam::parse_vector2(file.text(key));
    return {truncate_to_int(p.x), truncate_to_int(p.y)};
}

void report_bad_mini_game_data(const std::string& game, const std::string& id, const std::string& what)
{
    const std::string message = "Bad mini-game data: " + game + " " + id + ": " + what;
    log_error << message;
    throw_exception(message.c_str());
}

namespace {

MiniGameImageLoader& image_loader()
{
    // A function-local static, so the loader exists before any setter or loader call uses it.
    static MiniGameImageLoader loader;
    return loader;
}

} // namespace

void set_mini_game_image_loader(MiniGameImageLoader loader) { image_loader() = std::move(loader); }

boost::shared_ptr<Wren::MemoryImage> load_mini_game_image(const std::string& path)
{
    // An empty std::function, such as one passed to restore the default, falls through to the
    // skin.
    if (image_loader())
        return image_loader()(path);
    Skin* s = skin();
    return s != nullptr ? s->image_by_path(path, true) : boost::shared_ptr<Wren::MemoryImage>();
}

} // namespace ravel::wren
