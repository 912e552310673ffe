// The fairy timer of a level: while the tip meter recharges, a fairy comes at a random moment of
// the game's clock.
//
// Contract (update, every frame):
// - a full meter (exactly 1.0) cancels the plan;
// - with no plan, the next appearance := clock + random_float("fairy/@appear_interval_min" (10),
//   "fairy/@appear_interval_max" (15));
// - once the clock reaches it the plan is dropped and `appear` runs (the desktop makes the fairy,
//   plays its sound and reports the game action).
// The clock stands still while the game is paused, so no fairy comes during a pause; the interval
// is drawn anew each time the meter starts recharging. Main thread only.
#pragma once

#include <functional>
#include <limits>

namespace ravel::gloam::gui {

class FairyAppearance {
public:
    // The game's clock (play time in seconds) and tip meter (0 to 1).
    FairyAppearance(std::function<float()> clock, std::function<float()> tip_meter, std::function<void()> appear)
        : clock_(std::move(clock)), tip_meter_(std::move(tip_meter)), appear_(std::move(appear))
    {}

    void update();
    // Plus infinity when none is planned.
    float next_appearance() const { return next_; }

private:
    std::function<float()> clock_;
    std::function<float()> tip_meter_;
    std::function<void()> appear_;
    float next_ = std::numeric_limits<float>::infinity();
};

} // namespace ravel::gloam::gui
