/*
 * A wandering animated sprite with its picture helpers. Ghost takes a picture and an area of four
 * corners, then moves its position along smooth random paths inside that area, with optional
 * random pauses between paths. Its scale grows from a start value toward 1, its loop animation,
 * wave phase and fade are advanced by update, and draw puts the spot centred on the position. draw
 * either lets the spot draw itself or blits a scaled frame, whole or in wavy bands. Without an
 * image, finished is true and draw does nothing. fit_image shrinks pictures that are too big for a
 * target rectangle.
 */
#include "gui/view/ghost.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

#include "base/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/game_desktop.h"
#include "gui/app/game_random.h"
#include "gui/app/screen_system.h"
#include "logic/game_action.h"
#include "wren/app_options.h"
#include "wren/config_value.h"

namespace ravel::gloam::gui {

namespace {

// Seconds the fade from alpha 255 to 0 takes. With 1.0 and dt 0.1, each update removes 25.5, so
// the ghost fades in ten updates.
ravel::wren::ConfigValueReadOnly<float> ghost_disappearing_time("game/@ghost_disappearing_time", 1.0f);

// Marks "no pause". No clock value reaches infinity, so move never takes the pause branch and
// pausing() is false.
constexpr float kNoPause = std::numeric_limits<float>::infinity();

// A new picture of w x h holding the source rectangle stretched over it, with the source's cel grid.
boost::shared_ptr<Wren::MemoryImage> stretched(Wren::MemoryImage& source, const Wren::Rect& from, int w, int h,
                                               int columns, int rows)
{
    // Sizes below 0 become 0. For an empty result the blit is skipped and the picture stays
    // cleared.
    auto image = boost::make_shared<Wren::MemoryImage>();
    image->Create(std::max(w, 0), std::max(h, 0));
    image->Clear();
    // Only the cel counts are set, not cel sizes, so each cel scales with the whole picture.
    image->mCelColumns = columns;
    image->mCelRows = rows;
    const Wren::Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    if (!whole.IsEmpty())
        image->BlitStretched(&source, whole, from, whole, Wren::Color(255, 255, 255, 255), Wren::DRAWMODE_NORMAL,
                             false);
    return image;
}

} // namespace

// Returns the same pointer when it is null, when a cel is smaller than the rectangle in both
// directions, or when the cel size is not positive. Otherwise a cel is scaled to at most half the
// rectangle. For example, a 4-column 1600x100 picture (cels 400x100) in a 300x300 rectangle gives
// s = min(0.375, 1.5) = 0.375, so the result is 600 wide and 38 tall (width truncated, height
// rounded).
boost::shared_ptr<Wren::MemoryImage> fit_image(const boost::shared_ptr<Wren::MemoryImage>& image,
                                               const ravel::math::Rect& rect)
{
    if (!image)
        return image;
    const int cw = image->GetCelWidth();
    const int ch = image->GetCelHeight();
    const int rw = rect.right - rect.left;
    const int rh = rect.bottom - rect.top;
    if (rw > cw && rh > ch)
        return image;
    if (cw <= 0 || ch <= 0)
        return image;
    const float s = std::min(static_cast<float>(rw) / 2.0f / static_cast<float>(cw),
                             static_cast<float>(rh) / 2.0f / static_cast<float>(ch));
    const int w = static_cast<int>(static_cast<float>(image->GetWidth()) * s);
    const int h = static_cast<int>(static_cast<float>(image->GetHeight()) * s + 0.5f);
    return stretched(*image, Wren::Rect(0, 0, image->GetWidth(), image->GetHeight()), w, h, image->mCelColumns,
                     image->mCelRows);
}

// pause_start_ starts at 0, so until set_motion, set_speed or set_speed_factor clears it, move
// treats the ghost as pausing.
Ghost::Ghost(GameDesktop& owner, float grow_time) : owner_(owner), grow_time_(grow_time), pause_start_(0.0f)
{
    path_.set_start_tangent(Vector2f());
    path_.set_end_tangent(Vector2f());
}

void Ghost::start_with_corners(const ImagePtr& image, float animation_time, const Vector2f corners[4])
{
    // On a picture change the ghost keeps its old size at first. For example, an old cel of
    // 100x100 and a new one of 200x200 give scale 0.5, and a grow time of 2 gives rate 0.25 per
    // unit of dt. A grow time of 0 or less gives NaN, which update snaps to 1.
    if (image_ && image && image->GetCelWidth() > 0 && image->GetCelHeight() > 0) {
        const float old_area = static_cast<float>(image_->GetCelWidth()) * static_cast<float>(image_->GetCelHeight());
        const float new_area = static_cast<float>(image->GetCelWidth()) * static_cast<float>(image->GetCelHeight());
        scale_ = std::sqrt(old_area / new_area);
        scale_rate_ = grow_time_ > 0.0f ? (1.0f - scale_) / grow_time_ : std::numeric_limits<float>::quiet_NaN();
    } else {
        // On the first picture, or a new picture with an empty cel, there is no growth.
        scale_ = 1.0f;
        scale_rate_ = 0.0f;
    }
    image_ = image;
    spot_.set_image(image.get());
    spot_.set_looped(true);
    spot_.set_duration(animation_time);
    const float u = static_cast<float>(random_draw()) / static_cast<float>(logic::Random::kMax);
    spot_.play();
    // Starts the loop at a random point instead of its first frame.
    spot_.set_time(u * animation_time);

    // Only the first area gets a fresh random position. Later starts keep the current one, and
    // clearing the path makes the next move build a path inside the new area.
    const bool was_empty = area_.empty();
    area_.set(corners[0], corners[1], corners[2], corners[3]);
    if (was_empty)
        position_ = random_position();
    path_.clear();
}

void Ghost::start(const ImagePtr& image, float animation_time, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    // The fourth corner completes a parallelogram. For example, a=(0,0), b=(10,0), c=(10,5) give
    // (0,5).
    const Vector2f corners[4] = {a, b, c, a + c - b};
    start_with_corners(image, animation_time, corners);
}

void Ghost::start_big(const ImagePtr& image, float animation_time, const ravel::math::Rect& rect)
{
    const auto l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const auto r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    // The area is the rectangle itself, with corners left-top, right-top, right-bottom and the
    // derived left-bottom.
    start(fit_image(image, rect), animation_time, Vector2f(l, t), Vector2f(r, t), Vector2f(r, b));
}

void Ghost::set_wave(bool on, const Wave& wave)
{
    wave_ = on;
    // The phase restarts only when the wave is turned on. Turning it off keeps the old shape.
    if (on) {
        wave_shape_ = wave;
        wave_phase_ = 0.0f;
    }
}

void Ghost::clear_pause() { pause_start_ = kNoPause; }

void Ghost::set_motion(float speed, float pause_min, float pause_max, std::int32_t key_count)
{
    // The base values are kept so set_speed_factor can return to them.
    speed_ = base_speed_ = speed;
    pause_min_ = base_pause_min_ = pause_min;
    pause_max_ = base_pause_max_ = pause_max;
    key_count_ = key_count;
    clear_pause();
}

void Ghost::set_speed(float speed)
{
    speed_ = base_speed_ = speed;
    clear_pause();
}

void Ghost::set_speed_factor(float factor)
{
    speed_factor_ = factor;
    // Factor 0 restores the base speed and pauses. Any other factor drops pauses and multiplies
    // the base speed by factor + 1; for example, base 50 with factor 1 gives 100, and with -0.5
    // gives 25.
    if (factor == 0.0f) {
        speed_ = base_speed_;
        pause_min_ = base_pause_min_;
        pause_max_ = base_pause_max_;
    } else {
        pause_min_ = pause_max_ = 0.0f;
        speed_ = (factor + 1.0f) * base_speed_;
    }
    clear_pause();
}

bool Ghost::finished() const { return !image_ || alpha_ == 0.0f; }

bool Ghost::pausing() const { return pause_start_ != kNoPause; }

Vector2f Ghost::random_position() const
{
    const Vector2f box =
        image_ ? Vector2f(static_cast<float>(image_->GetCelWidth()), static_cast<float>(image_->GetCelHeight()))
               : Vector2f();
    return area_.random_point(box);
}

void Ghost::rebuild_path()
{
    travelled_ = 0.0f;
    const ScreenSystem* system = owner_.screen_system();
    // The minimum step is the screen system's step in seconds, or 0.01 when there is no screen
    // system.
    const float min_step = static_cast<float>(system != nullptr ? system->step_ms() : 10) * 0.001f;
    build_smooth_path(
        path_, position_, key_count_, [this](std::int32_t) { return random_position(); }, min_step);
}

void Ghost::move(float dt)
{
    const float now = owner_.clock();
    // Reached only during a pause. When it ends, a new path is built, but the position first moves
    // on the next call.
    if (now >= pause_start_) {
        if (now >= pause_end_) {
            clear_pause();
            rebuild_path();
        }
        return;
    }
    const float step = dt * speed_;
    if (path_.empty())
        rebuild_path();
    // Reaching the end either starts a pause or builds a new path. After a rebuild travelled_
    // restarts from 0, so with path end 10, travelled 9.5 and step 1, the ghost goes to point 1 of
    // the new path. With a pause, travelled_ passes the end and the position stays at its last
    // point.
    if (travelled_ + step >= path_.last_t()) {
        if (pause_max_ > 0.0f) {
            pause_start_ = now;
            pause_end_ = now + random_float(pause_min_, pause_max_);
        } else {
            rebuild_path();
        }
    }
    travelled_ += step;
    if (travelled_ < path_.last_t())
        position_ = path_.evaluate(travelled_);
}

void Ghost::update(float dt)
{
    ravel::ProfileScope scope("Ghost::update()");
    move(dt);

    // A rate that is not a number (no grow time) snaps to full size at once.
    const float k = dt * scale_rate_;
    // Snaps when within one step of 1. A NaN rate also lands here, since any comparison with NaN
    // is false. For example, scale 0.5 with k 0.025 grows to 0.525.
    if (!(std::fabs(scale_ - 1.0f) > std::fabs(k))) {
        const bool grew = scale_ != 1.0f;
        scale_ = 1.0f;
        // ghost_finished is sent only on the update that ends the growth, not on every update at
        // full size.
        if (grew)
            owner_.on_game_action(boost::make_shared<logic::GameAction>(logic::GameActionKind::ghost_finished,
                                                                        boost::shared_ptr<logic::GameActionData>()));
    } else {
        scale_ += k;
    }
    spot_.update(dt);
    wave_phase_ += dt * wave_shape_.speed;
    if (disappearing_)
        alpha_ = std::max(0.0f, alpha_ - dt / ghost_disappearing_time.value() * 255.0f);
}

Ghost::ImagePtr Ghost::scaled_frame() const
{
    // The image itself serves only at full scale with a single frame. Otherwise the current frame
    // is cut out and stretched to the scaled size as a single cel.
    if (scale_ == 1.0f && spot_.frames_count() == 1)
        return image_;
    const Wren::Rect frame = spot_.frame_rect();
    return stretched(*image_, frame, static_cast<int>(static_cast<float>(frame.mWidth) * scale_ + 0.5f),
                     static_cast<int>(static_cast<float>(frame.mHeight) * scale_ + 0.5f), 1, 1);
}

void Ghost::draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("Ghost::draw()");
    if (!image_)
        return;
    spot_.set_scale(scale_);
    // The position is the cel's centre.
    const Vector2f corner = position_ - Vector2f(static_cast<float>(image_->GetCelWidth()) / 2.0f,
                                                 static_cast<float>(image_->GetCelHeight()) / 2.0f);
    if (ravel::wren::is_3d_accelerated())
        spot_.set_precise_position(corner.x, corner.y);
    else
        spot_.set_position(ravel::wren::BasicSpot::Point(static_cast<int>(corner.x), static_cast<int>(corner.y)));

    // With no wave and full alpha, the spot draws itself. Otherwise the frame is blitted here with
    // the alpha as colour.
    if (!wave_ && alpha_ == 255.0f) {
        spot_.draw(graphics);
        return;
    }
    const ImagePtr frame = scaled_frame();
    const int W = frame->GetWidth();
    const int H = frame->GetHeight();
    // Centred with the scaled frame's size. The graphics translation is added by hand because the
    // blit goes to the target image.
    const float x0 = position_.x - static_cast<float>(W) / 2.0f + graphics.mTranslateX;
    const float y0 = position_.y - static_cast<float>(H) / 2.0f + graphics.mTranslateY;
    const Wren::Color colour(255, 255, 255, static_cast<int>(alpha_));
    Wren::Image* target = graphics.GetTarget();
    if (!wave_) {
        target->BlitAtFloat(frame.get(), x0, y0, Wren::Rect(0, 0, W, H), graphics.GetClipRect(), colour,
                            Wren::DRAWMODE_NORMAL);
        return;
    }
    // A segment of at least 1 keeps the loop moving. For example, H 25 with segment 10 gives bands
    // at rows 0, 10 and 20 of heights 10, 10 and 5.
    const int segment = std::max(1, wave_shape_.segment_height);
    for (int m = 0; m < H; m = std::min(m + segment, H)) {
        const int band = std::min(segment, H - m);
        // Dividing the row by scale and multiplying the amplitude by scale keeps the wave's shape
        // on the picture the same at any scale.
        const float offset = std::sin(wave_phase_ + static_cast<float>(m) * wave_shape_.stretching / scale_) *
                             wave_shape_.amplitude_max * scale_;
        target->BlitAtFloat(frame.get(), x0 + offset, y0 + static_cast<float>(m), Wren::Rect(0, m, W, band),
                            graphics.GetClipRect(), colour, Wren::DRAWMODE_NORMAL);
    }
}

} // namespace ravel::gloam::gui
