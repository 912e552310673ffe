// One element of the Tumble board: its kind, where it is (a board cell or a place in a line), its
// five animations and its small state machine.
//
// Contract:
// - States: 0 normal0 (idle loop), 1 normal1 (a flourish played once over normal0), 2 active (the
//   game marks the element as part of a previewed run), 3 disappear (played once, final). The hint
//   overlay (animation 4) runs beside states 0 and 1 while the hint flag is set.
// - An idle element plays its flourish after a random time between the settings' flourish bounds,
//   counted only while in normal0; entering normal1 plays the sound "normal1", entering active the
//   sound "active".
// - is_gone: in state 3 and its disappear animation no longer plays (at once when the picture is
//   missing, so a removal never waits for ever).
// - Every animation is drawn centred on the normal0 cel.
#pragma once

#include <array>
#include <vector>

#include "base/math.h"
#include "tumble/tumble_settings.h"
#include "wren/animation_spot.h"
#include "wren/skin.h"

namespace Wren {
class Graphics;
}

namespace ravel::tumble {

class Tumble;
class TumbleLine;

class TumbleElement {
public:
    enum State { normal0 = 0, normal1 = 1, active = 2, disappear = 3 };
    static constexpr int kHint = 4;

    // A new element of the kind (an index into the settings' kinds) in state normal0, its first
    // flourish after a random time (drawn here, or given when drawn beforehand).
    TumbleElement(Tumble& owner, int kind);
    TumbleElement(Tumble& owner, int kind, float flourish_timer);
    // A random time between the settings' flourish bounds (one draw of the generator).
    static float random_flourish_timer(const TumbleSettings& settings);

    int kind() const { return kind_; }
    int state() const { return state_; }
    bool in_line() const { return placement_ == 1; }
    ravel::math::Point2i cell() const { return cell_; }
    TumbleLine* line() const { return line_; }
    int line_index() const { return index_; }

    void place_at(ravel::math::Point2i cell);
    void place_in_line(TumbleLine* line, int index);

    void set_state(int state);
    void set_active(bool on) { active_ = on; }
    bool is_active() const { return active_; }
    void set_hint(bool on) { hint_ = on; }
    bool hint() const { return hint_; }
    float flourish_timer() const { return flourish_timer_; }
    bool is_gone() const;

    void update(float seconds);
    void draw(Wren::Graphics& graphics);
    // The cel size of the normal0 picture.
    ravel::math::Dimensions2i frame_size() const;

    const ravel::wren::AnimationSpot& spot(int index) const { return spots_[index]; }

private:
    void draw_state(Wren::Graphics& graphics, int index, bool additive, const std::vector<ravel::math::Point2i>& cells,
                    const std::vector<ravel::math::Vector2f>& floats);
    static ravel::math::Dimensions2i cel_size(const Wren::Image* image);

    Tumble* owner_;
    int kind_;
    int placement_ = 0;
    ravel::math::Point2i cell_;
    TumbleLine* line_ = nullptr;
    int index_ = 0;
    int state_ = normal0;
    std::array<ravel::wren::SkinImagePtr, kAnimationCount> images_;
    std::array<ravel::wren::AnimationSpot, kAnimationCount> spots_;
    bool active_ = false;
    float flourish_timer_ = 0.0f;
    bool hint_ = false;
};

} // namespace ravel::tumble
