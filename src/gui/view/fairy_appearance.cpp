/*
 * Plans and fires fairy appearances from the injected play clock and tip meter. While the meter
 * recharges, update draws a random due time, waits for the clock to pass it, then calls the appear
 * callback.
 */
#include "gui/view/fairy_appearance.h"

#include "gui/app/game_random.h"
#include "wren/config_value.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<float> appear_interval_min("fairy/@appear_interval_min", 10.0f);
ravel::wren::ConfigValueReadOnly<float> appear_interval_max("fairy/@appear_interval_max", 15.0f);

} // namespace

void FairyAppearance::update()
{
    constexpr float none = std::numeric_limits<float>::infinity();
    if (tip_meter_() == 1.0f) {
        next_ = none;
        return;
    }
    const float clock = clock_();
    if (next_ == none)
        next_ = clock + random_float(appear_interval_min.value(), appear_interval_max.value());
    if (clock < next_)
        return;
    // The plan is cleared before appear runs, so the next recharging update draws a fresh
    // interval.
    next_ = none;
    if (appear_)
        appear_();
}

} // namespace ravel::gloam::gui
