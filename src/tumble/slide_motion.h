// Accelerated one-dimensional motion that reaches its target without overshooting: the Tumble
// lines and the Tumble progress bar of the mini-game screen move with it.
//
// Contract:
// - start(u, m, a, p): speed u, maximum m, acceleration a, and the braking (signed like a) that
//   stops the maximum speed within the distance p: m * m * sign(a) / (2 * p).
// - step(dt, c, t) gives the value after dt seconds from c towards t. It brakes once the stopping
//   distance reaches the target, accelerates otherwise (capped at the maximum), and answers t
//   itself when the step reaches or passes it, or when the speed is 0: a maximum of 0 lands at once.
// - Every value is a 32-bit float; a braking distance of 0 or other odd numbers give no stop but an
//   early or late landing, never a value beyond the target.
#pragma once

namespace ravel::tumble {

class SlideMotion {
public:
    void start(float start_speed, float max_speed, float acceleration, float braking_distance);
    float step(float seconds, float current, float target);

    float speed() const { return speed_; }
    float max_speed() const { return max_speed_; }
    float acceleration() const { return acceleration_; }
    float braking() const { return braking_; }

private:
    float speed_ = 0.0f;
    float max_speed_ = 0.0f;
    float acceleration_ = 0.0f;
    float braking_ = 0.0f;
};

} // namespace ravel::tumble
