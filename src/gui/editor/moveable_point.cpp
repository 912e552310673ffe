/*
 * Carries out the drag handles: the base class turns each mouse position into a target for the
 * grabbed point and a step since the last call, and each subclass's move edits the drawing
 * parameters that params_in_use returns for its place. The place handle uses only the target. The
 * corner handle uses only the step, projected onto a unit edge direction, so only the part of a
 * move along an edge reshapes the quad.
 */
#include "gui/editor/moveable_point.h"

#include <cmath>

#include "base/exception.h"
#include "gui/editor/place_params.h"
#include "logic/drawing_params.h"
#include "logic/game.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = MoveablePoint::Vector2f;

// Zero vector for zero length, so projecting onto a collapsed edge yields 0 instead of dividing by
// zero.
Vector2f unit_vector(const Vector2f& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : Vector2f();
}

} // namespace

MoveablePoint::MoveablePoint(logic::Game& game, logic::Place& place, const Vector2f& mouse, const Vector2f& grab_offset)
    : game_(game), place_(place), grab_offset_(grab_offset), last_position_(mouse)
{}

void MoveablePoint::unused() { ravel::throw_exception("NOT IMPLEMENTED"); }

void MoveablePoint::drag(const Vector2f& mouse)
{
    // The target is where the grabbed point belongs; the step runs from the previous drag, or from
    // the press on the first call.
    move(mouse - grab_offset_, mouse - last_position_);
    last_position_ = mouse;
}

MoveablePoint_Place::MoveablePoint_Place(logic::Game& game, logic::Place& place, const Vector2f& mouse,
                                         const Vector2f& screen_point)
    : MoveablePoint(game, place, mouse, mouse - screen_point)
{}

void MoveablePoint_Place::move(const Vector2f& target, const Vector2f&)
{
    logic::ObjDrawingParams* params = params_in_use(game_, place_);
    if (params == nullptr)
        return;
    Vector2f point = target;
    // The window index is range-checked before use; the plane is used only when planes().at
    // returns one.
    if (params->window >= 0 && static_cast<std::size_t>(params->window) < game_.windows().size())
        point = game_.windows().at(params->window).to_window(point);
    if (const logic::Plane* plane = game_.planes().at(params->plane))
        point = plane->to_plane(point);
    params->position = point;
}

MoveablePoint_TextureCorner::MoveablePoint_TextureCorner(logic::Game& game, logic::Place& place, const Vector2f& mouse,
                                                         const Vector2f& handle_point, unsigned index)
    : MoveablePoint(game, place, mouse, mouse - handle_point), index_(index)
{}

void MoveablePoint_TextureCorner::move(const Vector2f&, const Vector2f& delta)
{
    logic::ObjDrawingParams* params = params_in_use(game_, place_);
    if (params == nullptr)
        return;
    logic::QuadTransform& quad = params->presentation;
    const int a = static_cast<int>(index_);
    // Edge handles: index 5 moves the edge from corner 1 to corner 2 by the step's part along that
    // edge.
    if (a >= 4) {
        const int from = a - 4;
        const int to = (from + 1) & 3;
        const int edge = logic::edge_between_corners(from, to);
        const Vector2f along = unit_vector(quad.edge(edge).direction);
        quad.shift_corner(edge, along.dot(delta));
        return;
    }
    if (locked_neighbour_ == -1) {
        // prev and next are the neighbours modulo 4: for corner 0 they are 3 and 1.
        const int prev = (a + 3) & 3;
        const int next = (a + 1) & 3;
        const float pu = std::fabs(unit_vector(quad.corner(a) - quad.corner(prev)).dot(delta));
        const float pv = std::fabs(unit_vector(quad.corner(a) - quad.corner(next)).dot(delta));
        if (pu * pu < 0.97f && pv * pv < 0.97f)
            return;
        locked_neighbour_ = pu > pv ? prev : next;
    }
    const int b = locked_neighbour_;
    // The direction is recomputed from the quad's current corners on every step.
    const Vector2f w = unit_vector(quad.corner(a) - quad.corner(b));
    quad.skew_corner(logic::edge_between_corners(a, b), w.dot(delta));
}

} // namespace ravel::gloam::gui
