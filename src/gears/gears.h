// The gears mini-game: fixed axes on the screen, a driving gear on the start axis that turns at a
// constant speed, a gear on the finish axis, and a column of free gears of several sizes that the
// player drags onto the empty axes. Gears on neighbouring axes mesh when the distance of their
// centres fits their teeth; the game is won as soon as the start and finish axes are joined by a
// chain of meshing gears (gears still moving onto their axis count). A small point editor helps
// authoring: in editing mode a gear dropped where no axis is makes an axis there, and the points
// and ends can be written out in the form of the game's entry.
//
// Contract:
// - create checks the settings and raises a runtime error naming the game when they cannot make
//   a game: no points, ends outside the points or the gear types, both ends on one point, a gear
//   type without teeth or of no size or an outer radius over 300, more than 256 free gears, or attach motions that
//   could never move. A missing axis or busy-axis picture raises "Could not load image: " and its
//   path, as the game always did.
// - Two gears mesh when (R(a) + R(b) + h)^2 <= D^2 <= (O(a) + O(b))^2, both bounds inclusive.
// - A gear is attached only where it would not close a loop of gears; a refused drop leaves the
//   gear where it was dropped and sounds "element_release_free".
// - Pictures come through the image loader (by default the main skin's pictures by path); sounds
//   through the sound player (by default play_sound / stop_sound), named "data//sound//game//gears//"
//   and the sound's name. The looping rotation sound plays from create until the game goes.
// - save_points writes the points and the ends in the shape of the game's entry through the
//   project's save; points_file_path is where the debug key puts it: the user's data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gears/gear.h"
#include "gears/gears_settings.h"
#include "wren/mini_game.h"
#include "wren/skin.h"

namespace ravel::gears {

class Gears : public ravel::wren::MiniGameBase {
public:
    using ImageLoader = std::function<ravel::wren::SkinImagePtr(const std::string& path, bool no_cache)>;
    using SoundPlayer = std::function<std::int32_t(const std::string& path, bool loop)>;
    using SoundStopper = std::function<void(std::int32_t handle)>;

    static constexpr std::uint32_t kMaxFreeGears = 256;
    // A gear wider than the screen's height is no gear; it also bounds the generated pictures.
    static constexpr float kMaxOuterRadius = 300.0f;

    Gears();
    ~Gears() override;

    void create(std::shared_ptr<ravel::wren::MiniGameSettingsBase> settings) override;
    void reset() override;
    void draw(Wren::Graphics& graphics) override;
    void on_left_press() override;
    void on_left_release() override;
    void on_right_press() override {}
    void on_right_release() override {}
    bool is_finished() override;

    // Editing, from the screen's debug keys.
    void set_edit_mode(int mode);
    int edit_mode() const { return edit_mode_; }
    void toggle_outline() { outline_visible_ = !outline_visible_; }
    bool outline_visible() const { return outline_visible_; }
    // False when the file could not be written.
    bool save_points(const std::string& path) const;
    // "gears_points.xml" in the user's data folder.
    static std::string points_file_path();

    GearsSettings& settings() const { return *settings_; }
    const std::vector<GearPtr>& gears() const { return gears_; }
    const std::vector<Axis>& axes() const { return axes_; }
    float start_speed() const { return start_speed_; }

    ravel::math::Vector2f mouse_position() const;
    GearPtr gear_at(ravel::math::Vector2f point) const;
    int axis_of(const Gear& gear) const;
    bool mesh(std::uint32_t a, ravel::math::Vector2f p, std::uint32_t b, ravel::math::Vector2f q) const;
    bool axes_mesh(int i, int j, bool attached_only) const;
    std::vector<int> neighbour_axes(int i, bool attached_only) const;
    std::vector<std::weak_ptr<Gear>> neighbour_gears(const Gear& gear, bool attached_only) const;
    bool connected(int from, int to, bool attached_only) const;
    bool is_driven(const Gear& gear) const;
    int target_axis(const Gear& gear) const;
    bool can_attach(const Gear& gear) const { return target_axis(gear) >= 0; }
    int nearest_free_axis(const Gear& gear) const;
    // Per axis: whether it is the target axis of some gear (drawn busy).
    std::vector<bool> targeted_axes() const;

    ravel::wren::SkinImagePtr load_image(const std::string& path, bool no_cache) const;
    // The shadow of a type whose shadow picture is missing: a dark disc of its outer radius.
    ravel::wren::SkinImagePtr generated_shadow(std::uint32_t type);
    void play_sound(const std::string& name) const;
    void set_image_loader(ImageLoader loader) { image_loader_ = std::move(loader); }
    void set_sound_player(SoundPlayer player, SoundStopper stopper);

protected:
    void on_update(float seconds) override;

private:
    [[noreturn]] void bad_data(const std::string& what) const;
    void check_settings() const;
    GearPtr new_gear(std::uint32_t type);
    void place_on_axis(const GearPtr& gear, std::uint32_t axis);
    void attach(Gear& gear, int axis);
    void remove_empty_axes();
    // The connected part of every axis (any state), for the loop rule of target_axis.
    std::vector<int> parts() const;
    int target_axis(const Gear& gear, const std::vector<int>& part) const;

    int edit_mode_ = 0;
    bool outline_visible_ = false;
    std::shared_ptr<GearsSettings> settings_;
    std::vector<GearPtr> gears_;
    std::vector<Axis> axes_;
    ravel::wren::SkinImagePtr axis_image_;
    ravel::wren::SkinImagePtr busy_axis_image_;
    float start_speed_ = 0.0f;
    std::int32_t rotation_sound_ = -1;
    ravel::wren::SkinImagePtr border_image_;
    std::map<std::uint32_t, ravel::wren::SkinImagePtr> generated_shadows_;
    ImageLoader image_loader_;
    SoundPlayer sound_player_;
    SoundStopper sound_stopper_;
};

} // namespace ravel::gears
