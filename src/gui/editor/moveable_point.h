// The level editor's drag handles: a handle grabbed by a left press follows the mouse on every
// overlay draw until the release. MoveablePoint_Place moves the place's point; a
// MoveablePoint_TextureCorner reshapes the place's picture quad at a corner (index 0..3) or moves
// an edge along itself at an edge's midpoint (index 4..7: the edge from corner index - 4).
//
// Contract:
// - drag (mouse m): move (m - grab offset, m - the previous mouse position), then the previous
//   position becomes m. Handles work on the place's drawing parameters in use; a place without
//   any is left alone.
// - The place handle puts the place's position at the target, converted through the parameters'
//   own window and plane, so the point stays under the mouse at the offset it was grabbed with. A
//   window or plane the game does not have leaves the target unconverted for that step.
// - The corner handle moves nothing until the mouse has moved about one pixel along one of the two
//   edges at its corner (|unit . delta|^2 >= 0.97); it then locks to the edge along which that move
//   was longer (the earlier corner on a tie goes to the next one) until it is dropped, and applies
//   that move at once: each step skews the locked edge by the move along it.
// - unused () has no caller and raises ravel::Exception "NOT IMPLEMENTED" on both kinds.
#pragma once

#include "base/math.h"

namespace ravel::gloam::logic {
class Game;
class Place;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class MoveablePoint {
public:
    using Vector2f = ravel::math::Vector2<float>;

    MoveablePoint(logic::Game& game, logic::Place& place, const Vector2f& mouse, const Vector2f& grab_offset);
    virtual ~MoveablePoint() = default;
    MoveablePoint(const MoveablePoint&) = delete;
    MoveablePoint& operator=(const MoveablePoint&) = delete;

    virtual void unused();
    virtual void move(const Vector2f& target, const Vector2f& delta) = 0;
    void drag(const Vector2f& mouse);

    const Vector2f& grab_offset() const { return grab_offset_; }
    logic::Place& place() const { return place_; }

protected:
    logic::Game& game_;
    logic::Place& place_;

private:
    Vector2f grab_offset_;
    Vector2f last_position_;
};

class MoveablePoint_Place : public MoveablePoint {
public:
    // `screen_point` is the place's point on screen.
    MoveablePoint_Place(logic::Game& game, logic::Place& place, const Vector2f& mouse, const Vector2f& screen_point);
    void move(const Vector2f& target, const Vector2f& delta) override;
};

class MoveablePoint_TextureCorner : public MoveablePoint {
public:
    // `handle_point` is the corner or edge midpoint on screen.
    MoveablePoint_TextureCorner(logic::Game& game, logic::Place& place, const Vector2f& mouse,
                                const Vector2f& handle_point, unsigned index);
    void move(const Vector2f& target, const Vector2f& delta) override;

    unsigned index() const { return index_; }
    int locked_neighbour() const { return locked_neighbour_; }

private:
    unsigned index_;
    int locked_neighbour_ = -1;
};

} // namespace ravel::gloam::gui
