#include "gui/effects/wave_push_effect.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/basic_screen.h"
#include "gui/app/screen_system.h"
#include "wren/config_file.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace ravel::gloam::gui {

namespace {

const char* const kRoot = "menu/wave_push_screen_effect";

bool acceleration_3d_on()
{
    try {
        return ravel::wren::user_config().get<bool>("screen/@acceleration_3d", false);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

WavePushScreenEffect::WavePushScreenEffect(BasicScreen* owner) : ravel::wren::PushScreenEffect(owner)
{
    const std::uint64_t step =
        owner != nullptr && owner->screen_system() != nullptr ? owner->screen_system()->step_ms() : 10;
    dt_ = static_cast<float>(step) * 0.001f;
    // A missing value (or common skin) reads as 0: without a fade time the push simply ends at
    // its first step instead of raising at every dialog.
    ravel::wren::Skin* skin = ravel::wren::common_skin();
    auto value = [skin](const char* name) { return skin != nullptr ? skin->number(kRoot, name, true, 0.0f) : 0.0f; };
    fade_rate_ = 1.0f / value("fade_time");
    segment_height_ = std::max(1, static_cast<int>(value("segment_height")));
    wave_speed_ = value("wave_speed");
    amplitude_max_ = value("wave_amplitude_max");
    stretching_ = value("wave_stretching");
}

WavePushScreenEffect::~WavePushScreenEffect() = default;

void WavePushScreenEffect::on_start()
{
    progress_ = 0.0f;
    phase_ = 0.0f;
    screen_image_.reset();
    screen_image_ = ravel::wren::create_screen_image(*screen());
    if (!acceleration_3d_on())
        progress_ = 1.0f;
    amplitude_ = (1.0f - progress_) * amplitude_max_;
}

bool WavePushScreenEffect::on_step()
{
    phase_ += wave_speed_ * dt_;
    amplitude_ = (1.0f - progress_) * amplitude_max_;
    // A fade time of zero or below (an infinite or negative rate) ends the transition at once.
    const float next = progress_ + dt_ * fade_rate_;
    progress_ = !(fade_rate_ > 0.0f) || !(next < 1.0f) ? 1.0f : next;
    return progress_ < 1.0f;
}

void WavePushScreenEffect::on_draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("WavePushScreenEffect::on_draw");
    const ravel::wren::ScreenSize size = ravel::wren::screen_size();

    const Wren::Color saved = graphics.GetColor();
    const int shade = static_cast<int>(screen()->shade_alpha() * progress_ * 255.0f + 0.5f);
    graphics.SetColor(Wren::Color(0, 0, 0, shade));
    graphics.FillRect(0, 0, size.width, size.height);
    graphics.SetColor(saved);

    if (!screen_image_)
        return;
    Wren::Image* target = graphics.GetTarget();
    const int w = screen_image_->GetWidth();
    const int h = screen_image_->GetHeight();
    const int x0 = size.width / 2 - w / 2;
    const int y0 = size.height / 2 - h / 2;
    const Wren::Color modulate(255, 255, 255, static_cast<int>(progress_ * 255.0f + 0.5f));
    for (int e = 0; e < h; e += segment_height_) {
        const int end = std::min(e + segment_height_, h);
        // A strip drawn at a fractional position covers its last row and column only in part: one
        // more of each, taken from the picture, closes the seam to the next strip.
        const int grow = end == h ? 0 : 1;
        const Wren::Rect source(0, e, w + grow, end - e + grow);
        const float shift = amplitude_ * std::sin(phase_ + stretching_ * static_cast<float>(e));
        target->BlitAtFloat(screen_image_.get(), static_cast<float>(x0) + shift + graphics.mTranslateX,
                            static_cast<float>(y0 + e) + graphics.mTranslateY, source, graphics.GetClipRect(), modulate,
                            Wren::DRAWMODE_NORMAL);
    }
}

} // namespace ravel::gloam::gui
