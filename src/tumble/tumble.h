// The Tumble mini-game: a grid of elements of several kinds in which the player catches a whole
// row or column and slides it along itself (it wraps round the board). Released near a grid
// position where it makes a run of at least the run length across it, the line settles there;
// every run then disappears, the elements above each hole fall, new random elements drop in from
// above, and any runs the fall makes disappear in turn. Each removed element counts towards the
// number needed to win. When no single slide can make a run the screen asks for a shuffle.
//
// Contract:
// - Cells are (column, row) from the top left; the board holds rows x columns cells row by row.
// - create checks that the settings make a playable board and raises a runtime error naming the
//   game otherwise: no element kinds, a board size outside 1 .. 32 in either direction, a missing
//   or empty normal0 picture, or data that allow no move at all. Building tries a bounded number
//   of random boards, then builds one around a planted move; only when that cannot be done either
//   does create raise "... allow no move". A shuffle never raises: when neither way gives a board
//   it takes the last board that had a move with its kinds exchanged.
// - A new board never holds a run and always allows at least one move.
// - Random kinds and timers come from the mini-games' one generator (wren/mini_game_random.h).
// - Pictures come through the image loader (by default the main skin's pictures by path, each
//   loaded once per game); sounds through the sound player (by default play_sound, once), named
//   "data//sound//game//tumble//" and the sound's name.
// - Nothing of the game is saved; the consumed count and the time of the last removal survive a
//   shuffle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/math.h"
#include "tumble/tumble_settings.h"
#include "wren/mini_game.h"
#include "wren/skin.h"

namespace ravel::tumble {

class TumbleElement;
class TumbleLine;

// Each coordinate of the point brought into [left, right) or [top, bottom) by whole widths or heights.
ravel::math::Point2i wrap_into(ravel::math::Point2i point, const ravel::math::Rect& rect);

class Tumble : public ravel::wren::MiniGameBase {
public:
    using ImageLoader = std::function<ravel::wren::SkinImagePtr(const std::string& path)>;
    using SoundPlayer = std::function<void(const std::string& path)>;
    using ElementPtr = std::shared_ptr<TumbleElement>;
    using LinePtr = std::shared_ptr<TumbleLine>;

    // Boards tried before the data are taken to allow no move.
    static constexpr int kMaxBuilds = 200;
    static constexpr std::int32_t kMaxSide = 32;
    static constexpr std::int32_t kMaxCel = 4096;

    Tumble();
    ~Tumble() override;

    void create(std::shared_ptr<ravel::wren::MiniGameSettingsBase> settings) override;
    void reset() override;
    void draw(Wren::Graphics& graphics) override;
    void on_left_press() override;
    void on_left_release() override;
    void on_right_press() override {}
    void on_right_release() override {}
    bool is_finished() override;

    // Replaces the board by new elements of the given kinds, row by row (a prepared position for
    // tests and replays); false, changing nothing, unless there is one valid kind per cell and no
    // line is moving.
    bool set_kinds(const std::vector<int>& kinds);

    std::uint32_t consumed() const { return consumed_; }
    // No line is moving and no single slide can make a run.
    bool needs_shuffle() const;
    // A new random board (with at least one move); drops any moving line first.
    void shuffle();

    const TumbleSettings& settings() const { return *settings_; }
    std::int32_t cell_width() const { return cell_width_; }
    std::int32_t cell_height() const { return cell_height_; }
    ravel::math::Point2i cell_origin(ravel::math::Point2i cell) const;
    ravel::math::Point2i cell_at(ravel::math::Point2i point) const;
    ravel::math::Rect board_rect() const;
    bool contains(ravel::math::Point2i point) const;
    bool on_board(ravel::math::Point2i cell) const;

    // The element in the cell (none while it rides in a line) and its kind (-1 for none).
    const ElementPtr& element_at(ravel::math::Point2i cell) const;
    int kind_at(ravel::math::Point2i cell) const;
    const std::vector<LinePtr>& lines() const { return lines_; }
    bool is_disappearing() const { return disappearing_; }
    bool resolve_pending() const { return resolve_pending_; }
    const std::vector<ravel::math::Point2i>& preview_cells() const { return preview_cells_; }
    const std::vector<int>& preview_indices() const { return preview_indices_; }
    int snap_offset() const { return snap_offset_; }
    std::vector<ElementPtr> hinted() const;

    // The elements that a run through the cell along the axis would take with an element of kind
    // k standing in it (the cell itself is not read); empty when fewer than the run length.
    std::vector<ElementPtr> run_through(ravel::math::Point2i cell, int kind, bool vertical) const;
    bool has_run(ravel::math::Point2i cell, int kind, bool vertical) const;

    // Writes the line's elements into the board from its start cell, wrapping round the board,
    // and takes the line out of the list of moving lines.
    void place_line(const LinePtr& line);

    // The game's own picture cache over the image loader.
    ravel::wren::SkinImagePtr image(const std::string& path);
    void play_sound(const std::string& name);
    void set_image_loader(ImageLoader loader) { image_loader_ = std::move(loader); }
    void set_sound_player(SoundPlayer player) { sound_player_ = std::move(player); }

    // A cel row count of a settings entry: 0 (missing) counts as one row.
    static std::int32_t cel_rows(std::uint32_t rows);

protected:
    void on_update(float seconds) override;

private:
    [[noreturn]] void bad_data(const std::string& what) const;
    void check_settings();
    void build_board();
    bool build_once();
    bool build_around_move();
    std::vector<float> random_timers() const;
    // Makes the elements of a board of these kinds and flourish timers, row by row.
    void place_board(const std::vector<int>& kinds, const std::vector<float>& timers);
    int draw_kind(const std::vector<int>& placed, ravel::math::Point2i cell);
    // Whether some single slide makes a run on a board of these kinds (row by row).
    bool has_move(const std::vector<int>& kinds) const;
    std::size_t cell_index(ravel::math::Point2i cell) const;
    std::uint32_t count_same(ravel::math::Point2i cell, int kind, ravel::math::Point2i step,
                             std::vector<ElementPtr>* out) const;
    bool any_run() const;
    void update_drag();
    void update_lines(float seconds);
    void resolve_runs();
    void update_preview();
    void compute_preview(std::uint32_t snap_distance);
    void remove_and_fall();
    void show_hint();
    void clear_hint();
    void for_each_element(const std::function<void(TumbleElement&)>& f);

    std::shared_ptr<TumbleSettings> settings_;
    std::uint32_t consumed_ = 0;
    bool mouse_held_ = false;
    ravel::math::Point2i press_point_;
    ravel::math::Point2i drag_axis_;
    std::vector<LinePtr> lines_;
    LinePtr caught_;
    std::int32_t cell_width_ = 0;
    std::int32_t cell_height_ = 0;
    bool resolve_pending_ = false;
    std::vector<ravel::math::Point2i> preview_cells_;
    std::vector<int> preview_indices_;
    int snap_offset_ = -1;
    bool disappearing_ = false;
    std::vector<std::weak_ptr<TumbleElement>> hint_;
    float last_activity_ = 0.0f;
    std::map<std::string, ravel::wren::SkinImagePtr> image_cache_;
    std::vector<ElementPtr> board_;
    // The kinds of the last board built with a move: a shuffle's last resort.
    std::vector<int> last_good_;
    ImageLoader image_loader_;
    SoundPlayer sound_player_;
};

} // namespace ravel::tumble
