// The transition of the quest dialog and scenario screens: the screens below darken to the owner's
// modal shade while the new screen's picture fades in over a fixed time (a quarter of a second for
// these screens).
//
// Contract:
// - The step is the owner's screen-system step (seconds), taken at construction; the screen size is
//   the adapter's screen size (wren/skin_settings.h). The speed is 1 / duration; a duration that is
//   not positive ends the transition at its first step.
// - on_start sets the progress to 0 and captures the owner's picture (create_screen_image),
//   replacing a former one.
// - on_step adds speed x step to the progress, limited to 1, and answers true while it is below 1.
// - on_draw fills the whole screen with black of alpha (int)(shade x progress x 255 + 0.5), then
//   blits the picture straight into the target image (neither translated nor clipped by the
//   graphics), centred, modulated by white of alpha (int)(progress x 255 + 0.5).
// - Main thread only.
#pragma once

#include <memory>

#include "wren/gui/basic_screen.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::gui {
class BasicScreen;
}

namespace ravel::amber_hill {

class FaderPushScreenEffect : public wren::PushScreenEffect {
public:
    FaderPushScreenEffect(gloam::gui::BasicScreen* owner, float duration_seconds);
    ~FaderPushScreenEffect() override;

    void on_start() override;
    bool on_step() override;
    void on_draw(Wren::Graphics& graphics) override;

    float progress() const { return progress_; }
    float step_seconds() const { return step_seconds_; }
    // The captured picture; null before the first start.
    const Wren::MemoryImage* screen_image() const { return picture_.get(); }

private:
    float step_seconds_;
    std::unique_ptr<Wren::MemoryImage> picture_;
    float progress_ = 0.0f;
    float speed_;
};

} // namespace ravel::amber_hill
