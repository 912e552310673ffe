// The transition with which the game's modal screens appear: the new screen's picture fades in
// while rippling sideways in horizontal strips, the ripple dying out as the fade completes, and the
// rest of the screen darkens to the owner's modal shade.
//
// Contract:
// - Tuning comes from the common skin under "menu/wave_push_screen_effect": "fade_time",
//   "wave_speed", "wave_amplitude_max", "wave_stretching" (floats) and "segment_height" (rows per
//   strip). A strip height below 1 counts as 1, so a bad skin value can never stall the push. A
//   missing value reads as 0; a "fade_time" that is not positive ends the transition at its first
//   step.
// - The step is the owner's screen-system step (seconds), taken at construction; the screen size
//   is the adapter's screen size (wren/skin_settings.h).
// - on_start captures the owner's picture (create_screen_image); without 3-D acceleration in the
//   user settings ("screen/@acceleration_3d", false when absent or unreadable) the progress starts
//   at 1, so the first step ends the transition and nothing ripples.
// - Each step: phase += wave speed x dt; amplitude = (1 - progress) x maximum amplitude (the
//   progress before the step); progress += dt / fade time, limited to 1; true while below 1.
// - on_draw darkens the whole screen with black of alpha shade x progress, then blits the picture,
//   centred, strip by strip, each shifted by amplitude x sin(phase + stretching x first row) and
//   faded in by the progress. Each strip but the last is one pixel wider and one row taller, so
//   the strips leave no seams between them.
// - Main thread only.
#pragma once

#include <memory>

#include "wren/gui/basic_screen.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::gui {

class BasicScreen;

class WavePushScreenEffect : public ravel::wren::PushScreenEffect {
public:
    explicit WavePushScreenEffect(BasicScreen* owner);
    ~WavePushScreenEffect() override;

    void on_start() override;
    bool on_step() override;
    void on_draw(Wren::Graphics& graphics) override;

    float progress() const { return progress_; }
    float amplitude() const { return amplitude_; }
    float phase() const { return phase_; }
    int segment_height() const { return segment_height_; }
    float dt() const { return dt_; }
    // The captured picture; null before the first start.
    const Wren::MemoryImage* screen_image() const { return screen_image_.get(); }

private:
    float dt_;
    std::unique_ptr<Wren::MemoryImage> screen_image_;
    float progress_ = 0.0f;
    float fade_rate_;
    int segment_height_;
    float phase_ = 0.0f;
    float amplitude_ = 0.0f;
    float wave_speed_;
    float amplitude_max_;
    float stretching_;
};

} // namespace ravel::gloam::gui
