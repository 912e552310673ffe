// Smooth random paths at constant speed for the fairy and the ghosts: the area they wander in,
// the path through random points of it parameterised by its measured length, and the wandering
// mover that can be sent to a target where it stops.
//
// Contract:
// - MovementArea is a parallelogram p0 p1 p2 p3 (edges p0-p1 and p0-p3). random_point(w, h) is
//   (0, 0) while the area is empty; otherwise a point such that a w x h box centred on it stays
//   inside whenever it fits (a box wider than an edge is centred across it). Two draws of the
//   game's generator, across the p0-p3 edge first.
// - build_smooth_path fills a path from a start through key_count - 1 further points (the point
//   function gives them in order): the points are joined by a spline with free ends, measured
//   numerically at a step of max(0.00001 x its chord length, min_step), and the path gets the same
//   points with the measured distances as parameters. The path's own end tangents are left as the
//   caller set them (the movers give zero ones: every path starts and ends at rest).
// - SmoothMovement::update(dt) moves speed x dt along the path; a wandering mover builds a new
//   path from where it stands when the path is missing or would run out this step; after fly_to
//   it follows one path to the target and stops there (never passing it; the last sample before
//   the end is kept), and arrived() turns true once the travelled distance reaches the length.
// - Changing the area drops the path; the next update builds a new one.
#pragma once

#include <cstdint>
#include <functional>

#include "base/cubic_interpolator.h"
#include "base/math.h"

namespace ravel::gloam::gui {

using Vector2f = ravel::math::Vector2f;
using SmoothPath = ravel::g::CubicInterpolator<Vector2f>;

class MovementArea {
public:
    bool empty() const { return empty_; }
    void set(const Vector2f& p0, const Vector2f& p1, const Vector2f& p2, const Vector2f& p3);
    Vector2f random_point(const Vector2f& box) const;
    const Vector2f& corner(int i) const { return p_[i & 3]; }

private:
    bool empty_ = true;
    Vector2f p_[4];
};

// Fills `path` (emptied first) as the contract says.
void build_smooth_path(SmoothPath& path, const Vector2f& start, std::int32_t key_count,
                       const std::function<Vector2f(std::int32_t key)>& point, float min_step);

class SmoothMovement {
public:
    explicit SmoothMovement(float min_step);

    void set_area(const Vector2f& p0, const Vector2f& p1, const Vector2f& p2, const Vector2f& p3);
    // The fourth corner is a + c - b.
    void set_parallelogram(const Vector2f& a, const Vector2f& b, const Vector2f& c);
    void set_area_rect(float left, float top, float right, float bottom);
    const MovementArea& area() const { return area_; }

    void set_position(const Vector2f& position) { position_ = position; }
    const Vector2f& position() const { return position_; }
    void set_motion(float speed, std::int32_t key_count);
    void set_speed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }

    void update(float dt);
    void fly_to(const Vector2f& target);
    bool arrived() const;
    bool has_target() const { return has_target_; }
    const Vector2f& target() const { return target_; }

    SmoothPath& path() { return path_; }
    float travelled() const { return travelled_; }

private:
    void rebuild();

    MovementArea area_;
    Vector2f position_;
    float speed_ = 0.0f;
    SmoothPath path_;
    float travelled_ = 0.0f;
    float length_ = 0.0f; // the path's last parameter
    std::int32_t key_count_ = 0;
    bool stop_at_end_ = false;
    float min_step_;
    bool has_target_ = false;
    Vector2f target_;
};

} // namespace ravel::gloam::gui
