/*
 * Runs one level of the game: builds it from a creator or a saved stream, updates its objects each
 * frame, resolves the player's clicks and saves and restores all its state. The view is reached
 * only through function seams taken from the creator, each replaced by a do-nothing fallback when
 * the creator leaves it empty, so the logic also runs with no view. create must run before update
 * and on_click have any effect, since only it sets m_running. Objects taken during play collect in
 * m_taken and are removed by purge_taken after each update walk, before a tip is given and before
 * a save. The weak pointer to the object in the separate window decides which objects a click may
 * reach.
 */
#include "logic/game.h"

#include "logic/level_creation.h"

#include <boost/make_shared.hpp>

#include "base/io_refs.h"
#include "base/log.h"
#include "base/profile.h"
#include "logic/action_step.h"
#include "logic/config.h"
#include "logic/game_seed.h"

namespace ravel::gloam::logic {

namespace {

// The smallest stored object reference, passed to read_count when the object count is read.
constexpr std::size_t kMinGameSharedRefBytes = 8;

// Read at construction and again by reset_state, with 3 passed to config::get_int as the default.
int configured_lives() { return config::get_int("game/@num_lifes", 3); }

// A soft expectation: logged on the error channel, execution goes on.
void expect(bool condition, const char* text)
{
    if (!condition)
        ravel::log_error.entry() << "EXPECT: " << text << '\n';
}

// The seams of a game that has no view: before its creator is taken, after it was stopped, and in
// place of a function the creator leaves empty. Nothing hears of it, the pointer is over no level,
// objects have no shape and no description is read.
void game_unheard_obj(const boost::weak_ptr<Obj>&) {}
void game_unheard_action(const boost::shared_ptr<GameAction>&) {}
Vector2f game_pointer_nowhere() { return Vector2f(-1.0e6f, -1.0e6f); }
boost::shared_ptr<Shape> game_no_shape(MaterialObj*) { return {}; }
std::string game_no_presentation(const std::string&, const std::string&, const std::string&) { return {}; }
std::string game_no_description(const std::string&, const std::string&) { return {}; }

template <class Function, class Fallback>
Function game_seam_or(Function given, Fallback fallback)
{
    // Example: an empty creator function gives the fallback; a set one is kept as it is.
    return given ? given : Function(fallback);
}

} // namespace

// Every seam starts at its fallback, so a game that was never created calls no empty function.
Game::Game()
    : m_lives(configured_lives()), m_on_object_added(game_unheard_obj), m_object_refresh(game_unheard_obj),
      m_on_object_removed(game_unheard_obj), m_action_function(game_unheard_action),
      m_mouse_position(game_pointer_nowhere), m_obj_shape_function(game_no_shape),
      m_reread_dyn_presentation(game_no_presentation), m_read_dynamic_obj(game_no_description),
      m_read_static_obj(game_no_description), m_carried(this), m_pairs_search(this), m_differences_search(this),
      m_random(next_game_seed())
{}

Game::~Game() = default;

float Game::objs_box_search_size() { return config::get_float("game/@objs_box_search_size", 5.0f); }

void Game::create(GameCreator& creator, ravel::io::IStream* saved)
{
    const DescriptionCacheScope scope; // one parse of the level description for the whole build
    m_on_object_added = game_seam_or(creator.object_added_function(), game_unheard_obj);
    m_object_refresh = game_seam_or(creator.object_refresh_function(), game_unheard_obj);
    m_on_object_removed = game_seam_or(creator.object_removed_function(), game_unheard_obj);
    m_action_function = game_seam_or(creator.game_action_function(), game_unheard_action);
    m_mouse_position = game_seam_or(creator.mouse_position_function(), game_pointer_nowhere);
    m_obj_shape_function = game_seam_or(creator.obj_shape_function(), game_no_shape);
    m_read_dynamic_obj = game_seam_or(creator.read_dynamic_obj_function(), game_no_description);
    m_reread_dyn_presentation = game_seam_or(creator.reread_dyn_presentation_function(), game_no_presentation);
    m_read_static_obj = game_seam_or(creator.read_static_obj_function(), game_no_description);
    m_objs_data = creator.objs_data_manager();
    m_level_file_name = creator.level_file_name();
    // The marking is loaded whether or not a save is given, since the play mode comes from it.
    m_level_marking.load(*this, m_level_file_name, true);
    m_play_mode = m_level_marking.play_params().play_mode();
    if (saved) {
        // A saved game restores objects, mission and tasks from the stream; the creator's mission,
        // player state and object building are then not used.
        load(*saved);
    } else {
        set_mission(creator.create_mission());
        const PlayerState state = creator.player_state();
        m_carried.entries() = state.carried;
        m_fouls_left = state.fouls;
        // Objects are built after the mission and the carried items are in place.
        create_level_objs();
        m_tip = 1.0f;
    }
    // Only from here on do update and on_click act.
    m_running = true;
}

void Game::create_level_objs() { ravel::gloam::logic::create_level_objs(*this, m_objects, m_level_marking); }

void Game::reset_state()
{
    // Level objects and the marking are kept; only the added, removed and action seams return to
    // their fallbacks, while the refresh, position, shape and description seams stay as the
    // creator set them.
    m_reference = 0;
    m_reserved_float = std::numeric_limits<float>::infinity();
    m_lives = configured_lives();
    m_play_time = 0.0f;
    m_mission.reset();
    m_on_object_added = game_unheard_obj;
    m_on_object_removed = game_unheard_obj;
    m_action_function = game_unheard_action;
    m_running = false;
    m_life_lost = false;
    m_error.reset();
    m_cursor_kind = 0;
    m_tip = 1.0f;
}

void Game::set_mode(int mode)
{
    // Setting the current mode again does nothing; a new mode rebuilds all level objects.
    if (mode == m_mode)
        return;
    m_mode = mode;
    create_level_objs();
}

void Game::set_mission(const boost::shared_ptr<Mission>& mission)
{
    m_mission = mission;
    // The mission gets a pointer back to this game; load sets it again after reading.
    if (m_mission)
        m_mission->owner = this;
}

void Game::set_tasks_list(const boost::shared_ptr<TasksList>& list)
{
    m_tasks_list = list;
    // The tasks list draws from the game's own generator, seeded at construction.
    if (m_tasks_list)
        m_tasks_list->set_random(&m_random);
}

void Game::update(float dt)
{
    ravel::ProfileScope scope("Game::update()");
    // Nothing advances while stopped or paused, play time included.
    if (!m_running || m_pause_count > 0)
        return;
    m_play_time += dt;
    // The cursor kind is reset each frame and set again by any object update that asks for one,
    // the last caller winning.
    m_cursor_kind = 0;
    // With no tasks shown and a necessary action present, its object is made active on every
    // frame; set_active raises the pending action only on the change.
    if (m_tasks_list && m_tasks_list->shown_tasks().empty() && m_tasks_list->necessary_action().present()) {
        if (const auto obj = find_dynamic_obj(m_tasks_list->necessary_action().dyn_obj_id).lock())
            obj->set_active(true);
    }
    // Objects added during the walk (an animation's new object) are updated in the same walk.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // The pointer copy keeps the object alive through its update even if the list grows and
        // reallocates.
        const boost::shared_ptr<Obj> obj = m_objects[i];
        if (obj)
            obj->update(dt);
    }
    if (m_mission)
        m_mission->check();
    // Taken objects go only after the walk, so its indices stay valid; the hit index is then
    // updated from the remaining objects.
    purge_taken();
    m_hit_index.update(m_objects);
    m_error.decay(dt);
}

std::vector<MaterialObj*> Game::use_tip()
{
    // A tip is usable only when fully restored to 1; any lower value gives no hints.
    if (m_tip != 1.0f)
        return {};
    // Taken objects are removed first so that no hint points at one.
    purge_taken();
    if (!m_tasks_list)
        return {};
    std::vector<MaterialObj*> hints = m_tasks_list->hint_objects(m_objects);
    // With every task found the level may still ask for its action: the hint shows its next step.
    if (hints.empty())
        if (MaterialObj* step = next_action_step(*this))
            hints.push_back(step);
    if (hints.empty())
        return {};
    // The tip is spent only when there is something to show.
    m_tip = 0.0f;
    raise_action(GameActionKind::tip_used);
    return hints;
}

void Game::restore_tip(float share)
{
    // Example: from 0.0, shares of 0.6 and 0.6 give 1.0, not 1.2.
    m_tip += share;
    if (m_tip > 1.0f)
        m_tip = 1.0f;
}

void Game::add_object(const boost::shared_ptr<Obj>& obj)
{
    if (!obj)
        return;
    // The view hears of the object before attach gives the object this game.
    m_objects.push_back(obj);
    m_on_object_added(boost::weak_ptr<Obj>(obj));
    obj->attach(this);
}

boost::shared_ptr<Obj> Game::find_obj(const Obj* obj) const
{
    for (const auto& o : m_objects) {
        if (o.get() == obj)
            return o;
    }
    return {};
}

boost::weak_ptr<DynamicObj> Game::find_dynamic_obj(const std::string& id) const
{
    for (const auto& o : m_objects) {
        // The first object with that id in list order; an empty weak pointer if there is none.
        if (const auto d = boost::dynamic_pointer_cast<DynamicObj>(o); d && d->id == id)
            return d;
    }
    return {};
}

boost::weak_ptr<DynamicObj> Game::dynamic_obj_at(int n) const
{
    if (n < 0)
        return {};
    for (const auto& o : m_objects) {
        if (const auto d = boost::dynamic_pointer_cast<DynamicObj>(o)) {
            // n counts dynamic objects only: an n of 1 gives the second dynamic object in the
            // list, skipping objects of other kinds.
            if (n-- == 0)
                return d;
        }
    }
    return {};
}

void Game::take_object(MaterialObj* obj)
{
    const auto data = obj ? obj->obj_data() : boost::shared_ptr<ObjData>();
    // The action is raised even for a null object, with no item; only a real object is queued for
    // removal.
    raise_action(GameActionKind::object_taken, boost::make_shared<GameActionTakeObj>(obj, data && data->item));
    if (obj)
        m_taken.insert(obj);
}

void Game::purge_taken()
{
    if (m_taken.empty())
        return;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        // Taken objects are detached and announced as removed in list order; erase returns the
        // next element, so the loop skips none.
        if (m_taken.count(it->get())) {
            const boost::shared_ptr<Obj> obj = *it;
            obj->detach();
            m_on_object_removed(boost::weak_ptr<Obj>(obj));
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
    m_taken.clear();
}

void Game::foul()
{
    // The counter stops at zero and raises no foul action there.
    if (m_fouls_left == 0)
        return;
    --m_fouls_left;
    raise_action(GameActionKind::foul);
}

bool Game::is_selected_material(const MaterialObj* obj) const
{
    const auto shown = m_dyn_obj_in_separate_window.lock();
    // With no separate window open every object is selectable; while one is open, only the shown
    // object and objects it owns are.
    if (!shown)
        return true;
    if (obj == shown.get())
        return true;
    return obj && obj->owner.lock() == shown;
}

void Game::set_separate_window(const boost::weak_ptr<DynamicObj>& obj)
{
    // The separate window is not expected in difference search, so a call there is logged.
    expect(play_mode() != search_differences, "level_marking().play_params().play_mode() != search_differences");
    if (const auto shown = m_dyn_obj_in_separate_window.lock()) {
        // Advancing the shown object leaves its separate-window state, which through
        // clear_separate_window empties the pointer before the new one is stored.
        shown->next_state();
        expect(m_dyn_obj_in_separate_window.expired(), "m_dyn_obj_in_separate_window.expired()");
    }
    m_dyn_obj_in_separate_window = obj;
}

void Game::clear_separate_window(const DynamicObj* obj)
{
    // Only the shown object clears the window; any other caller is logged and changes nothing.
    const bool same = m_dyn_obj_in_separate_window.lock().get() == obj;
    expect(same, "m_dyn_obj_in_separate_window.lock().get() == obj");
    if (same)
        m_dyn_obj_in_separate_window.reset();
}

// ---------------------------------------------------------------------------------------------
// Clicks

void Game::on_click()
{
    // A click that reaches a game not running finds no level: one held while the level's screen
    // was pushed comes before the level is made, one after a stop comes after it. The player
    // never saw what it would hit, so it is neither a find nor a miss.
    if (!m_running)
        return;
    // The play mode picks the resolver; a click that none of them handles counts as a bad click.
    const Vector2f p = m_mouse_position();
    bool handled = false;
    switch (play_mode()) {
    case search_differences: handled = m_differences_search.click(p); break;
    case search_pairs: handled = m_pairs_search.click(p); break;
    default: handled = resolve_ordinary_click(p); break;
    }
    if (handled)
        return;
    // A foul is counted only if proceed is still set after the action has been raised and
    // m_error.add_bad_click() returns true.
    const auto data = boost::make_shared<GameActionData_BadClick>();
    raise_action(GameActionKind::bad_click, data);
    if (data->proceed && m_error.add_bad_click())
        foul();
}

bool Game::resolve_ordinary_click(const Vector2f& p)
{
    // The objects under the point come from the hit index; none means the click is unhandled.
    const HitList r = m_hit_index.find_in_box(*this, p);
    if (r.empty())
        return false;
    bool handled = false;
    const auto first = r.front().lock();
    // Whether the first hit was selectable is fixed before the loop, since advancing the separate
    // window inside the loop can change the selection.
    const bool first_passed = first && is_selected_material(first.get());
    for (const auto& weak : r) {
        const auto obj = weak.lock();
        if (!obj)
            continue;
        if (is_selected_material(obj.get())) {
            bool picked = false;
            // The item is carried before the task check, so a task object that is also an item is
            // both carried and found.
            if (const auto data = obj->obj_data(); data && data->item) {
                m_carried.add(data->name);
                picked = true;
            }
            // The first selectable hit that is a task object or an item ends the click, and the
            // first object's own click is then skipped.
            if (m_tasks_list && m_tasks_list->is_task_object(obj.get())) {
                m_tasks_list->set_found(obj.get());
                take_object(obj.get());
                return true;
            }
            if (picked) {
                take_object(obj.get());
                return true;
            }
        } else if (const auto shown = m_dyn_obj_in_separate_window.lock()) {
            shown->next_state();
            handled = true;
        }
    }
    // The first object's own click has the last word, also after a separate window was
    // closed on the way.
    if (first_passed && is_selected_material(first.get()))
        handled = first->click();
    return handled;
}

// ---------------------------------------------------------------------------------------------
// Save and restore

void Game::save(ravel::io::OStream& out)
{
    // Taken objects are dropped first so that the saved list holds none.
    purge_taken();
    // Version 0 of the game record; load reads the same fields in the same order, so a change to
    // one must be made to the other.
    out.write_u8(0);
    out.write_bool(m_running);
    out.write_float(m_play_time);
    out.write_float(m_reserved_float);
    out.write_bool(m_life_lost);
    out.write_i32(m_lives);
    out.write_i32(m_reference);
    ravel::io::write_shared_ptr(out, m_mission);
    if (out.write_count(m_objects.size())) {
        for (const auto& obj : m_objects) {
            ravel::io::write_shared_ptr(out, obj);
            if (out.failed())
                break;
        }
    }
    m_hit_index.write(out);
    m_windows.write(out);
    m_planes.write(out);
    out.write_i32(m_mode);
    m_carried.write(out);
    out.write_i32(m_fouls_left);
    ravel::io::write_shared_ptr(out, m_tasks_list);
    m_pairs_search.write(out);
    m_error.write(out);
    out.write_i32(m_cursor_kind);
    ravel::io::write_weak_ptr(out, m_dyn_obj_in_separate_window);
    out.write_float(m_tip);
}

void Game::load(ravel::io::IStream& in)
{
    m_pause_count = 0;
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_bool(m_running);
    in.read_float(m_play_time);
    in.read_float(m_reserved_float);
    in.read_bool(m_life_lost);
    std::int32_t value = 0;
    // Integer fields are assigned only when their read succeeds, so a failed read keeps the
    // current value.
    if (in.read_i32(value))
        m_lives = value;
    if (in.read_i32(value))
        m_reference = value;
    ravel::io::read_shared_ptr(in, m_mission);
    // Objects are replaced, not merged; null references in the stream are skipped.
    m_objects.clear();
    m_taken.clear();
    std::uint32_t count = 0;
    if (in.read_count(count, kMinGameSharedRefBytes)) {
        m_objects.reserve(count);
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            boost::shared_ptr<Obj> obj;
            ravel::io::read_shared_ptr(in, obj);
            if (!in.good())
                break;
            if (obj)
                m_objects.push_back(obj);
        }
    }
    m_hit_index.read(in);
    m_windows.read(in);
    m_planes.read(in);
    if (in.read_i32(value))
        m_mode = value;
    m_carried.read(in);
    if (in.read_i32(value))
        m_fouls_left = value;
    boost::shared_ptr<TasksList> tasks;
    ravel::io::read_shared_ptr(in, tasks);
    // Set through set_tasks_list, so the restored list uses the game's random generator.
    set_tasks_list(tasks);
    m_pairs_search.read(in);
    m_error.read(in);
    if (in.read_i32(value))
        m_cursor_kind = value;
    ravel::io::read_weak_ptr(in, m_dyn_obj_in_separate_window);
    in.read_float(m_tip);

    // The index read above is emptied; the next Game::update fills it again from the objects.
    m_hit_index.clear();
    if (m_mission)
        m_mission->owner = this;
    // Restored objects are announced to the view and attached, as add_object does for new ones,
    // and then told they were restored.
    notify_objects_restored();
    // A life lost at save time is announced again, before level_objects_created.
    if (m_life_lost)
        raise_action(GameActionKind::life_lost);
    raise_action(GameActionKind::level_objects_created, boost::make_shared<GameActionData>());
}

void Game::notify_objects_restored()
{
    // The size is read on each pass, so objects added during the walk are visited too.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        const boost::shared_ptr<Obj> obj = m_objects[i];
        m_on_object_added(boost::weak_ptr<Obj>(obj));
        obj->attach(this);
        obj->on_restored();
    }
}

} // namespace ravel::gloam::logic
