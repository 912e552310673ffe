/*
 * Runs one level's view. GameDesktop is a thin control over Impl_, which owns the game, the
 * renderer list, the interface, lighting, tutor, sound and fairy timers, and the save bookkeeping.
 * prepare_game restores an autosave or starts a new game; for a campaign level it then keeps the
 * desktop disabled until a loading screen calls on_level_loading_complete. Each enabled frame,
 * calculate steps the game, scrolling and tutor, watches the mission state to record a win or a
 * failure, and drives the cursor, tooltip, sounds, fairy and find saves. Renderers are made per
 * material object through a replaceable factory.
 */
#include "gui/view/game_desktop.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "base/exception.h"
#include "base/log.h"
#include "base/profile.h"
#include "core/campaign_player.h"
#include "core/cursor_manager.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/session.h"
#include "gui/app/game_app.h"
#include "gui/app/save_failure_notice.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/view/level_complete_texts.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/renderers/obj_renderer.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/level_loading_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/view/sound_variant.h"
#include "logic/objs.h"
#include "logic/shape.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

ravel::wren::ConfigValueReadOnly<bool> desktop_cheating("debug/@cheating", false);
ravel::wren::ConfigValueReadOnly<float> camera_speed("game/@camera_speed", 100.0f);
// Width in pixels of the strips at the scroll area's left and right edges where the mouse scrolls
// the planes.
ravel::wren::ConfigValueReadOnly<unsigned> scrolling_zone_width("game/@scrolling_zone_width", 200u);
// Seconds after remember_ghost_kick during which, with play input off, update_cursor shows kind 9.
ravel::wren::ConfigValueReadOnly<float> ghost_kick_time("game/@ghost_kick_time", 0.5f);
ravel::wren::ConfigValueReadOnly<int> screen_width("screen/@lx", 800);

// A function-local static, so the installed factory exists on first use whatever the order of
// static initialisation; it starts empty.
ObjectRendererFactory& installed_factory()
{
    static ObjectRendererFactory factory;
    return factory;
}

} // namespace

void set_object_renderer_factory(ObjectRendererFactory factory) { installed_factory() = std::move(factory); }

// Answers the installed factory while it is non-empty, else make_object_renderer. Installing an
// empty function therefore brings the standard factory back.
const ObjectRendererFactory& object_renderer_factory()
{
    static const ObjectRendererFactory standard = &make_object_renderer;
    return installed_factory() ? installed_factory() : standard;
}

// The timer lambdas capture this and read game only when they run, not while members are still
// being built. The editor exists only with debug/@cheating set, and it starts hidden.
GameDesktop::Impl_::Impl_(GameDesktop* owner_, ScreenSystem* system, std::shared_ptr<SessionControllerBase>& controller,
                          const LevelInfo& info)
    : owner(owner_), screen_system(system), session_controller(controller), session(&controller->session()),
      interface(*owner_), editor(desktop_cheating.value() ? std::make_unique<EditorInterface>(*owner_) : nullptr),
      creator(*owner_, session->objs_data_reader()), lighting(*owner_), level_info(info),
      tutor(controller, owner_, nullptr), level_sounds_player([this] { return game.play_time(); }),
      fairy_appearance([this] { return game.play_time(); }, [this] { return game.tip(); }, [this] { appear_fairy(); })
{
    images_cache.set_reader(&session->objs_data_reader());
    lighting.set_darkening_image(level_darkening_image(level_info));
    if (editor)
        editor->hide();
}

GameDesktop::Impl_::~Impl_() = default;

// The loading screen's thread is stopped before the renderers it was given are cleared. A campaign
// level is saved while its game is still intact, and only then is the game reset.
void GameDesktop::Impl_::shut_down()
{
    if (const auto screen = loading.lock())
        screen->terminate_loading_thread();
    if (level_info.has_level())
        save_if_running();
    stop_game();
    editor.reset();
    // The renderers go before the game whose objects they show.
    renderers.clear();
}

core::CampaignPlayer* GameDesktop::Impl_::campaign_player() const { return creator.campaign_player(); }

// False when the game has no mission at all.
bool GameDesktop::Impl_::mission_in_progress() const
{
    return game.mission() && game.mission()->state == logic::Mission::in_progress;
}

void GameDesktop::Impl_::stop_game()
{
    game.reset_state();
    started = false;
}

void GameDesktop::Impl_::prepare_game()
{
    ravel::ProfileScope scope("GameDesktop::Impl_::prepare_game()");
    renderers.clear();
    const auto& id = level_info.level_id();
    // An existing autosave is restored. If restore_game fails, the partial state is reset, a new
    // game is built and the player is told the save is damaged. Levels without an id or an
    // autosave start new.
    if (id && session->autosave_exists(id->level())) {
        // The saved game stays until a newer one replaces it or the level ends: a kill or a full
        // disc before the next save then still finds it.
        game.reset_state();
        if (!restore_game()) {
            game.reset_state();
            creator.new_game();
            tell_damaged_save(session->autosave_path(id->level()));
        }
    } else {
        creator.new_game();
    }
    // Starts the draw clock at the current play time, which after a restore is the saved game's
    // time.
    last_draw_clock = game.play_time();
    started = true;
    // A campaign level keeps the desktop disabled, so GameDesktop::calculate does nothing until
    // the loading screen's completion runs. Other scenes complete at once.
    if (level_info.has_level()) {
        owner->disable();
        interface.hide_buttons();
        auto screen = std::make_shared<LevelLoadingScreen>(screen_system, &renderers);
        screen->set_on_complete([this] { on_level_loading_complete(); });
        loading = screen;
        session_controller->push_modal_screen_kept(screen);
    } else {
        on_level_loading_complete();
    }
}

void GameDesktop::Impl_::on_level_loading_complete()
{
    ravel::ProfileScope scope("GameDesktop::Impl_::on_level_loading_complete()");
    owner->set_enabled(true);
    // Non-level scenes hide the buttons here. Campaign levels hid them in prepare_game and play
    // the start sound instead.
    if (!level_info.has_level())
        interface.hide_buttons();
    else
        ravel::wren::play_sound("data//sound//game//start_level", false);
    ravel::ProfileScope sounds_scope("GameDesktop::Impl_::on_level_loading_complete()::level_sounds_player.init");
    level_sounds_player.init(game.level_marking().ambient_file());
}

void GameDesktop::Impl_::calculate()
{
    ravel::ProfileScope scope("GameDesktop::Impl_::calculate()");
    // While paused, the game and the scrolling do not advance and the held scroll keys are
    // cleared.
    if (game.is_paused()) {
        scroll_left_key = false;
        scroll_right_key = false;
    } else {
        core::CampaignPlayer* player = campaign_player();
        // The step length comes from the screen system in milliseconds, e.g. 20 ms gives a dt of
        // 0.02 s.
        const float dt = static_cast<float>(screen_system->step_ms()) * 0.001f;
        game.update(dt);
        scroll(dt);
        const bool campaign = level_info.has_level();
        // Time is added to the first summary and to this level's total only while the mission is
        // in progress, not after it ends.
        if (campaign && player && mission_in_progress()) {
            player->summaries[0].play_time += dt;
            player->level_time(*level_info.level_id()) += dt;
        }
        // The tutor runs on campaign levels while there is no mission or while it is still in
        // progress.
        if (campaign && (!game.mission() || mission_in_progress()))
            tutor.update();
        if (campaign) {
            ravel::ProfileScope check("check mission");
            // Every frame with an ended mission calls on_mission_state; that method's own flags
            // make sure each outcome is handled once.
            if (game.mission() && !mission_in_progress())
                on_mission_state(game.mission()->state);
        }
    }
    // Kept the moment it is seen, paused or not: the card may wait for a take effect and a pause.
    if (level_info.has_level() && game.mission() && game.mission()->state == logic::Mission::complete)
        record_win();
    {
        ravel::ProfileScope cursor_scope("cursor");
        update_cursor();
    }
    // These run paused or not. The fairy timer reads play time, which stands still during a pause.
    update_hint_tooltip();
    level_sounds_player.update();
    fairy_appearance.update();
    save_after_finds();
}

void GameDesktop::Impl_::scroll(float dt)
{
    const float speed = camera_speed.value();
    // An auto scroll from show_tip moves at camera_speed pixels per second and blocks mouse and
    // key scrolling until it ends. With speed 100 and dt 0.02 the step is 2, so a remaining -5
    // moves -2, then -2, then the last -1 in one go.
    if (auto_scroll) {
        const float step = speed * dt;
        if (std::fabs(auto_scroll_left) < step) {
            game.scroll_planes(auto_scroll_left);
            auto_scroll = false;
            auto_scroll_left = 0.0f;
        } else {
            const float move = auto_scroll_left < 0.0f ? -step : step;
            game.scroll_planes(move);
            auto_scroll_left -= move;
        }
        return;
    }
    const ravel::math::Point2i mouse = owner->mouse_position();
    const ravel::math::Rect area = owner->scroll_area();
    const bool inside = mouse.x >= area.left && mouse.x < area.right && mouse.y >= area.top && mouse.y < area.bottom;
    // Widened to 64 bits, so area.left + zone and area.right - zone are computed without int
    // overflow. The strips are [left, left+zone) and [right-zone, right), both only for a mouse
    // inside the area. When keys and strips apply together, both directions move in the same
    // frame.
    const auto zone = static_cast<std::int64_t>(scrolling_zone_width.value());
    const bool left_zone = inside && mouse.x < area.left + zone;
    const bool right_zone = inside && area.right - zone <= mouse.x;
    if (scroll_left_key || left_zone)
        game.scroll_planes(-(speed * dt));
    if (scroll_right_key || right_zone)
        game.scroll_planes(speed * dt);
}

void GameDesktop::Impl_::update_cursor()
{
    // The choice is: the game's kind when play input is on (0 and -1 mean no override), kind 9
    // within ghost_kick_time of the last kick, or kind 10 while any live ghost is active. A paused
    // game, or a desktop that is not the top screen, wants no override.
    int wanted = 0; // nothing
    bool want = false;
    if (!game.is_paused() && owner->is_on_top_screen()) {
        if (play_input_enabled) {
            wanted = game.cursor_kind();
            want = wanted != 0 && wanted != -1;
        } else if (game.play_time() <= last_ghost_kick + ghost_kick_time.value()) {
            wanted = 9;
            want = true;
        } else {
            for (const auto& ghost : live_ghosts())
                want = want || ghost->is_active();
            if (want)
                wanted = 10;
        }
    }
    // The first override saves the screen's cursor state, and it is restored once, when no
    // override is wanted any more.
    if (want) {
        if (!cursor_overridden) {
            saved_cursor_state = screen_system->cursor_kind();
            cursor_overridden = true;
        }
        screen_system->cursors().set_cursor(wanted);
    } else if (cursor_overridden) {
        screen_system->cursors().set_cursor(cursor_kind_for_drag_state(saved_cursor_state));
        cursor_overridden = false;
    }
}

void GameDesktop::Impl_::on_mission_state(int state)
{
    core::CampaignPlayer* player = campaign_player();
    if (state == logic::Mission::complete) {
        // While a hold or an earlier card is in place nothing happens. calculate calls again on
        // the next frame, so the card shows once the last hold is released.
        if (complete_handled || level_complete_holds > 0)
            return;
        // The card, its sound and the campaign's next step come after the win is kept.
        record_win();
        // The card tells what was done in this room: its own texts, a dark room's other ones when
        // it was won without its light.
        auto card = std::make_shared<LevelCompleteScreen>(screen_system, [this] { on_level_complete_closed(); });
        const ravel::wren::Skin* skin = ravel::wren::skin();
        // level_left_dark is told whether the level has a darkening image. Text keys are checked
        // against the current skin, and with no skin no key counts as existing.
        card->load_texts(level_complete_texts_root(
            level_info.file(), level_left_dark(game.objects(), !lighting.darkening_image().empty()),
            [skin](const std::string& key) { return skin != nullptr && skin->text_exist(key); }));
        session_controller->push_modal_screen_kept(card);
        play_sound_variant("data//sound//game//game_level_complete");
        if (GameApp* app = screen_system->app())
            app->stop_music();
        complete_handled = true;
    } else if (state == logic::Mission::failed) {
        // Failure is handled only with play input enabled, and only once. The carry flag and the
        // current mode's marks are cleared before the callback; game_mode & 1 picks index 0 or 1.
        if (!play_input_enabled || failed_handled)
            return;
        if (player) {
            player->set_carry_flag(false);
            player->marks[static_cast<std::size_t>(player->game_mode & 1)].clear();
        }
        if (on_mission_failed)
            on_mission_failed();
        failed_handled = true;
        end_level_in_players_file();
    }
}

void GameDesktop::Impl_::record_win()
{
    // The card waits for the last find's take effect, and for the game to go on when the player
    // paused first: a kill meanwhile must find the win in the players' file, not the level to
    // play again from nothing.
    if (win_recorded)
        return;
    win_recorded = true;
    if (core::CampaignPlayer* player = campaign_player()) {
        player->store_game_summary(game);
        // Only game mode 0 also sets the carry flag and the carry point, from the lives and the
        // reference.
        if (player->game_mode == 0) {
            player->set_carry_flag(true);
            player->set_carry_point(game.lives(), game.reference());
        }
    }
    if (on_level_won)
        on_level_won();
    end_level_in_players_file();
}

void GameDesktop::Impl_::end_level_in_players_file()
{
    const bool saved = save_players();
    // The level has ended: its saved game is over with it once the end is in the players' file.
    // Before that (a full disc) the saved game is all that holds the level's progress. A save of a
    // find still on its way would bring it back.
    background_saves.finish();
    if (const auto& id = level_info.level_id(); id && saved)
        session->delete_autosave(id->level());
}

bool GameDesktop::Impl_::save_players()
{
    bool saved = true;
    // Any std::exception from the profiles' save is logged and becomes false. note_save records
    // the outcome, and players_saved_for_level stays true once any save has succeeded.
    try {
        session->profiles().save();
    } catch (const std::exception& e) {
        ravel::log_error.entry() << "The profiles could not be saved: " << e.what() << '\n';
        saved = false;
    }
    note_save(SavedFile::players, saved);
    players_saved_for_level = players_saved_for_level || saved;
    return saved;
}

void GameDesktop::Impl_::save_players_before_first_save()
{
    // A kill after the level's first save would otherwise find a players' file without the id
    // that names the save's folder, or with the player still on the map: the next start would
    // begin the level anew and leave the save orphaned.
    if (!players_saved_for_level)
        save_players();
}

void GameDesktop::Impl_::on_level_complete_closed()
{
    // The top screen is popped before the caller's callback runs.
    screen_system->pop_screen();
    if (on_level_complete)
        on_level_complete();
}

void GameDesktop::Impl_::on_object_created(const boost::weak_ptr<logic::Obj>& obj)
{
    const boost::shared_ptr<logic::Obj> object = obj.lock();
    const auto material = boost::dynamic_pointer_cast<logic::MaterialObj>(object);
    // Only material objects get renderers. An expired pointer or a non-material object adds
    // nothing, and a factory answer of null skips the object.
    if (!material)
        return;
    if (auto renderer = object_renderer_factory()(*owner, material))
        renderers.push_back(renderer);
}

void GameDesktop::Impl_::recreate_renderer(const boost::weak_ptr<logic::Obj>& obj)
{
    const boost::shared_ptr<logic::Obj> object = obj.lock();
    if (!object)
        return;
    const auto* material = dynamic_cast<const logic::MaterialObj*>(object.get());
    bool found = false;
    // Every renderer showing the object is dropped. A new one is built only if at least one was
    // found, so an object that had no renderer still gets none.
    for (auto it = renderers.begin(); it != renderers.end();) {
        if (material && (*it)->object().lock().get() == material) {
            it = renderers.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    if (found)
        on_object_created(object);
}

void GameDesktop::Impl_::appear_fairy()
{
    // Creation may answer null. The sound and the fairy_clicked action still go out, with a null
    // fairy in the data.
    auto fairy = create_fairy_renderer(*owner);
    if (fairy)
        owner->add_renderer(fairy);
    ravel::wren::play_sound("data//sound//game//fairy_appear", false);
    auto data = boost::make_shared<GameActionData_Fairy>();
    data->fairy = fairy;
    owner->on_game_action(boost::make_shared<logic::GameAction>(logic::GameActionKind::fairy_clicked, data));
}

// The desktop.

GameDesktop::GameDesktop(ravel::wren::Control* parent, ScreenSystem* system,
                         std::shared_ptr<SessionControllerBase>& controller, const LevelInfo& info)
    : Control(parent, std::string()), impl_(std::make_unique<Impl_>(this, system, controller, info))
{}

GameDesktop::~GameDesktop()
{
    // The steps that still reach the desktop (the save asks for the player) run while it is whole.
    impl_->shut_down();
    impl_.reset();
}

logic::Game& GameDesktop::game() { return impl_->game; }
core::ObjImagesCache& GameDesktop::images_cache() { return impl_->images_cache; }
core::ObjsDataReader& GameDesktop::objs_data_reader() const { return impl_->session->objs_data_reader(); }

core::ImagePtr GameDesktop::presentation_image(const std::string& file_name)
{
    // The lock keeps concurrent presentation_image calls off the cache one at a time.
    const std::lock_guard<std::mutex> lock(impl_->pictures_lock);
    return impl_->images_cache.presentation_image(file_name);
}

void GameDesktop::add_renderer(const std::shared_ptr<BasicRenderer>& renderer)
{
    if (!renderer)
        return;
    impl_->renderers.push_back(renderer);
    // Ghost renderers are also kept weakly in ghosts, which feed live_ghosts for the cursor and
    // has_ghost.
    if (dynamic_cast<GhostRenderer*>(renderer.get()) != nullptr)
        impl_->ghosts.push_back(renderer);
}

std::vector<std::shared_ptr<GhostRenderer>> GameDesktop::Impl_::live_ghosts() const
{
    std::vector<std::shared_ptr<GhostRenderer>> live;
    // Each weak entry is locked; expired ghosts are skipped but stay in the list.
    for (const auto& weak : ghosts)
        if (auto ghost = std::dynamic_pointer_cast<GhostRenderer>(weak.lock()))
            live.push_back(std::move(ghost));
    return live;
}

void GameDesktop::add_ghost_renderer(const std::shared_ptr<BasicRenderer>& ghost)
{
    if (!ghost)
        return;
    // Added to ghosts without add_renderer's type check.
    impl_->renderers.push_back(ghost);
    impl_->ghosts.push_back(ghost);
}

bool GameDesktop::has_ghost() const
{
    for (const auto& ghost : impl_->ghosts) {
        if (!ghost.expired())
            return true;
    }
    return false;
}

void GameDesktop::show_tip(logic::MaterialObj* obj) { show_tip(std::vector<logic::MaterialObj*>{obj}); }

void GameDesktop::hold_level_complete() { ++impl_->level_complete_holds; }

// A release with no hold left is ignored, so the count never goes below zero.
void GameDesktop::release_level_complete()
{
    if (impl_->level_complete_holds > 0)
        --impl_->level_complete_holds;
}

void GameDesktop::prepare_game() { impl_->prepare_game(); }

void GameDesktop::calculate()
{
    // Disabled while a level loads, so no frame runs until the loading screen completes.
    if (is_enabled())
        impl_->calculate();
}

void GameDesktop::pause() { impl_->game.pause(); }
void GameDesktop::resume() { impl_->game.resume(); }
bool GameDesktop::is_paused() const { return impl_->game.is_paused(); }
void GameDesktop::stop_game() { impl_->stop_game(); }
void GameDesktop::save_game() { impl_->save_if_running(); }
bool GameDesktop::started() const { return impl_->started; }

bool GameDesktop::has_level() const { return impl_->level_info.has_level(); }
bool GameDesktop::shows_still_scene() const
{
    const Impl_& d = *impl_;
    // True only for a scene with no level and play_mode_none, planes that cannot scroll, objects
    // with no pending step and no light source, and plain ObjRenderers at rest.
    if (d.level_info.has_level() || d.game.play_mode() != logic::play_mode_none)
        return false;
    const logic::PlaneList& planes = d.game.planes();
    // A non-zero answer for a step of one either way means the planes can still move.
    if (planes.clamp_scroll(-1.0f) != 0.0f || planes.clamp_scroll(1.0f) != 0.0f)
        return false;
    for (const auto& obj : d.game.objects()) {
        // A dynamic object shows another picture only when its state moves on, which a click or
        // an unlock asks for at the step before.
        const auto* dynamic = dynamic_cast<const logic::DynamicObj*>(obj.get());
        if (dynamic != nullptr && (dynamic->advance_pending || dynamic->unlock_pending))
            return false;
        const logic::MaterialObj* shown = dynamic;
        if (shown == nullptr)
            shown = dynamic_cast<const logic::StaticObj*>(obj.get());
        // Any object that is neither dynamic nor static makes the scene count as live.
        if (shown == nullptr)
            return false;
        const auto presentation = d.game.objs_data().presentation(shown->presentation_name());
        if (presentation && presentation->light_source)
            return false;
    }
    for (const auto& renderer : d.renderers) {
        // Only the plain object renderer: the others have effects of their own.
        if (renderer == nullptr || typeid(*renderer) != typeid(ObjRenderer))
            return false;
        const auto& shown = static_cast<const ObjRenderer&>(*renderer);
        if (shown.moving && shown.position != shown.target)
            return false;
    }
    return true;
}

const boost::shared_ptr<core::LevelID>& GameDesktop::level_id() const { return impl_->level_info.level_id(); }
const LevelInfo& GameDesktop::level_info() const { return impl_->level_info; }
void GameDesktop::set_level_info(const LevelInfo& info) { impl_->level_info = info; }

void GameDesktop::set_on_menu(std::function<void()> callback)
{
    // Kept here and also handed to the interface's menu button.
    impl_->on_menu = callback;
    impl_->interface.set_on_menu(std::move(callback));
}

void GameDesktop::set_on_break(std::function<void()> callback) { impl_->on_break = std::move(callback); }
void GameDesktop::set_on_mission_failed(std::function<void()> callback)
{
    impl_->on_mission_failed = std::move(callback);
}
void GameDesktop::set_on_level_complete(std::function<void()> callback)
{
    impl_->on_level_complete = std::move(callback);
}
void GameDesktop::set_on_level_won(std::function<void()> callback) { impl_->on_level_won = std::move(callback); }

void GameDesktop::set_on_campaign(std::function<void()> callback)
{
    impl_->on_campaign = std::move(callback);
    // The button saves the running game first. It reads impl_->on_campaign at click time, so a
    // later set_on_campaign takes effect.
    impl_->interface.set_on_campaign([this] {
        save_game();
        if (impl_->on_campaign)
            impl_->on_campaign();
    });
}

void GameDesktop::restore_cursor()
{
    if (!impl_->cursor_overridden)
        return;
    // The same restore that update_cursor does once no override is wanted.
    impl_->screen_system->cursors().set_cursor(cursor_kind_for_drag_state(impl_->saved_cursor_state));
    impl_->cursor_overridden = false;
}

RendererList& GameDesktop::renderers() { return impl_->renderers; }

std::shared_ptr<BasicRenderer> GameDesktop::renderer_of(const logic::MaterialObj* obj) const
{
    for (const auto& renderer : impl_->renderers) {
        if (renderer->object().lock().get() == obj)
            return renderer;
    }
    return {};
}

std::shared_ptr<BasicRenderer> GameDesktop::find_renderer(const BasicRenderer* renderer) const
{
    for (const auto& r : impl_->renderers) {
        if (r.get() == renderer)
            return r;
    }
    return {};
}

boost::shared_ptr<logic::Shape> GameDesktop::obj_shape_function(logic::MaterialObj* obj)
{
    for (const auto& renderer : impl_->renderers) {
        // The search is linear. A null obj, or one without a renderer, ends in the exception
        // below.
        if (obj && renderer->object().lock().get() == obj)
            return renderer->shape();
    }
    ravel::throw_exception("Can not find Renderer for MaterialObj");
}

void GameDesktop::show_tip(const std::vector<logic::MaterialObj*>& objects)
{
    for (logic::MaterialObj* obj : objects) {
        for (const auto& renderer : impl_->renderers) {
            if (renderer->object().lock().get() == obj)
                renderer->start_tips_lights();
        }
    }
    // The sound plays once per call, not once per object.
    if (!objects.empty())
        ravel::wren::play_sound("data//sound//game//tip", false);
    const float width = static_cast<float>(screen_width.value());
    // Finds the object furthest off screen to the left (right edge below 0) and furthest to the
    // right (left edge beyond the screen width). A later object replaces an earlier one only when
    // it lies further out.
    float left_x0 = 0.0f, left_x1 = 0.0f, right_x0 = width, right_x1 = width;
    for (logic::MaterialObj* obj : objects) {
        const boost::shared_ptr<logic::Shape> shape = obj ? obj->shape : boost::shared_ptr<logic::Shape>();
        if (!shape)
            continue;
        const logic::RectF r = shape->rect();
        if (r.right < left_x1) {
            left_x0 = r.left;
            left_x1 = r.right;
        } else if (r.left > right_x0) {
            right_x0 = r.left;
            right_x1 = r.right;
        }
    }
    // a and b are how far each side's object lies off screen, and the larger one sets the target.
    // With width 800 and one object at 900..1000, a is 0 and b is 100, so the target is 1000-800 =
    // 200. Equal distances plan no scroll.
    const float a = -left_x1;
    const float b = right_x0 - width;
    if (a > b) {
        impl_->auto_scroll_left = left_x0;
        impl_->auto_scroll = true;
    } else if (b > a) {
        impl_->auto_scroll_left = right_x1 - width;
        impl_->auto_scroll = true;
    }
}

bool GameDesktop::auto_scrolling() const { return impl_->auto_scroll; }
float GameDesktop::auto_scroll_left() const { return impl_->auto_scroll_left; }

void GameDesktop::on_game_action(const boost::shared_ptr<logic::GameAction>& action)
{
    if (!action)
        return;
    // The action goes to the session's listeners first, then to the view's own handler.
    impl_->session->game_actions().dispatch(*action);
    handle_view_action(*this, *action);
}

ScreenSystem* GameDesktop::screen_system() const { return impl_->screen_system; }
SessionControllerBase& GameDesktop::session_controller() const { return *impl_->session_controller; }
core::Session& GameDesktop::session() const { return *impl_->session; }
Interface& GameDesktop::interface() { return impl_->interface; }
Lighting& GameDesktop::lighting() { return impl_->lighting; }
float GameDesktop::clock() const { return impl_->game.play_time(); }

ravel::math::Point2i GameDesktop::mouse_position() const { return impl_->screen_system->mouse_position(); }

ravel::math::Vector2f GameDesktop::mouse_point() const
{
    const ravel::math::Point2i p = mouse_position();
    return ravel::math::Vector2f(static_cast<float>(p.x), static_cast<float>(p.y));
}

ravel::math::Rect exclude_band(ravel::math::Rect rect, const ravel::math::Rect& band)
{
    // A band is cut only where rect lies within the band's span on the other axis. With rect
    // 0,0,800,600 and band 0,0,800,100, the top moves to 100, giving 0,100,800,600.
    if (rect.left >= band.left && rect.right <= band.right) {
        if (rect.top >= band.top && rect.top < band.bottom)
            rect.top = band.bottom;
        if (rect.bottom > band.top && rect.bottom <= band.bottom)
            rect.bottom = band.top;
    }
    if (rect.top >= band.top && rect.bottom <= band.bottom) {
        if (rect.left >= band.left && rect.left < band.right)
            rect.left = band.right;
        if (rect.right > band.left && rect.right <= band.right)
            rect.right = band.left;
    }
    return rect;
}

ravel::math::Rect GameDesktop::scroll_area() const
{
    const Point p = position();
    const Size d = dimensions();
    const ravel::math::Rect area{p.x, p.y, p.x + d.width, p.y + d.height};
    const ravel::math::Rect panel = impl_->interface.panel_rect();
    // The band is the panel's size placed at the origin, not at panel_rect's own position.
    return exclude_band(area, ravel::math::Rect{0, 0, panel.right - panel.left, panel.bottom - panel.top});
}

// Stored as play time, so update_cursor's window also stands still during a pause.
void GameDesktop::remember_ghost_kick() { impl_->last_ghost_kick = impl_->game.play_time(); }
bool GameDesktop::is_play_input_enabled() const { return impl_->play_input_enabled; }
void GameDesktop::set_play_input_enabled(bool enabled) { impl_->play_input_enabled = enabled; }
bool GameDesktop::has_separate_window_object() const { return !impl_->game.dyn_obj_in_separate_window().expired(); }
bool GameDesktop::scroll_left_key() const { return impl_->scroll_left_key; }
bool GameDesktop::scroll_right_key() const { return impl_->scroll_right_key; }

} // namespace ravel::gloam::gui
