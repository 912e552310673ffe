/*
 * Plays an animation over an image's frame table and draws the current frame. set_image picks the
 * table (the skin's, else the image's cel grid) and resets playback, so set_duration must follow
 * it because the time per frame divides by the frame count. play, update, set_time and stop move
 * elapsed_, and choose_frame turns that time into a source rectangle. draw_spot reads that
 * rectangle and the frame's offsets.
 */
#include "wren/animation_spot.h"

#include <algorithm>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/matrix.h"
#include "wren/skin.h"

namespace ravel::wren {

namespace {

// Rounds to the nearest millisecond: 0.0336 s gives 33.6 + 0.5, truncated to 34.
int to_ms(float seconds) { return static_cast<int>(seconds * 1000.0f + 0.5f); }

} // namespace

void AnimationSpot::set_image(Wren::Image* image)
{
    image_ = image;
    if (image == nullptr)
        data_.reset();
    else if (Skin* s = skin())
        data_ = s->animation(*image, false);
    else
        data_.reset(new AnimationRegularData(*image));
    // -1 matches no frame, so the next choose_frame always takes one.
    frame_index_ = -1;
    source_x_ = source_y_ = source_w_ = source_h_ = 0;
    playing_ = stopped_ = false;
    set_dimensions(data_ ? data_->frame_size() : Size());
}

void AnimationSpot::set_duration(float seconds)
{
    total_ = to_ms(seconds);
    const int count = frames_count();
    // Rounded to the nearest millisecond: 1 s over 3 frames gives 333. The 100 ms fallback keeps
    // current_frame from dividing by zero.
    frame_time_ = count > 0 ? static_cast<int>(static_cast<double>(total_) / count + 0.5) : 0;
    if (frame_time_ <= 0)
        frame_time_ = 100;
}

void AnimationSpot::set_precise_position(float x, float y)
{
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    set_position(Point(ix, iy));
    // The fraction keeps the sign of the value: -1.25 gives pixel -1 and fraction -0.25.
    sub_x_ = x - static_cast<float>(ix);
    sub_y_ = y - static_cast<float>(iy);
}

ravel::math::Vector2f AnimationSpot::precise_position() const
{
    return {static_cast<float>(position().x) + sub_x_, static_cast<float>(position().y) + sub_y_};
}

void AnimationSpot::on_position_changed() { sub_x_ = sub_y_ = 0.0f; }

int AnimationSpot::current_frame() const
{
    const int last = frames_count() - 1;
    // With 8 frames of 125 ms, elapsed 1000 gives 8, clamped to 7; backward turns that into 0.
    // With no frames, last is -1 and so is the result.
    const int forward = std::min(last, elapsed_ / frame_time_);
    return backward_ && last >= 0 ? last - forward : forward;
}

Wren::Rect AnimationSpot::frame_rect() const
{
    const Size size = data_ ? data_->frame_size() : Size();
    return Wren::Rect(source_x_, source_y_, size.width, size.height);
}

bool AnimationSpot::choose_frame()
{
    const int f = current_frame();
    if (f == frame_index_)
        return false;
    frame_index_ = f;
    // An index of -1 becomes a huge size_t, past any count, so the frame is all zeros.
    const AnimationFrame& frame = data_ ? data_->frame(static_cast<std::size_t>(f)) : AnimationFrame{};
    source_x_ = frame.left;
    source_y_ = frame.top;
    source_w_ = frame.right - frame.left;
    source_h_ = frame.bottom - frame.top;
    return true;
}

void AnimationSpot::play()
{
    if (image_ == nullptr)
        return;
    elapsed_ = 0;
    choose_frame();
    update(0.0f);
    playing_ = true;
    stopped_ = false;
}

void AnimationSpot::stop()
{
    playing_ = false;
    stopped_ = true;
    // A backward run rests on the first frame, which its end shows.
    elapsed_ = backward_ ? total_ : 0;
    choose_frame();
    update(0.0f);
}

void AnimationSpot::set_time(float seconds)
{
    elapsed_ = to_ms(seconds);
    choose_frame();
    update(0.0f);
}

bool AnimationSpot::update(float seconds)
{
    if (image_ == nullptr || !playing_)
        return false;
    elapsed_ += to_ms(seconds);
    // Past the end, not at it: a looped run restarts at 0 and drops the overshoot, so 990 + 33 =
    // 1023 of 1000 restarts with 23 ms lost.
    if (elapsed_ > total_) {
        if (!looped_) {
            set_time(static_cast<float>(total_) * 0.001f);
            stop();
            return true;
        }
        elapsed_ = 0;
    }
    return choose_frame();
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const
{
    auto copy = std::make_unique<AnimationSpot>();
    copy->set_image(image_);
    // Only with an image, because the time per frame depends on the new table's frame count.
    if (image_ != nullptr)
        copy->set_duration(static_cast<float>(total_) * 0.001f);
    copy->looped_ = looped_;
    copy->backward_ = backward_;
    copy->additive_ = additive_;
    copy->angle_ = angle_;
    copy->scale_ = scale_;
    copy->hide_when_stopped_ = hide_when_stopped_;
    copy->transformed_in_software_ = transformed_in_software_;
    // Overrides the frame size that set_image just gave. The copy starts idle, since playback
    // state is not copied.
    copy->set_dimensions(dimensions());
    return copy;
}

void AnimationSpot::draw_spot(Wren::Graphics& graphics)
{
    // A spot is drawn while playing, or while stopped if hide_when_stopped_ is off.
    if (image_ == nullptr || (!playing_ && (hide_when_stopped_ || !stopped_)))
        return;
    const int saved_mode = graphics.GetDrawMode();
    if (additive_)
        graphics.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
    const AnimationFrame& frame =
        data_ ? data_->frame(static_cast<std::size_t>(frame_index_ < 0 ? 0 : frame_index_)) : AnimationFrame{};
    const Wren::Rect source(source_x_, source_y_, source_w_, source_h_);
    const bool transformed = angle_ != 0.0f || scale_ != 1.0f || sub_x_ != 0.0f || sub_y_ != 0.0f;
    if (transformed && (transformed_in_software_ || (Wren::gAppBase != nullptr && Wren::gAppBase->Is3DAccelerated()))) {
        const ravel::math::Vector2f p = precise_position();
        Wren::Transform2D transform;
        transform.Scale(scale_, scale_);
        transform.Rotate(angle_);
        // The translation puts the frame's centre at the position plus its offset, so rotation and
        // scale turn around that centre.
        transform.Translate(p.x + static_cast<float>(frame.offset_x) + static_cast<float>(source_w_) * 0.5f,
                            p.y + static_cast<float>(frame.offset_y) + static_cast<float>(source_h_) * 0.5f);
        graphics.DrawImageTransformedAtFloat(image_, transform, source, sub_x_, sub_y_, true);
    } else {
        const int qx = left() + frame.offset_x;
        const int qy = top() + frame.offset_y;
        if (scale_ != 1.0f) {
            const float w = static_cast<float>(source_w_);
            const float h = static_cast<float>(source_h_);
            // Centres the stretched frame: width 40 at scale 0.5 moves right by (20 + 1) / 2,
            // truncated to 10, and is 20 wide.
            const Wren::Rect dest(qx + static_cast<int>((w * (1.0f - scale_) + 1.0f) / 2.0f),
                                  qy + static_cast<int>((h * (1.0f - scale_) + 1.0f) / 2.0f),
                                  static_cast<int>(w * scale_ + 0.5f), static_cast<int>(h * scale_ + 0.5f));
            graphics.DrawImagePartScaled(image_, dest, source);
        } else {
            graphics.DrawImagePart(image_, qx, qy, source);
        }
    }
    // Restores the mode saved before drawing, so additive drawing does not carry over to later
    // drawing.
    graphics.SetDrawMode(saved_mode);
}

} // namespace ravel::wren
