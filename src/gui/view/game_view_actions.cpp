// The view's answer to each game action, after the session's listeners had it: sounds, animations,
// the take and open effects, the big foul ghost, the lighting's changes and the screens a level
// opens (a mini-game, the lose-life dialog).
#include <exception>
#include <string>

#include "base/exception.h"
#include "base/log.h"
#include "core/campaign_player.h"
#include "gui/renderers/animation_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/view/game_view_parts.h"
#include "gui/view/ghost.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/view/lighting.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/view/sound_variant.h"
#include "logic/objs.h"
#include "wren/sound_by_path.h"
#include "wren/vitality.h"

namespace ravel::gloam::gui {

namespace {

const char sound_folder[] = "data//sound//game//";

void play_action_sound(const char* name) { ravel::wren::play_sound(std::string(sound_folder) + name, false); }

// The player's level state follows the light: the light total grows by the time since the last draw.
void light_value_changed(GameDesktop& desktop)
{
    GameDesktop::Impl_& d = desktop.impl();
    if (core::CampaignPlayer* player = d.campaign_player()) {
        core::PlayerLevelState& state = player->mode_states[static_cast<std::size_t>(player->game_mode & 1)];
        state.change_light(d.last_draw_clock);
        state.set_light(d.game.play_time());
    }
    d.last_draw_clock = d.game.play_time();
}

void open_lose_life_screen(GameDesktop& desktop)
{
    LoseLifeScreen* screen = desktop.session_controller().lose_life_screen();
    ScreenSystem* system = desktop.screen_system();
    screen->set_on_close([system] { system->pop_screen(); });
    system->push_modal_screen(screen);
}

// The mini-game runs in a kept modal screen over the paused level; its result goes to the game,
// and its close takes back the pause. A mini-game that cannot be built counts as left unplayed.
void run_mini_game(GameDesktop& desktop, const logic::GameActionRunMiniGame& action)
{
    const boost::function<void(bool)> result = action.on_done;
    std::shared_ptr<MiniGameScreen> screen;
    try {
        screen = create_minigame_screen(desktop.screen_system(), action.type, action.id);
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "The mini-game " << action.type << " \"" << action.id
                                 << "\" could not be opened: " << e.what() << '\n';
        if (result)
            result(false);
        return;
    }
    const ravel::VitalityHandle<GameDesktop> alive(&desktop);
    screen->set_on_complete([alive, result] {
        if (alive.get() && result)
            result(true);
    });
    screen->set_on_cancel([alive, result] {
        if (alive.get() && result)
            result(false);
    });
    screen->set_on_close([alive] {
        if (GameDesktop* d = alive.get())
            d->resume();
    });
    desktop.session_controller().push_modal_screen_kept(screen);
    desktop.pause();
}

void object_taken(GameDesktop& desktop, const logic::GameActionTakeObj& action)
{
    desktop.impl().find_saves.found();
    if (const auto renderer = desktop.renderer_of(action.obj)) {
        const DrawnPicture picture = renderer->drawn_picture();
        desktop.add_renderer(create_take_obj_effect(desktop, picture.image, picture.position, action.obj->params));
    }
    play_action_sound(action.item ? "take_obj_to_inventory" : "take_obj");
}

// Without a renderer there is no effect to wait for: the completion runs at once, so the object
// becomes active again instead of staying locked for the rest of the level.
void dynamic_object_unlock(GameDesktop& desktop, const logic::GameActionDynObjUnlock& action)
{
    const boost::function<void()> done = action.on_done;
    const auto renderer = action.obj ? desktop.renderer_of(action.obj) : std::shared_ptr<BasicRenderer>();
    if (!renderer) {
        if (done)
            done();
        return;
    }
    const DrawnPicture picture = renderer->drawn_picture();
    std::function<void()> on_done;
    if (done)
        on_done = [done] { done(); };
    desktop.add_renderer(
        create_open_obj_effect(desktop, picture.image, picture.position, action.obj->params, std::move(on_done)));
    play_action_sound("dyn_obj_unlock");
}

} // namespace

// Entering state s plays the base's sound numbered s - 1 (the state before the first wraps to the
// last). An object without states plays nothing.
std::string state_change_sound(const logic::DynamicObj& obj)
{
    const auto data = boost::dynamic_pointer_cast<logic::DynamicObjData>(obj.obj_data());
    const int n = static_cast<int>(obj.states.size());
    if (!data || data->change_state_sound.empty() || n <= 0)
        return {};
    const int k = ravel::math::wrap(obj.state - 1, n);
    const std::string path = sound_path_inside(sound_folder, data->change_state_sound + "_" + std::to_string(k));
    return path;
}

void handle_view_action(GameDesktop& desktop, const logic::GameAction& action)
{
    namespace kind = logic::GameActionKind;
    switch (action.kind) {
    case kind::light_value_changed: light_value_changed(desktop); break;
    case kind::life_lost: open_lose_life_screen(desktop); break;
    case kind::reserved_kind: ravel::throw_exception("NOT IMPLEMENTED");
    case kind::play_animation:
        if (const auto* data = action.data_as<logic::GameActionAnimation>())
            desktop.add_renderer(std::make_shared<AnimationRenderer>(desktop, data->file_name, data->drawing_params,
                                                                     static_cast<float>(data->time)));
        break;
    case kind::light_source_changed:
        if (const auto* data = action.data_as<logic::GameActionLightSourceChange>())
            desktop.lighting().on_light_source_changed(data->obj);
        play_action_sound("light_source_changed");
        break;
    case kind::level_objects_created: desktop.lighting().on_init_game_objs(); break;
    case kind::foul:
        desktop.add_ghost_renderer(std::make_shared<GhostRenderer>(desktop, desktop.interface().take_ghost()));
        play_action_sound("foul");
        break;
    case kind::run_mini_game:
        if (const auto* data = action.data_as<logic::GameActionRunMiniGame>())
            run_mini_game(desktop, *data);
        break;
    case kind::object_taken:
        if (const auto* data = action.data_as<logic::GameActionTakeObj>(); data && data->obj)
            object_taken(desktop, *data);
        break;
    case kind::dynamic_object_unlock:
        if (const auto* data = action.data_as<logic::GameActionDynObjUnlock>())
            dynamic_object_unlock(desktop, *data);
        break;
    case kind::dynamic_object_state_changed:
        if (const auto* data = action.data_as<logic::GameActionData_DynObj>()) {
            if (const auto obj = data->obj.lock()) {
                const std::string path = state_change_sound(*obj);
                if (!path.empty())
                    ravel::wren::play_sound(path, false);
            }
        }
        break;
    case kind::compound_object_changed: play_action_sound("compound_obj_changed"); break;
    case kind::bad_click:
        play_action_sound("bad_click");
        if (auto* data = action.data_as<logic::GameActionData_BadClick>())
            data->proceed = desktop.impl().tutor.bad_click_counts();
        break;
    default: break;
    }
}

} // namespace ravel::gloam::gui
