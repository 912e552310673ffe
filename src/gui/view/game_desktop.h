// The game desktop: the control that shows and plays one level. It owns the logic game, the
// creator through which the game reaches the view, the renderers, the in-level interface, the
// lighting, the tutor, the editor (with "debug/@cheating"), the ambient sounds, the fairy timer and
// the picture cache of the level's objects; it turns input into game input, scrolls the camera,
// chooses the cursor, sees the end of the level and saves a level that is left while it runs.
//
// Contract:
// - The game screen builds it, sets its callbacks, calls prepare_game on its first frame and
//   calculate on the later ones; the framework draws it. Disabled (while the level loading screen
//   runs), calculate and draw do nothing.
// - The clock is the game's play time: it stands still while the game is paused, and the
//   renderers, the ambient sounds and the fairy timer run on it.
// - Scrolling: a glide toward tip targets moves by "game/@camera_speed" (100) x dt per frame and
//   ends with the rest; otherwise the arrow keys and the mouse in the left or right
//   "game/@scrolling_zone_width" (200) of the scroll area (left edge inside, right edge outside)
//   scroll by -/+ speed x dt, both in one frame when both hold.
// - The cursor kind the game asked for is taken over while the game runs and the desktop is on
//   the top screen; the game's kind restarts at 0 each update, so 0 counts as nothing wanted and
//   the override is released between requests (restore_cursor releases it too).
// - End of the level: the win is kept the frame it is seen (paused or not, take effects flying or
//   not), once: the summary is stored, lives and points carried in mode 0, on_level_won runs (the
//   campaign records the level's progress), the profiles are saved and then the autosave deleted.
//   The complete path (at most once, while no take effect flies) then opens the level-complete
//   dialog, plays its sound and stops the music; closing the dialog runs on_level_complete. The
//   failed path (at most once, while no big ghost lives) clears the carry and the mark, calls
//   on_mission_failed and saves the profiles.
// - Saved game: save_game writes a started level in progress to the player's autosave through the
//   base library's durable save (the old save is replaced in one step, never deleted first); a
//   failed write leaves the old save and is told to the player once (until a save succeeds again).
//   A found object asks for the same save, made at most once per 3 s of the loop's clock (paused or
//   not; see FindSaves): the state is taken between two updates and a worker writes it, so a kill
//   loses at most the last few seconds of play. Every other save, and the end of the level, first
//   waits for such a write on its way.
//   The first save of the level, of either kind, is preceded by a save of the profiles (the
//   player's id names the autosave's folder; its place in the campaign brings the level back).
//   prepare_game restores a campaign level's autosave (the level path is the desktop's own, the
//   file's is ignored) and keeps it until a newer save replaces it; one that cannot be restored is
//   set aside, the player is told, and a new game starts. The autosave is deleted when the level
//   ends (won or lost). F2/F3 (with "debug/@cheating") do nothing for a level without id.
// - obj_shape_function raises ravel::Exception "Can not find Renderer for MaterialObj" for an
//   object without renderer.
// - Main thread only, except that the level loading worker builds the renderers' pictures while
//   the desktop is disabled, and the saves after finds are written by a worker of their own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/view/level_info.h"
#include "gui/renderers/renderer_host.h"
#include "wren/control.h"

namespace ravel::wren {
class Tooltip;
}

namespace ravel::gloam::core {
class ObjsDataReader;
class Session;
} // namespace ravel::gloam::core

namespace ravel::gloam::logic {
class GameAction;
class Shape;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class Interface;
class Lighting;
class ScreenSystem;
class SessionControllerBase;

class GameDesktop : public ravel::wren::Control, public RendererHost {
public:
    // The controller is the game screen's pointer, held by reference: it must outlive the desktop.
    GameDesktop(ravel::wren::Control* parent, ScreenSystem* system, std::shared_ptr<SessionControllerBase>& controller,
                const LevelInfo& info);
    ~GameDesktop() override;

    // RendererHost.
    logic::Game& game() override;
    core::ObjImagesCache& images_cache() override;
    // Serialised by one lock, so the loading worker and the main thread never fill the cache at once.
    core::ImagePtr presentation_image(const std::string& file_name) override;
    void add_renderer(const std::shared_ptr<BasicRenderer>& renderer) override;
    void show_tip(logic::MaterialObj* obj) override;
    void hold_level_complete() override;
    void release_level_complete() override;

    // Control.
    ravel::wren::EventResult accepts_event(ravel::wren::events::Event& event) override;
    ravel::wren::EventResult process_event(ravel::wren::events::Event& event) override;
    void draw(Wren::Graphics& graphics) override;

    void prepare_game();
    void calculate();
    void pause();
    void resume();
    bool is_paused() const;
    void stop_game();
    // Writes the game when it was started and its mission is in progress.
    void save_game();
    bool started() const;

    bool has_level() const;
    // Whether the level is a still scene, the picture behind a dialog: no campaign level (so no
    // mission, clock, tutor or interface), nothing to play or scroll, only static objects and
    // dynamic ones with no state change asked for, none with a light source, each shown by a plain
    // object renderer that does not glide. Such a scene changes only through input, a state change
    // asked for before the step, or a renderer added.
    bool shows_still_scene() const;
    const boost::shared_ptr<core::LevelID>& level_id() const;
    const LevelInfo& level_info() const;
    void set_level_info(const LevelInfo& info);

    void set_on_menu(std::function<void()> callback);
    void set_on_break(std::function<void()> callback);
    void set_on_mission_failed(std::function<void()> callback);
    void set_on_level_complete(std::function<void()> callback);
    // Runs the moment the level is won, before the profiles are saved (see the contract above).
    void set_on_level_won(std::function<void()> callback);
    // The interface's back-to-campaign button: the running game is saved, then the callback runs.
    void set_on_campaign(std::function<void()> callback);
    // Gives back the cursor kind the desktop replaced (the game screen calls it when it leaves the top).
    void restore_cursor();

    RendererList& renderers();
    std::shared_ptr<BasicRenderer> renderer_of(const logic::MaterialObj* obj) const;
    std::shared_ptr<BasicRenderer> find_renderer(const BasicRenderer* renderer) const;
    // A big foul ghost: added to the renderers and to the ghost list.
    void add_ghost_renderer(const std::shared_ptr<BasicRenderer>& ghost);
    bool has_ghost() const;
    boost::shared_ptr<logic::Shape> obj_shape_function(logic::MaterialObj* obj);
    void show_tip(const std::vector<logic::MaterialObj*>& objects);
    bool auto_scrolling() const;
    float auto_scroll_left() const;

    // The logic game's actions: the session's listeners first, then the view.
    void on_game_action(const boost::shared_ptr<logic::GameAction>& action);

    ScreenSystem* screen_system() const;
    SessionControllerBase& session_controller() const;
    core::Session& session() const;
    core::ObjsDataReader& objs_data_reader() const;
    Interface& interface();
    Lighting& lighting();
    float clock() const;
    ravel::math::Point2i mouse_position() const;
    ravel::math::Vector2f mouse_point() const;
    ravel::math::Rect scroll_area() const;
    void remember_ghost_kick();
    bool is_play_input_enabled() const;
    void set_play_input_enabled(bool enabled);
    bool has_separate_window_object() const;

    // The two arrow keys held (scrolling reads them each frame).
    bool scroll_left_key() const;
    bool scroll_right_key() const;

    class Impl_;
    Impl_& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl_> impl_;
};

// Places a tooltip for the point: above and to the right of it (with offset = its width), moved in
// to the window's right and bottom edges, flipped (and placed again) past the left or top edge.
// `on_flipped` (when set) runs after a flip took, before the tooltip is placed again: a tooltip
// whose own layout follows its paddings lays itself out there.
void place_tooltip(ravel::wren::Tooltip& tooltip, const ravel::math::Point2i& point, int offset,
                   const ravel::math::Dimensions2i& window, const std::function<void()>& on_flipped = {});

// Cuts the band (a, b, c, d) off the rectangle where the band spans it: first top and bottom when
// it spans the width, then left and right when it spans the height.
ravel::math::Rect exclude_band(ravel::math::Rect rect, const ravel::math::Rect& band);

} // namespace ravel::gloam::gui
