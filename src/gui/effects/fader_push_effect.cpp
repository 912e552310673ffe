/*
 * Runs a push transition that darkens the screens below and fades in the new screen's captured
 * picture. On_start resets the progress and captures the picture. On_step advances the progress by
 * a fixed step on each tick. On_draw uses that one progress value for both the shade's alpha and
 * the picture's alpha.
 */
#include "gui/effects/fader_push_effect.h"

#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/basic_screen.h"
#include "gui/app/screen_system.h"
#include "wren/skin_settings.h"

namespace ravel::amber_hill {

namespace {

float step_of(gloam::gui::BasicScreen* owner)
{
    // Without an owner or screen system, the step falls back to 10 ms.
    const std::uint64_t step_ms =
        owner != nullptr && owner->screen_system() != nullptr ? owner->screen_system()->step_ms() : 10;
    return static_cast<float>(step_ms) * 0.001f;
}

// Rounds to the nearest byte: 0.5 gives 128.
int alpha_byte(float alpha) { return static_cast<int>(alpha * 255.0f + 0.5f); }

} // namespace

FaderPushScreenEffect::FaderPushScreenEffect(gloam::gui::BasicScreen* owner, float duration_seconds)
    : wren::PushScreenEffect(owner), step_seconds_(step_of(owner)), speed_(1.0f / duration_seconds)
{}

FaderPushScreenEffect::~FaderPushScreenEffect() = default;

void FaderPushScreenEffect::on_start()
{
    progress_ = 0.0f;
    picture_.reset();
    // The old picture is released before the new capture, so two full-screen images are never held
    // at once.
    picture_ = wren::create_screen_image(*screen());
}

bool FaderPushScreenEffect::on_step()
{
    // A duration of zero or below (an infinite or negative speed) ends the fade at once.
    const float next = progress_ + speed_ * step_seconds_;
    progress_ = !(speed_ > 0.0f) || !(next < 1.0f) ? 1.0f : next;
    return progress_ < 1.0f;
}

void FaderPushScreenEffect::on_draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("FaderPushScreenEffect::on_draw");
    const wren::ScreenSize size = wren::screen_size();

    const Wren::Color saved = graphics.GetColor();
    // The shade grows with progress: shade 0.6 at progress 0.5 gives alpha 77.
    graphics.SetColor(Wren::Color(0, 0, 0, alpha_byte(screen()->shade_alpha() * progress_)));
    graphics.FillRect(0, 0, size.width, size.height);
    // Restoring the colour keeps the black fill from tinting later drawing.
    graphics.SetColor(saved);

    if (!picture_)
        return;
    const int w = picture_->GetWidth();
    const int h = picture_->GetHeight();
    graphics.GetTarget()->Blit(picture_.get(), size.width / 2 - w / 2, size.height / 2 - h / 2, Wren::Rect(0, 0, w, h),
                               Wren::Color(255, 255, 255, alpha_byte(progress_)), Wren::DRAWMODE_NORMAL);
}

} // namespace ravel::amber_hill
