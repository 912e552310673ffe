/*
 * Steps a one-dimensional slide toward a target. start sets the speed, its cap and a braking
 * deceleration that stops from the cap within the braking distance. Each step either brakes or
 * accelerates up to the cap, then snaps to the target once it is crossed or the speed reaches 0.
 */
#include "tumble/slide_motion.h"

#include <cmath>

namespace ravel::tumble {

namespace {

int sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

} // namespace

void SlideMotion::start(float start_speed, float max_speed, float acceleration, float braking_distance)
{
    speed_ = start_speed;
    max_speed_ = max_speed;
    acceleration_ = acceleration;
    // Example: max speed 10, a positive acceleration and braking distance 5 give 100 / 10 = 10.
    // That is the constant deceleration that stops from 10 in exactly 5.
    braking_ = max_speed * max_speed * static_cast<float>(sign(acceleration)) / (2.0f * braking_distance);
}

float SlideMotion::step(float seconds, float current, float target)
{
    // Brake only while moving the way the braking acts against, and once the distance needed to
    // stop from this speed reaches the target.
    bool brake = false;
    const float q = speed_ / braking_;
    if (q >= 0.0f) {
        const float n = q / seconds;
        const float stopping = std::fabs(n * speed_ * seconds - 0.5f * braking_ * seconds * seconds * n * (n + 1.0f));
        brake = std::fabs(current - target) <= stopping;
    }
    if (brake) {
        const int before = sign(speed_);
        speed_ -= braking_ * seconds;
        if (sign(speed_) != before)
            speed_ = 0.0f;
    } else {
        speed_ += acceleration_ * seconds;
        if (std::fabs(speed_) > max_speed_)
            speed_ = static_cast<float>(sign(speed_)) * max_speed_;
    }
    const float next = current + seconds * speed_;
    // A zero speed also returns the target, wherever the current value lies.
    if (sign(current - target) != sign(next - target) || speed_ == 0.0f)
        return target;
    return next;
}

} // namespace ravel::tumble
