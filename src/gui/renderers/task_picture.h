// The picture of a task of the by-image play mode, as the in-level tasks list shows it: the
// object's picture turned and mirrored as its place shows it on the scene, fitted into the
// entry's height and the panel's width, and in the contour type replaced by its outline.
//
// Contract:
// - The source is never changed: it is the catalogue's shared picture, which the scene draws too.
// - Mirroring (horizontal, vertical) comes first, then the turn by the task's angle (radians, in
//   the sense the scene's object drawer turns the same picture) about the picture's centre into a
//   picture of (|cos a| w + |sin a| h + 1) x (|cos a| h + |sin a| w + 1) pixels (truncated).
// - The turned picture is scaled to height H and width W = H x its width / its height (whole
//   numbers); a W beyond the maximum width lowers H in proportion and W becomes the maximum.
//   With an outline, H and the maximum width are first lowered by twice the outline's width, so
//   that the outline (the picture grown by its width on every side) fills the same room.
// - Empty for no source, an empty source, a room too small for one pixel, or a failed outline.
#pragma once

#include <cstdint>

#include "core/picture_source.h"
#include "framework/graphics/color.h"

namespace ravel::gloam::logic {
struct ImageTask;
}

namespace ravel::gloam::gui {

struct TaskPictureRoom {
    int height = 0;
    int max_width = 0;
    // The outline of the contour type: its colour and width; none when `outline` is false.
    bool outline = false;
    Wren::Color outline_colour;
    std::uint32_t outline_width = 0;
};

core::ImagePtr make_task_picture(Wren::MemoryImage* source, const logic::ImageTask& task, const TaskPictureRoom& room);

} // namespace ravel::gloam::gui
