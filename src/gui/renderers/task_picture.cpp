#include "gui/renderers/task_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/mask_data.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "logic/tasks_list_images.h"

namespace ravel::gloam::gui {

namespace {

// A copy of the picture mirrored across its vertical (horizontal flag) and horizontal (vertical
// flag) axes.
core::ImagePtr mirrored(Wren::MemoryImage& source, bool horizontal, bool vertical)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    core::ImagePtr copy(new Wren::MemoryImage);
    copy->Create(w, h);
    const std::uint32_t* from = source.GetBits();
    std::uint32_t* to = copy->GetBits();
    for (int y = 0; y < h; ++y) {
        const int sy = vertical ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int sx = horizontal ? w - 1 - x : x;
            to[static_cast<std::size_t>(y) * w + x] = from[static_cast<std::size_t>(sy) * w + sx];
        }
    }
    copy->MarkBitsChanged();
    return copy;
}

// The picture turned about its centre into the box that holds it turned, one pixel larger.
core::ImagePtr turned(Wren::MemoryImage& source, float angle)
{
    const float w = static_cast<float>(source.GetWidth());
    const float h = static_cast<float>(source.GetHeight());
    const float c = std::fabs(std::cos(angle));
    const float s = std::fabs(std::sin(angle));
    const int width = static_cast<int>(c * w + s * h + 1.0f);
    const int height = static_cast<int>(c * h + s * w + 1.0f);
    core::ImagePtr image(new Wren::MemoryImage);
    image->Create(width, height);
    image->Clear();
    Wren::Graphics g(image.get());
    g.DrawImageRotatedAtFloat(&source, (static_cast<float>(width) - w) / 2.0f, (static_cast<float>(height) - h) / 2.0f,
                              angle, w / 2.0f, h / 2.0f);
    return image;
}

} // namespace

core::ImagePtr make_task_picture(Wren::MemoryImage* source, const logic::ImageTask& task, const TaskPictureRoom& room)
{
    if (!source || source->GetWidth() <= 0 || source->GetHeight() <= 0)
        return {};
    core::ImagePtr flipped;
    Wren::MemoryImage* picture = source;
    if (task.reflection_hor || task.reflection_ver) {
        flipped = mirrored(*source, task.reflection_hor, task.reflection_ver);
        picture = flipped.get();
    }
    // An angle that is not a number (a damaged marking) leaves the picture unturned.
    const core::ImagePtr turn = turned(*picture, std::isfinite(task.angle) ? task.angle : 0.0f);

    // The room, less the outline on both sides; a room smaller than the outline holds nothing.
    const std::int64_t border = room.outline ? 2 * static_cast<std::int64_t>(room.outline_width) : 0;
    std::int64_t h = std::max<std::int64_t>(0, room.height - border);
    const std::int64_t max_w = std::max<std::int64_t>(0, room.max_width - border);
    std::int64_t w = h * turn->GetWidth() / turn->GetHeight();
    if (max_w < w) {
        h = h * max_w / w;
        w = max_w;
    }
    if (w <= 0 || h <= 0)
        return {};
    core::ImagePtr scaled(new Wren::MemoryImage);
    scaled->Create(static_cast<int>(w), static_cast<int>(h));
    scaled->Clear();
    {
        Wren::Graphics g(scaled.get());
        g.DrawImageScaled(turn.get(), 0, 0, static_cast<int>(w), static_cast<int>(h));
    }
    if (!room.outline)
        return scaled;
    return core::create_contour(scaled.get(), 0, room.outline_colour, room.outline_width);
}

} // namespace ravel::gloam::gui
