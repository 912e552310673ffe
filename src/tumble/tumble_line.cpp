/*
 * Places a moving line and its elements on screen and drives its slide to a grid position through
 * SlideMotion. offset tracks the first element along the axis, index fixes the row or column
 * across it, and position_of adds one cell size per element. start_motion sets the target that
 * start_cell and target_position read, so step only means anything after start_motion.
 */
#include "tumble/tumble_line.h"

#include "tumble/tumble.h"
#include "tumble/tumble_element.h"

namespace ravel::tumble {

ravel::math::Point2i TumbleLine::direction() const
{
    return vertical ? ravel::math::Point2i(0, 1) : ravel::math::Point2i(1, 0);
}

ravel::math::Vector2f TumbleLine::position_of(int i) const
{
    const TumbleSettings& s = owner_->settings();
    const float fi = static_cast<float>(i);
    // A column keeps x at board_x plus index cell widths: board_x 100, index 2, width 40 gives x
    // 180.
    if (vertical)
        return {static_cast<float>(s.board_x + index * owner_->cell_width()),
                offset + fi * static_cast<float>(owner_->cell_height())};
    return {offset + fi * static_cast<float>(owner_->cell_width()),
            static_cast<float>(s.board_y + index * owner_->cell_height())};
}

ravel::math::Point2i TumbleLine::start_cell() const
{
    // The target is a cell count along the axis: column 4 with target 3 starts at cell (4, 3).
    return vertical ? ravel::math::Point2i(index, target_) : ravel::math::Point2i(target_, index);
}

int TumbleLine::target_position() const
{
    const ravel::math::Point2i origin = owner_->cell_origin(start_cell());
    return vertical ? origin.y : origin.x;
}

void TumbleLine::start_motion(int target)
{
    moving_ = true;
    target_ = target;
    const float to = static_cast<float>(target_position());
    // The sign sets the direction; already at the target, speed and acceleration start at zero.
    const float s = to > offset ? 1.0f : (to < offset ? -1.0f : 0.0f);
    const TumbleSettings& settings = owner_->settings();
    motion_.start(s * settings.initial_speed, settings.max_speed, s * settings.acceleration, settings.braking_distance);
}

bool TumbleLine::step(float seconds)
{
    if (!moving_)
        return false;
    const float to = static_cast<float>(target_position());
    offset = motion_.step(seconds, offset, to);
    // Exact equality works only because the motion lands on the target itself.
    return offset == to;
}

void TumbleLine::draw(Wren::Graphics& graphics)
{
    for (const auto& element : elements)
        element->draw(graphics);
}

std::vector<ravel::math::Vector2f> TumbleLine::draw_positions(int i, ravel::math::Dimensions2i cel) const
{
    const ravel::math::Vector2f p = position_of(i);
    std::vector<ravel::math::Vector2f> out{p};
    if (!wrapping_)
        return out;
    const ravel::math::Rect r = owner_->board_rect();
    const float left = static_cast<float>(r.left), right = static_cast<float>(r.right);
    const float top = static_cast<float>(r.top), bottom = static_cast<float>(r.bottom);
    const float w = right - left, h = bottom - top;
    // An empty board rect gives no copies, so no loop can step by zero.
    if (w <= 0.0f || h <= 0.0f)
        return out;
    const float cw = static_cast<float>(cel.width), ch = static_cast<float>(cel.height);
    // A far-off line needs no more copies than a board's worth; the cap also ends the walk when
    // one more length no longer changes a huge float.
    constexpr int kMaxCopies = 64;
    int n = 0;
    // An element left of the board gets copies shifted right while they start before the right
    // edge: left 0, width 320, x -50 gives a copy at 270.
    if (left > p.x)
        for (float x = p.x + w; right > x && n < kMaxCopies; x += w, ++n)
            out.emplace_back(x, p.y);
    n = 0;
    if (top > p.y)
        for (float y = p.y + h; bottom > y && n < kMaxCopies; y += h, ++n)
            out.emplace_back(p.x, y);
    n = 0;
    // The far edge counts here: right 320, cel 40, x 300 gives a copy at -20, whose far edge 20
    // still reaches the board.
    if (right <= p.x + cw)
        for (float x = p.x - w; left <= x + cw && n < kMaxCopies; x -= w, ++n)
            out.emplace_back(x, p.y);
    n = 0;
    if (bottom <= p.y + ch)
        for (float y = p.y - h; top <= y + ch && n < kMaxCopies; y -= h, ++n)
            out.emplace_back(p.x, y);
    return out;
}

} // namespace ravel::tumble
