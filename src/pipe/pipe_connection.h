#pragma once
// The pipe game: a grid of pipe pieces that the player turns a quarter at a time, the left button
// clockwise and the right button counter-clockwise, until for every connect pair of the settings a
// flow leaving the start cell through its end openings reaches the end cell through one of that
// cell's end openings.
//
// A turn is animated in three phases: the piece lifts, turns (presses of the same button during
// the turn queue up to three more quarter turns, a press of the other button cancels the queue),
// and settles. Without 3-D acceleration the lift and the settling take no time. A piece that is
// moving blocks the flow, so the game cannot be won while the last piece still turns.
//
// Pictures: the settings' image folder, "/", the kind's id and "_0".."_3" (the four turn
// animations, cel rows from the kind), "_down" (at rest), "_up" (lifted) and "_activation" (the
// overlay of a piece the flow passes through). A turnable piece without its up or down picture is
// bad data (its lift ratio would divide by zero): create raises ravel::Exception.
//
// Sounds: "data//sound//game//pipe//rotation" when a turn starts; the settings' event function is
// called then too.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "pipe/pipe_settings.h"
#include "wren/animation_spot.h"
#include "wren/mini_game.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::pipe {

class PipeConnection;

class PipeElement {
public:
    enum State { idle = 0, lifting = 1, turning = 2, settling = 3 };
    using ImagePtr = boost::shared_ptr<Wren::MemoryImage>;

    PipeElement(PipeConnection& owner, math::Point2i cell, const PipeElementSettings& kind, int situation,
                bool turnable);

    // Starts a turn (direction 0 clockwise, 1 counter-clockwise) or queues / cancels turns while
    // one is running; false when the press is ignored.
    bool turn(int direction);
    void update(float seconds);
    void draw(Wren::Graphics& graphics);

    bool has_end_opening(Direction world) const;
    bool has_opening(Direction world) const;
    // The end openings as world sides, in declaration order.
    std::vector<Direction> end_openings_world() const;
    // The world sides the flow leaves by when it enters through `world`.
    std::vector<Direction> passages_from(Direction world) const;
    math::Vector2f centre() const;
    float lift_ratio() const;
    bool is_connect_end() const;

    math::Point2i cell() const { return cell_; }
    int situation() const { return situation_; }
    int state() const { return state_; }
    bool is_turnable() const { return turnable_; }
    int queued_turns() const { return queued_; }
    float activation_level() const { return activation_; }

private:
    Direction to_local(Direction world) const { return turn_direction(world, -situation_); }
    void start_turn_spot(bool backward);
    // The lift, turn and settle phases of one update.
    void step_phase(float seconds);

    PipeConnection& owner_;
    math::Point2i cell_;
    PipeElementSettings kind_;
    bool turnable_ = false;
    ImagePtr turn_images_[4];
    ImagePtr down_image_;
    ImagePtr up_image_;
    ImagePtr activation_image_;
    wren::AnimationSpot turn_spots_[4];
    wren::AnimationSpot up_spot_;
    int situation_ = 0;
    int state_ = idle;
    float scale_ = 0.0f;
    int queued_ = 0;
    int direction_ = 0;
    float activation_ = 0.0f;
};

class PipeConnection : public wren::MiniGameBase {
public:
    PipeConnection();
    ~PipeConnection() override;

    void create(std::shared_ptr<wren::MiniGameSettingsBase> settings) override;
    void reset() override;
    void draw(Wren::Graphics& graphics) override;
    void on_left_press() override;
    void on_left_release() override {}
    void on_right_press() override;
    void on_right_release() override {}
    bool is_finished() override;

    // The element of the cell under the pointer, or null.
    PipeElement* element_under_mouse() const;
    PipeElement* element(int column, int row) const;
    // The picture of the path from the game's own cache (loaded once per path).
    PipeElement::ImagePtr image(const std::string& path);
    // A flow from the start of some connect pair reaches the cell through any opening.
    bool is_cell_fed(math::Point2i cell) const;
    // An element turned or changed its phase: the flow is searched again when next asked.
    void board_changed() { fed_dirty_ = true; }

    const PipeSettings& settings() const { return *settings_; }
    const std::vector<std::shared_ptr<PipeElement>>& elements() const { return elements_; }

protected:
    void on_update(float seconds) override;

private:
    // Follows the flow from the start; `arrive` is asked at every arrival at an idle piece (the
    // piece and the side the flow enters by) and ends the search by answering true.
    template <class Arrive>
    bool follow_flow(math::Point2i start, Arrive arrive) const;
    void roll_turnable();

    std::shared_ptr<PipeSettings> settings_;
    std::vector<std::shared_ptr<PipeElement>> elements_;
    std::map<std::string, PipeElement::ImagePtr> images_;
    // Per cell: fed by some connect pair; searched again after the board changed.
    mutable std::vector<char> fed_;
    mutable bool fed_dirty_ = true;
};

} // namespace ravel::pipe
