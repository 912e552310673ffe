// An animation played from the frames of an image (their table from the skin, or the image's cel
// grid without a skin), with looping, backward play, additive drawing, rotation, scale and
// sub-pixel placement.
//
// Contract:
// - States: idle (creation, set_image), playing (play), stopped (stop, or the end of a run that
//   does not loop). Only a playing spot with an image is drawn.
// - Times are whole milliseconds: set_duration(seconds) gives the total and the time per frame
//   (0, also with no frames, becomes 100 ms); the shown frame is elapsed / frame time, at most the
//   last.
// - update(seconds) advances a playing spot and is true when the run ended in this step or the
//   shown frame changed.
// - Backward: the frames are shown from the last towards the first, and the run stops on the
//   first frame.
// - A rotated, scaled or sub-pixel frame is drawn through the transformed blit with 3-D
//   acceleration, or always when set_transformed_in_software is on (the software image does the
//   transform too); otherwise it is drawn unrotated at the whole pixel, scaled by a stretch.
#pragma once

#include <memory>

#include <boost/shared_ptr.hpp>

#include "framework/graphics/rect.h"
#include "wren/animation_data.h"
#include "wren/spot.h"

namespace ravel::wren {

class AnimationSpot : public BasicSpot {
public:
    void draw_spot(Wren::Graphics& graphics) override;
    bool update(float seconds) override;
    void on_position_changed() override;
    virtual std::unique_ptr<AnimationSpot> clone() const;

    void set_image(Wren::Image* image);
    Wren::Image* image() const { return image_; }
    void set_duration(float seconds);
    void set_looped(bool looped) { looped_ = looped; }
    void set_backward(bool backward) { backward_ = backward; }
    void set_additive() { additive_ = true; }
    void set_angle(float radians) { angle_ = radians; }
    void set_scale(float scale) { scale_ = scale; }
    void set_transformed_in_software(bool on) { transformed_in_software_ = on; }
    float scale() const { return scale_; }
    void set_precise_position(float x, float y);
    ravel::math::Vector2f precise_position() const;

    int frames_count() const { return data_ ? data_->frames_count() : 0; }
    // The frame shown now (counting backward when set so).
    int current_frame() const;
    // The current frame's rectangle in the image, sized by the table's frame size.
    Wren::Rect frame_rect() const;
    int frame_time() const { return frame_time_; }

    void play();
    void stop();
    void set_time(float seconds);
    bool is_playing() const { return playing_; }
    bool is_stopped() const { return stopped_; }

private:
    // Takes the current frame's rectangle; true when the frame changed.
    bool choose_frame();

    Wren::Image* image_ = nullptr;
    boost::shared_ptr<AnimationData> data_;
    int elapsed_ = 0;
    int total_ = 0;
    int frame_time_ = 100;
    int source_x_ = 0, source_y_ = 0, source_w_ = 0, source_h_ = 0;
    int frame_index_ = -1;
    bool playing_ = false;
    bool stopped_ = false;
    bool looped_ = false;
    bool backward_ = false;
    bool additive_ = false;
    bool hide_when_stopped_ = true;
    bool transformed_in_software_ = false;
    float angle_ = 0.0f;
    float scale_ = 1.0f;
    float sub_x_ = 0.0f;
    float sub_y_ = 0.0f;
};

} // namespace ravel::wren
