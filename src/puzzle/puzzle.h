#pragma once
// The jigsaw mini-game. The picture is cut into pieces along the colour regions of a mask of the
// same size (4-connected regions; pixels are equal when all four channels are, an alpha byte of 0
// reading as opaque); regions of opaque black lie in place from the start. The pieces are
// scattered over the four screen strips around the picture's place, inside the screen's border
// (a strip chosen with a probability proportional to its area); the player drags each piece near its place, where it
// slides in and stays. The game is won when every piece lies in place.
//
// Sounds under "data//sound//game//puzzle//": "element_catch" on a catch, "element_release_correct"
// when a released piece slides in, "element_release_wrong" otherwise. The settings' event function
// is called when a piece starts sliding in.
//
// Bad data (ravel::Exception "Bad mini-game data: puzzle ..."): a picture, mask or background that
// does not load, or a picture smaller than its mask.
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "puzzle/puzzle_settings.h"
#include "wren/mini_game.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::puzzle {

class Puzzle;

class Piece {
public:
    using ImagePtr = boost::shared_ptr<Wren::MemoryImage>;

    // Two cleared images of the size.
    Piece(Puzzle& owner, math::Point2i home, math::Point2i size);

    // In place from the start: placing and finished, progress 1.
    void set_fixed();
    bool is_placing() const { return placing_; }
    bool is_finished() const { return finished_; }
    bool is_caught() const { return caught_; }
    void set_position(math::Point2i p) { position_ = p; }
    math::Point2i position() const { return position_; }
    math::Point2i home() const { return home_; }
    float progress() const { return progress_; }
    // The pixel under the point has an alpha byte of at least 10.
    bool hit_test(math::Point2i q) const;
    // Within the attach distance of its place (the distance itself counts).
    bool near_home() const;
    void grab();
    void release();
    // `under_pointer` is the piece the pointer is over (for the hand pointer).
    void update(float seconds, const Piece* under_pointer);
    void draw(Wren::Graphics& graphics);

    Wren::MemoryImage& image() { return *image_; }
    Wren::MemoryImage& shadow() { return *shadow_; }

private:
    Puzzle& owner_;
    math::Point2i home_;
    math::Point2i position_;
    ImagePtr image_;
    ImagePtr shadow_;
    bool caught_ = false;
    math::Vector2i grab_offset_;
    bool placing_ = false;
    bool finished_ = false;
    float progress_ = 0.0f;
    float speed_ = 0.0f;
};

class Puzzle : public wren::MiniGameBase {
public:
    Puzzle();
    ~Puzzle() override;

    void create(std::shared_ptr<wren::MiniGameSettingsBase> settings) override;
    void reset() override;
    void draw(Wren::Graphics& graphics) override;
    void on_left_press() override;
    void on_left_release() override;
    void on_right_press() override {}
    void on_right_release() override {}
    bool is_finished() override;

    math::Point2i mouse_position() const;
    math::Point2i image_position() const { return settings_->image_position; }
    const PuzzleSettings& settings() const { return *settings_; }
    // The topmost piece under the pointer that is not placing, or null.
    Piece* piece_at(math::Point2i p) const;
    const std::vector<std::shared_ptr<Piece>>& pieces() const { return pieces_; }

protected:
    void on_update(float seconds) override;
    // A piece held or flying to its place.
    bool moving() const override;

private:
    void build();

    std::shared_ptr<PuzzleSettings> settings_;
    boost::shared_ptr<Wren::MemoryImage> background_;
    std::vector<std::shared_ptr<Piece>> pieces_;
};

} // namespace ravel::puzzle
