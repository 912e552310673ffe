/*
 * Builds the big ghost from the small one, changes its speed after hits, tests clicks against the
 * alpha of its picture and draws it with a sliding life bar. The constructor starts the ghost from
 * skin values and turns play input off, and the destructor turns it back on. update eases
 * speed_factor_ toward the boost target, passes the result to the ghost and adds extra play time.
 * on_click checks is_active, then is_over, then lowers life_ and either kills the ghost or
 * lengthens the boost. draw moves the shared life_bar_offset toward the screen while the ghost is
 * alive and away from it once it is not.
 */
#include "gui/renderers/ghost_renderer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/campaign_player.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/view/ghost.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<float> ghost_click_damage("game/@ghost_click_damage", 0.1001f);
ravel::wren::ConfigValueReadOnly<unsigned> ghost_alpha_threshold("game/@ghost_alpha_threshold", 100u);
// update adds (k - 1) x dt on top of each frame, so 2 x dt with the default.
ravel::wren::ConfigValueReadOnly<float> ghost_time_k("game/@ghost_time_k", 3.0f);
ravel::wren::ConfigValueReadOnly<float> speed_k_max("game/@ghost_damage__speed_k_max", 2.0f);
ravel::wren::ConfigValueReadOnly<float> time_speed_k_max("game/@ghost_damage__time_speed_k_max", 1.0f);
ravel::wren::ConfigValueReadOnly<float> time_accel("game/@ghost_damage__time_accel", 0.5f);

const char* const kBig = "menu/game/interface/fouls/ghost_big";
const char* const kWave = "menu/game/interface/fouls/ghost_big/wave";

// The big ghost's average speed, shared by every big ghost (each constructor reads it again).
float average_speed = 0.0f;

// Falls back to def when no skin is loaded.
float skin_number(const char* node, const char* name, float def)
{
    ravel::wren::Skin* skin = ravel::wren::skin();
    return skin != nullptr ? skin->number(node, name, true, def) : def;
}

} // namespace

int& GhostRenderer::life_bar_offset()
{
    // A function-local static, so every GhostRenderer shares one offset and a new ghost starts
    // from where the last one left it.
    static int offset = 150;
    return offset;
}

GhostRenderer::GhostRenderer(GameDesktop& owner, std::shared_ptr<Ghost> ghost)
    : BasicRenderer(owner, 0), desktop_(owner), ghost_(std::move(ghost))
{
    set_plane(-20000);
    ghost_->start_big(images_.image("data/gui/images/ghost_big"), 0.0f, owner.scroll_area());
    Ghost::Wave wave;
    wave.segment_height = static_cast<std::int32_t>(skin_number(kWave, "segment_height", 1.0f));
    wave.speed = skin_number(kWave, "wave_speed", 0.0f);
    wave.amplitude_max = skin_number(kWave, "wave_amplitude_max", 0.0f);
    wave.stretching = skin_number(kWave, "wave_stretching", 0.0f);
    ghost_->set_wave(true, wave);
    // Kept at file scope because update multiplies it by speed_factor_ every frame.
    average_speed = skin_number(kBig, "speed_average", 0.0f);
    ghost_->set_motion(average_speed, 0.0f, 0.0f, static_cast<std::int32_t>(skin_number(kBig, "num_points", 0.0f)));
    desktop_.set_play_input_enabled(false);
}

GhostRenderer::~GhostRenderer() { desktop_.set_play_input_enabled(true); }

bool GhostRenderer::finished() const { return ghost_->finished(); }

bool GhostRenderer::is_active() const { return ghost_->scale() == 1.0f && life_ > 0.0f; }

void GhostRenderer::update(float dt)
{
    const float k_max = speed_k_max.value();
    // Change of the factor per second, so going from 1 to k_max takes time_accel seconds: (2 - 1)
    // / 0.5 = 2 per second with the defaults.
    const float rate = (k_max - 1.0f) / time_accel.value();
    // The boost time only counts down once the factor has reached k_max. With the defaults one hit
    // gives 0.5 s of climbing, 1 s at factor 2 and 0.5 s of falling.
    if (boost_time_ > 0.0f) {
        if (speed_factor_ < k_max)
            speed_factor_ = std::min(k_max, speed_factor_ + dt * rate);
        else
            boost_time_ = std::max(0.0f, boost_time_ - dt);
    }
    if (boost_time_ <= 0.0f && speed_factor_ > 1.0f)
        speed_factor_ = std::max(1.0f, speed_factor_ - dt * rate);
    ghost_->set_speed(average_speed * speed_factor_);
    ghost_->update(dt);
    if (life_ > 0.0f) {
        if (core::CampaignPlayer* player = desktop_.impl().campaign_player())
            player->summaries[0].play_time += (ghost_time_k.value() - 1.0f) * dt;
    }
}

// Maps p into the picture with the ghost's position as its centre. The unsigned casts turn
// negative offsets into huge values, so one comparison per axis rejects both sides. Example: w
// 100, gx 300, p.x 240 gives -10, which is rejected.
bool GhostRenderer::is_over(const ravel::math::Point2i& p) const
{
    const auto& image = ghost_->image();
    if (!image)
        return false;
    const int w = image->GetCelWidth();
    const int h = image->GetCelHeight();
    const int gx = static_cast<int>(ghost_->position().x);
    const int gy = static_cast<int>(ghost_->position().y);
    const auto x = static_cast<unsigned>(p.x + w / 2 - gx);
    const auto y = static_cast<unsigned>(p.y + h / 2 - gy);
    if (x >= static_cast<unsigned>(w) || y >= static_cast<unsigned>(h))
        return false;
    const std::uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return false;
    // The row stride is the full image width, so the lookup reads the first cel.
    const std::uint32_t pixel = bits[x + static_cast<std::size_t>(y) * static_cast<std::size_t>(image->GetWidth())];
    return (pixel >> 24) >= ghost_alpha_threshold.value();
}

void GhostRenderer::on_click(const ravel::math::Point2i& point)
{
    if (!is_active())
        return;
    if (!is_over(point)) {
        ravel::wren::play_sound("data//sound//game//ghost_miss", false);
        return;
    }
    life_ -= ghost_click_damage.value();
    // Clamped so the life bar's width drops to exactly 0.
    if (life_ <= 0.0f) {
        life_ = 0.0f;
        ghost_->kill();
    } else {
        boost_time_ += time_speed_k_max.value();
    }
    ravel::wren::play_sound(life_ > 0.0f ? "data//sound//game//ghost_damage" : "data//sound//game//ghost_kill", false);
    // Runs for every hit, fatal or not; misses and inactive clicks have already returned.
    desktop_.remember_ghost_kick();
}

void GhostRenderer::draw(Wren::Graphics& g)
{
    ghost_->draw(g);
    const auto bar = images_.image("data\\Gui\\Images\\ghost_life");
    const auto background = images_.image("data\\Gui\\Images\\ghost_life_background");
    const int w = bar ? bar->GetCelWidth() : 0;
    const int h = bar ? bar->GetCelHeight() : 0;
    const ravel::math::Rect area = desktop_.scroll_area();
    // Centred horizontally, two bar heights above the bottom of the scroll area.
    const int x = (area.left + area.right) / 2 - w / 2;
    const int y = area.bottom - 2 * h;
    int& o = life_bar_offset();
    // The offset eases by a seventh per frame. While alive it goes 150, 129, 111… and integer
    // division holds it once it reaches 6. Otherwise it grows by a seventh plus one until it is at
    // least 150, and it may pass 150.
    if (life_ > 0.0f && o > 1)
        o -= o / 7;
    else if (o < 150)
        o += o / 7 + 1;
    if (background)
        g.DrawImage(background.get(), x, y + o);
    if (bar)
        g.DrawImagePart(bar.get(), x, y + o, Wren::Rect(0, 0, static_cast<int>(static_cast<float>(w) * life_), h));
}

} // namespace ravel::gloam::gui
