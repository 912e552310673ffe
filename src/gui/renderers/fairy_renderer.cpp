/*
 * Runs a hint fairy that wanders the scrollable area, glowing, until it is clicked or its time
 * runs out. The constructor places it on a screen border point, sets its wandering bounds and
 * animation, and subscribes to view clicks. update sends it back to a border point after a random
 * delay and keeps the animation centred on the movement's position. A click that hits sends it to
 * the tip button, fading as it nears. If it was caught, the destructor restores tip progress. The
 * renderer is finished once it has no picture or its movement reports arrival.
 */
#include "gui/renderers/fairy_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/session.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/game_desktop.h"
#include "gui/app/game_random.h"
#include "gui/view/game_view_parts.h"
#include "gui/view/interface.h"
#include "gui/app/screen_system.h"
#include "logic/game.h"
#include "logic/game_action.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

// Seconds before the fairy leaves on its own, drawn uniformly between these two values.
ravel::wren::ConfigValueReadOnly<float> disappear_interval_min("fairy/@disappear_interval_min", 20.0f);
ravel::wren::ConfigValueReadOnly<float> disappear_interval_max("fairy/@disappear_interval_max", 30.0f);
ravel::wren::ConfigValueReadOnly<float> tip_progress_inc("fairy/@tip_progress_inc", 0.25f);

const char* const kFairy = "menu/game/fairy";

// Reads a number from the common skin's fairy section, or 0 when there is no skin.
float fairy_value(const char* name)
{
    ravel::wren::Skin* skin = ravel::wren::common_skin();
    return skin != nullptr ? skin->number(kFairy, name, true, 0.0f) : 0.0f;
}

float step_seconds(const GameDesktop& desktop)
{
    const ScreenSystem* system = desktop.screen_system();
    // The movement step in seconds: the screen system's step, or 10 ms (0.01 s) when there is no
    // screen system.
    return static_cast<float>(system != nullptr ? system->step_ms() : 10) * 0.001f;
}

} // namespace

FairyRenderer::FairyRenderer(GameDesktop& owner)
    : BasicRenderer(owner, 0), desktop_(owner), movement_(step_seconds(owner))
{
    const float u = static_cast<float>(random_draw()) / static_cast<float>(logic::Random::kMax);
    const float low = disappear_interval_min.value();
    // With the defaults 20 and 30 and u = 0.5, the fairy leaves 25 seconds after it appears.
    disappear_time_ = owner.clock() + low + u * (disappear_interval_max.value() - low);
    set_plane(-20000);

    const Vector2f s = size();
    movement_.set_position(leaving_point());
    // The area is inset by half the picture so the centre-based position keeps the whole picture
    // inside. For an 80 x 60 picture the centre moves between left + 40 and right - 40.
    const int hw = static_cast<int>(s.x) / 2, hh = static_cast<int>(s.y) / 2;
    const ravel::math::Rect area = owner.scroll_area();
    movement_.set_area_rect(static_cast<float>(area.left + hw), static_cast<float>(area.top + hh),
                            static_cast<float>(area.right - hw), static_cast<float>(area.bottom - hh));
    movement_.set_motion(fairy_value("speed_average"), static_cast<std::int32_t>(fairy_value("num_points")));
    // Without the picture the spot stays empty, and finished reports true at the first check.
    if (const core::ImagePtr picture = image()) {
        spot_.set_image(picture.get());
        spot_.set_looped(true);
        spot_.set_duration(fairy_value("animation_time"));
        spot_.play();
    }
    light_ = light_image();
    // The listener captures this, so the destructor must disconnect it before the object goes
    // away.
    listener_ = owner.session().game_actions().connect(logic::GameActionKind::view_click,
                                                       [this](const logic::GameAction& action) { on_click(action); });
}

FairyRenderer::~FairyRenderer()
{
    desktop_.session().game_actions().disconnect(listener_);
    if (clicked_)
        desktop_.game().restore_tip(tip_progress_inc.value());
}

core::ImagePtr FairyRenderer::image()
{
    if (!image_) {
        image_ = images_.image("data/gui/images/fairy_hint");
        // Loaded once and cached. A failed load leaves image_ null, so the next call tries again.
        const int rows = static_cast<int>(fairy_value("animation_num_rows"));
        // A picture whose rows do not divide it keeps one row (a cel of height 0 would draw nothing).
        if (image_ && rows > 0 && image_->GetHeight() / rows > 0)
            image_->mCelRows = rows;
    }
    return image_;
}

core::ImagePtr FairyRenderer::light_image() { return images_.image("data/gui/images/fairy_hint_light"); }

Vector2f FairyRenderer::size()
{
    const core::ImagePtr picture = image();
    return picture ? Vector2f(static_cast<float>(picture->GetCelWidth()), static_cast<float>(picture->GetCelHeight()))
                   : Vector2f();
}

Vector2f FairyRenderer::leaving_point()
{
    const Vector2f s = size();
    return screen_border_points(s.x, s.y);
}

Vector2f FairyRenderer::button_centre() const
{
    const ravel::math::Rect r = desktop_.interface().tip_button_rect();
    // Integer division rounds the centre down before it becomes a float.
    return Vector2f(static_cast<float>((r.left + r.right) / 2), static_cast<float>((r.top + r.bottom) / 2));
}

bool FairyRenderer::finished() const { return !image_ || movement_.arrived(); }

void FairyRenderer::update(float dt)
{
    // Leaves only while the movement has no target, so an existing flight, such as to the tip
    // button after a catch, is not replaced.
    if (desktop_.clock() >= disappear_time_ && !movement_.has_target() && image_)
        movement_.fly_to(leaving_point());
    movement_.update(dt);
    spot_.update(dt);
    const Vector2f s = size();
    const Vector2f& p = movement_.position();
    // The movement tracks the centre, while the animation is placed by its top-left corner, half
    // the integer cel size back.
    spot_.set_precise_position(p.x - static_cast<float>(static_cast<int>(s.x) / 2),
                               p.y - static_cast<float>(static_cast<int>(s.y) / 2));
}

bool FairyRenderer::is_hit(const ravel::math::Point2i& point) const
{
    const int dx = point.x - static_cast<int>(movement_.position().x);
    const int dy = point.y - static_cast<int>(movement_.position().y);
    // The hit radius is 70 pixels from the centre. The distance is truncated, so 69.9 hits and
    // 70.9 misses.
    return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)) < 70;
}

void FairyRenderer::on_click(const logic::GameAction& action)
{
    // Every view click comes here. A miss only plays a sound and leaves the click's data as it
    // was.
    if (!is_hit(desktop_.mouse_position())) {
        ravel::wren::play_sound("data//sound//game//fairy_miss", false);
        return;
    }
    clicked_ = true;
    movement_.set_speed(fairy_value("speed_after_click"));
    movement_.fly_to(button_centre());
    // When the action carries click data, the caught click is marked with proceed = false.
    if (auto* click = action.data_as<logic::GameActionData_OnClick>())
        click->proceed = false;
    ravel::wren::play_sound("data//sound//game//fairy_kill", false);
}

int FairyRenderer::caught_alpha(float distance)
{
    // Alpha grows with the distance to the button and stops growing at 100 pixels. 50 pixels gives
    // 127, and 0 gives full transparency.
    const double d = std::min(static_cast<double>(distance), 100.0);
    return static_cast<int>(d * static_cast<double>(2.55f));
}

void FairyRenderer::draw(Wren::Graphics& g)
{
    const Vector2f& p = movement_.position();
    const auto centred = [&p](const Wren::MemoryImage& picture) {
        return Vector2f(p.x - static_cast<float>(picture.GetCelWidth() / 2),
                        p.y - static_cast<float>(picture.GetCelHeight() / 2));
    };
    if (!clicked_) {
        if (light_) {
            // The draw mode is saved and restored so that the additive light does not change later
            // drawing.
            const int mode = g.GetDrawMode();
            g.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
            const Vector2f at = centred(*light_);
            g.DrawImageAtFloat(light_.get(), at.x, at.y);
            g.SetDrawMode(mode);
        }
        spot_.draw(g);
        return;
    }
    // Once caught, both pictures are blitted straight onto the target with the distance-based
    // alpha, adding the graphics translation and using its clip rectangle.
    const int alpha = caught_alpha((button_centre() - p).length());
    const Wren::Color colour(255, 255, 255, alpha);
    Wren::Image* target = g.GetTarget();
    if (light_) {
        const Vector2f at = centred(*light_);
        target->BlitAtFloat(light_.get(), at.x + g.mTranslateX, at.y + g.mTranslateY, light_->GetCelRect(0),
                            g.GetClipRect(), colour, Wren::DRAWMODE_ADDITIVE);
    }
    if (spot_.image() != nullptr) {
        const Vector2f at = spot_.precise_position();
        target->BlitAtFloat(spot_.image(), at.x + g.mTranslateX, at.y + g.mTranslateY, spot_.frame_rect(),
                            g.GetClipRect(), colour, Wren::DRAWMODE_NORMAL);
    }
}

std::shared_ptr<BasicRenderer> create_fairy_renderer(GameDesktop& desktop)
{
    return std::make_shared<FairyRenderer>(desktop);
}

} // namespace ravel::gloam::gui
