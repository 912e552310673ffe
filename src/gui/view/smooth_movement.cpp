/*
 * Moves a point at constant speed along smooth paths through random points of a parallelogram.
 * build_smooth_path joins the points with a spline and re-parameterises it by measured length, so
 * that a parameter is a distance. SmoothMovement advances a travelled distance along the current
 * path and rebuilds from its own position when the path is empty or about to run out. After
 * fly_to, a single two-key path ends at the target and no further rebuilds happen.
 */
#include "gui/view/smooth_movement.h"

#include <algorithm>
#include <cmath>

#include "base/profile.h"
#include "gui/app/game_random.h"

namespace ravel::gloam::gui {

namespace {

// Scales the game's draw to [0, 1] by dividing by the generator's maximum.
float unit_draw() { return static_cast<float>(random_draw()) / static_cast<float>(logic::Random::kMax); }

// The unit vector along the edge and its length; a zero edge gives the zero vector.
Vector2f unit_of(const Vector2f& edge, float length) { return length > 0.0f ? edge / length : Vector2f(); }

// Half the box's extent along the unit direction, no more than half the edge.
float margin(const Vector2f& unit, const Vector2f& box, float edge)
{
    // The margin is the farthest box corner against the direction. For example, a 4 x 2 box along
    // (1, 0) gives 2; on an edge of length 3 it is capped at 1.5, which centres the box across the
    // edge.
    const float hw = box.x / 2, hh = box.y / 2;
    float m = 0.0f;
    for (const Vector2f& c : {Vector2f(hw, hh), Vector2f(hw, -hh), Vector2f(-hw, hh), Vector2f(-hw, -hh)})
        m = std::max(m, -unit.dot(c));
    if (2.0f * m > edge)
        m = edge / 2.0f;
    return m;
}

} // namespace

void MovementArea::set(const Vector2f& p0, const Vector2f& p1, const Vector2f& p2, const Vector2f& p3)
{
    p_[0] = p0;
    p_[1] = p1;
    p_[2] = p2;
    p_[3] = p3;
    empty_ = false;
}

Vector2f MovementArea::random_point(const Vector2f& box) const
{
    if (empty_)
        return Vector2f();
    const Vector2f e1 = p_[1] - p_[0];
    const Vector2f e2 = p_[3] - p_[0];
    const float l1 = e1.length();
    const float l2 = e2.length();
    const Vector2f u1 = unit_of(e1, l1);
    const Vector2f u2 = unit_of(e2, l2);
    const float m1 = margin(u1, box, l1);
    const float m2 = margin(u2, box, l2);
    // r2 is drawn before r1, so the p0-p3 edge takes the first draw; swapping the two lines
    // changes every path for the same random sequence.
    const float r2 = unit_draw();
    const float r1 = unit_draw();
    // The draw covers only the middle of each edge: with l2 = 10 and m2 = 2, s2 runs from 2 to 8.
    const float s2 = m2 + r2 * (l2 - 2.0f * m2);
    const float s1 = m1 + r1 * (l1 - 2.0f * m1);
    return p_[0] + u1 * s1 + u2 * s2;
}

void build_smooth_path(SmoothPath& path, const Vector2f& start, std::int32_t key_count,
                       const std::function<Vector2f(std::int32_t key)>& point, float min_step)
{
    path.clear();
    // The points joined by a spline with free ends, its parameter the chord length so far.
    SmoothPath chords;
    chords.add_key(start, 0.0f);
    std::vector<Vector2f> points{start};
    std::vector<float> chord_t{0.0f};
    for (std::int32_t i = 1; i < key_count; ++i) {
        const Vector2f p = point(i);
        chord_t.push_back(chord_t.back() + (p - points.back()).length());
        points.push_back(p);
        chords.add_key(p, chord_t.back());
    }
    // The step scales with the total chord length but is never finer than min_step.
    const float step = std::max(0.00001f * (chord_t.back() - chord_t.front()), min_step);

    path.add_key(start, 0.0f);
    float parameter = 0.0f;
    // Each segment's length is the sum of straight pieces between spline samples, closed by the
    // piece to the key itself.
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vector2f previous = points[i - 1];
        float sum = 0.0f;
        // A zero, negative or non-finite step skips sampling, so the segment counts as its chord.
        if (step > 0.0f && std::isfinite(step)) {
            // Counted samples: the parameter is t(i-1) + j x step, never an accumulated sum, and the
            // count is bounded even when rounding would keep a sum below the next key.
            const float span = chord_t[i] - chord_t[i - 1];
            const double bound = std::isfinite(span) ? std::ceil(static_cast<double>(span) / step) + 1.0 : 0.0;
            for (double j = 1.0; j <= bound; ++j) {
                const float t = chord_t[i - 1] + static_cast<float>(j) * step;
                // Stopping before t reaches the key keeps the closing piece to the key from being
                // counted twice.
                if (!(t < chord_t[i]))
                    break;
                const Vector2f p = chords.evaluate(t);
                sum += (p - previous).length();
                previous = p;
            }
        }
        parameter = parameter + sum + (points[i] - previous).length();
        path.add_key(points[i], parameter);
    }
}

SmoothMovement::SmoothMovement(float min_step) : min_step_(min_step)
{
    path_.set_start_tangent(Vector2f());
    path_.set_end_tangent(Vector2f());
}

void SmoothMovement::set_area(const Vector2f& p0, const Vector2f& p1, const Vector2f& p2, const Vector2f& p3)
{
    area_.set(p0, p1, p2, p3);
    path_.clear();
}

void SmoothMovement::set_parallelogram(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    set_area(a, b, c, a + c - b);
}

void SmoothMovement::set_area_rect(float left, float top, float right, float bottom)
{
    set_area(Vector2f(left, top), Vector2f(right, top), Vector2f(right, bottom), Vector2f(left, bottom));
}

void SmoothMovement::set_motion(float speed, std::int32_t key_count)
{
    speed_ = speed;
    key_count_ = key_count;
}

void SmoothMovement::rebuild()
{
    travelled_ = 0.0f;
    build_smooth_path(
        path_, position_, key_count_,
        [this](std::int32_t i) {
            // Only the last key of a targeted path is the target; every other key is a random
            // point taken with no box margin.
            return has_target_ && i == key_count_ - 1 ? target_ : area_.random_point(Vector2f());
        },
        min_step_);
    length_ = path_.last_t();
}

void SmoothMovement::update(float dt)
{
    ravel::ProfileScope scope("SmoothMovement::update()");
    const float step = dt * speed_;
    if (path_.empty())
        rebuild();
    // rebuild resets travelled_ to 0, so the step below is taken from the start of the new path.
    if (travelled_ + step >= path_.last_t() && !stop_at_end_)
        rebuild();
    travelled_ += step;
    // Past the end, position_ is left unchanged, so a stopping mover rests at its last sample.
    if (travelled_ < path_.last_t())
        position_ = path_.evaluate(travelled_);
}

void SmoothMovement::fly_to(const Vector2f& target)
{
    has_target_ = true;
    target_ = target;
    key_count_ = 2;
    rebuild();
    stop_at_end_ = true;
}

// An empty path also counts as arrived, for example after set_area dropped the path of a mover
// sent to a target.
bool SmoothMovement::arrived() const { return stop_at_end_ && (path_.empty() || travelled_ >= length_); }

} // namespace ravel::gloam::gui
