// A moving line of Tumble elements: the caught row or column that follows the pointer and then
// slides to its resting place (wrapping around the board's edges), or a falling column that fills
// the holes left by removed elements.
//
// Contract:
// - offset is the screen coordinate, along the line's axis, of its first element's top-left corner.
// - start_motion(t) makes the line slide until its first element rests at cell offset t; step
//   answers true exactly when it has arrived (the motion never overshoots). The game then writes
//   its elements into the board from start_cell, wrapping round the board (Tumble::place_line).
// - A wrapping line draws each element also at the copies shifted by whole board lengths that
//   touch the board, so that a caught line shows as one band entering on the far side.
#pragma once

#include <memory>
#include <vector>

#include "base/math.h"
#include "tumble/slide_motion.h"

namespace Wren {
class Graphics;
}

namespace ravel::tumble {

class Tumble;
class TumbleElement;

class TumbleLine {
public:
    TumbleLine(Tumble& owner, bool wrapping) : owner_(&owner), wrapping_(wrapping) {}

    bool vertical = false;
    float offset = 0.0f;
    int index = 0; // the column (vertical) or row (horizontal)
    std::vector<std::shared_ptr<TumbleElement>> elements;

    bool wrapping() const { return wrapping_; }
    bool moving() const { return moving_; }
    int target() const { return target_; }
    const SlideMotion& motion() const { return motion_; }

    // (0, 1) for a column, (1, 0) for a row.
    ravel::math::Point2i direction() const;
    ravel::math::Vector2f position_of(int i) const;
    ravel::math::Point2i start_cell() const;
    int target_position() const;
    void start_motion(int target);
    bool step(float seconds);
    void draw(Wren::Graphics& graphics);

    // Where element i is drawn: its position and, for a wrapping line, the copies shifted by whole
    // board lengths that still touch the board (an element of the given cel size).
    std::vector<ravel::math::Vector2f> draw_positions(int i, ravel::math::Dimensions2i cel) const;

private:
    Tumble* owner_;
    bool wrapping_;
    bool moving_ = false;
    int target_ = 0;
    SlideMotion motion_;
};

} // namespace ravel::tumble
