// The game desktop's private part, shared by its source files (construction and the per-frame
// step, input, drawing, the saved game). Members in construction order.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "base/background_save.h"
#include "core/obj_image_cache.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/fairy_appearance.h"
#include "gui/view/find_saves.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_view_parts.h"
#include "gui/view/interface.h"
#include "gui/view/lighting.h"
#include "gui/view/level_info.h"
#include "gui/view/level_sounds.h"
#include "gui/view/simple_game_creator.h"
#include "gui/tutor/tutor.h"
#include "logic/game.h"

namespace ravel::wren {
class TextTooltip;
}

namespace ravel::gloam::core {
class CampaignPlayer;
}

namespace ravel::gloam::gui {

class GhostRenderer;
class LevelLoadingScreen;

class GameDesktop::Impl_ {
public:
    Impl_(GameDesktop* owner, ScreenSystem* system, std::shared_ptr<SessionControllerBase>& controller,
          const LevelInfo& info);
    ~Impl_();
    // The destruction's own steps: the loading worker stopped, a running campaign level saved, the
    // game stopped, the editor and the renderers gone.
    void shut_down();

    void prepare_game();
    void on_level_loading_complete();
    void calculate();
    void scroll(float dt);
    void update_cursor();
    // The candle and match hints under the mouse (also while paused).
    void update_hint_tooltip();
    void on_mission_state(int state);
    // The moment the level is won (paused or not, before its card): the win goes into the
    // player's progress and the players' file, then the level's saved game goes. Once.
    void record_win();
    // The level has ended (won or lost): the players' file is saved, and once it holds the end,
    // the level's saved game goes.
    void end_level_in_players_file();
    // Saves the players' file; a failure is logged and noted, and answered false.
    bool save_players();
    // The level's saved game is found again by the player's id and entered again from the
    // player's place in the campaign: both reach the players' file before the level's first save.
    void save_players_before_first_save();
    void on_level_complete_closed();
    void draw(Wren::Graphics& graphics);
    // The pointer is over one of the differences mode's two pictures (a level that marks fewer
    // than two has no twin picture, and no mirrored pointer).
    bool is_over_picture() const;
    // The pointer's point repeated over the other picture; the pointer's own point when it is over
    // no twin picture.
    ravel::math::Vector2f mirrored_point() const;
    void draw_mirrored_cursor(Wren::Graphics& graphics);
    void on_select_press();
    // The marking mode's presses in the scene: the editor picks, a right press turns dynamic
    // objects to their next state. Nothing while the visible editor panel is under the mouse.
    bool editor_panel_under_mouse() const;
    void on_editor_press();
    void on_editor_context_press();
    // The editor's keys (paste, undo, modes, planes) while the editor may take them.
    void editor_key(int key);
    void play_open_effects();
    void on_key_press(int key);
    bool save_if_running();
    // The save a find asked for, once the find schedule lets it run (each frame, paused or not).
    void save_after_finds();
    // Writes unconditionally; false when the write failed (logged, the old save kept).
    bool save_game();
    // The saved game's whole file (stream header, version, level record, the game); false when the
    // game could not be written (logged).
    bool saved_game_bytes(std::string& bytes);
    // A failed save is told to the player once, until a save works again.
    void tell_save_result(bool saved);
    bool restore_game();
    // Keeps a saved game that could not be restored aside and tells the player the level starts again.
    void tell_damaged_save(const std::string& path);
    void stop_game();
    void on_object_created(const boost::weak_ptr<logic::Obj>& obj);
    void recreate_renderer(const boost::weak_ptr<logic::Obj>& obj);
    void appear_fairy();
    // The big ghosts of the ghost list that are still alive.
    std::vector<std::shared_ptr<GhostRenderer>> live_ghosts() const;
    core::CampaignPlayer* campaign_player() const;
    bool mission_in_progress() const;

    GameDesktop* owner;
    ScreenSystem* screen_system;
    std::shared_ptr<SessionControllerBase>& session_controller;
    core::Session* session;
    Interface interface;
    std::unique_ptr<EditorInterface> editor;
    std::function<void()> on_menu;
    std::function<void()> on_break;
    std::function<void()> on_campaign;
    bool started = false;
    logic::Game game;
    float last_draw_clock = 0.0f;
    SimpleGameCreator creator;
    RendererList renderers;
    std::vector<std::weak_ptr<BasicRenderer>> ghosts;
    std::function<void()> on_level_complete;
    std::function<void()> on_level_won;
    std::function<void()> on_mission_failed;
    Lighting lighting;
    bool scroll_left_key = false;
    bool scroll_right_key = false;
    LevelInfo level_info;
    bool cursor_overridden = false;
    int saved_cursor_state = 0;
    bool play_input_enabled = true;
    bool complete_handled = false;
    bool win_recorded = false;
    bool failed_handled = false;
    // Whether the players' file was saved since this level was entered (see
    // save_players_before_first_save).
    bool players_saved_for_level = false;
    // Take effects in flight: the level-complete screen waits for all of them.
    int level_complete_holds = 0;
    bool auto_scroll = false;
    float auto_scroll_left = 0.0f;
    Tutor tutor;
    std::shared_ptr<ravel::wren::TextTooltip> need_tooltip;
    LevelSoundsPlayer level_sounds_player;
    float last_ghost_kick = -std::numeric_limits<float>::infinity();
    core::ObjImagesCache images_cache;
    std::mutex pictures_lock;
    FairyAppearance fairy_appearance;
    // Finds are saved at most once per 3 s of play: a kill loses at most about that much.
    FindSaves find_saves{3000};
    // The saves after finds, written off the frame.
    ravel::BackgroundSave background_saves;
    // The loading screen of this level while it may run; its worker is stopped before the level goes.
    std::weak_ptr<LevelLoadingScreen> loading;
};

} // namespace ravel::gloam::gui
