// Dynamic objects: level objects with states, locks and the separate window.
#include <boost/make_shared.hpp>

#include "base/factory.h"
#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

ravel::Factory<DynamicObj, 3> dynamic_obj_factory("class ravel::gloam::logic::DynamicObj");

// Version, an empty presentation, the smallest drawing parameters and the flag.
constexpr std::size_t kMinStateBytes = 1 + 4 + 100 + 1;

} // namespace

const DynamicObjState* DynamicObj::current_state() const
{
    // Null for a negative index or one at or past the end of the states, so an object with no
    // states always gives null.
    if (state < 0 || static_cast<std::size_t>(state) >= states.size())
        return nullptr;
    return &states[static_cast<std::size_t>(state)];
}

std::string DynamicObj::presentation_name() const
{
    const DynamicObjState* s = current_state();
    // An out-of-range state gives an empty name.
    return s ? s->presentation : std::string();
}

std::vector<ObjDrawingParams> DynamicObj::drawing_params_list() const
{
    std::vector<ObjDrawingParams> list;
    // One entry per state, in state order, so entry n matches state n as
    // Place::drawing_params_for_state expects.
    list.reserve(states.size());
    for (const DynamicObjState& s : states)
        list.push_back(s.params);
    return list;
}

void DynamicObj::set_mini_game(const std::string& type, const std::string& mini_id)
{
    // Both values are needed; if either is empty nothing changes, the lock included.
    if (type.empty() || mini_id.empty())
        return;
    locked = true;
    mini_game_type = type;
    mini_game_id = mini_id;
}

boost::weak_ptr<DynamicObj> DynamicObj::self() const
{
    // Without a game the owning shared pointer cannot be found, so an empty weak pointer comes
    // back.
    if (!game)
        return {};
    return boost::dynamic_pointer_cast<DynamicObj>(game->find_obj(this));
}

void DynamicObj::on_added()
{
    MaterialObj::on_added();
    // The live parameters start from the saved state's entry; an index outside the states leaves
    // them as they are.
    if (const DynamicObjState* s = current_state())
        params = s->params;
}

void DynamicObj::next_state()
{
    if (states.empty())
        return;
    // Leaving a state shown in the separate window first closes that window and resets the shape,
    // before the index moves on.
    if (const DynamicObjState* s = current_state(); s && s->separate_window) {
        if (game)
            game->clear_separate_window(this);
        if (shape)
            shape->reset();
    }
    // Wraps to 0 after the last state and from any negative index: with 3 states, 1 goes to 2, 2
    // goes to 0 and -1 goes to 0.
    state = state + 1 >= static_cast<std::int32_t>(states.size()) || state < 0 ? 0 : state + 1;
    params = states[static_cast<std::size_t>(state)].params;
    if (!game)
        return;
    if (const auto& tasks = game->tasks_list())
        tasks->on_dyn_obj_state_changed(this);
    const boost::weak_ptr<DynamicObj> me = self();
    // Entering a separate-window state opens the window; Game::set_separate_window first advances
    // any other object already shown there.
    if (states[static_cast<std::size_t>(state)].separate_window)
        game->set_separate_window(me);
    game->raise_action(GameActionKind::dynamic_object_state_changed, boost::make_shared<GameActionData_DynObj>(me));
}

bool DynamicObj::named_by_necessary_action() const
{
    // Without a game, a tasks list or an id, no necessary action can name this object.
    if (!game || !game->tasks_list() || id.empty())
        return false;
    return game->tasks_list()->necessary_action().dyn_obj_id == id;
}

// Opens when locked, when there is another state to advance to, or when the necessary action names
// this object.
bool DynamicObj::can_open() const { return locked || states.size() >= 2 || named_by_necessary_action(); }

void DynamicObj::set_active(bool value)
{
    // Only a real change reaches the code below; only a change to active raises the pending
    // action.
    if (value == active)
        return;
    active = value;
    if (active && game)
        game->raise_action(GameActionKind::necessary_action_pending,
                           boost::make_shared<GameActionData_DynObj>(game->find_dynamic_obj(id)));
}

void DynamicObj::set_state_level(int state_index, std::int32_t level)
{
    // Ignored for an index outside the states; the live level follows only when the index is the
    // current state.
    if (state_index < 0 || static_cast<std::size_t>(state_index) >= states.size())
        return;
    states[static_cast<std::size_t>(state_index)].params.level = level;
    if (state_index == state)
        params.level = level;
}

void DynamicObj::on_unlock_done()
{
    // The state does not move here: advance_pending makes the next update call next_state.
    active = true;
    advance_pending = true;
    unlock_pending = false;
}

void DynamicObj::raise_unlock()
{
    if (!game)
        return;
    // The view may call the completion long after the objects were rebuilt: it holds the
    // object weakly and does nothing once the object is gone.
    const boost::weak_ptr<DynamicObj> me = self();
    // The completion holds only a weak pointer, so a late call on a removed object does nothing.
    const boost::function<void()> done = [me] {
        if (const auto obj = me.lock())
            obj->on_unlock_done();
    };
    const auto data = boost::make_shared<GameActionDynObjUnlock>(this, done);
    game->raise_action(GameActionKind::dynamic_object_unlock, data);
    // If no handler set the flag, the unlock stays pending; load turns a pending unlock into an
    // advance, as on_unlock_done does.
    if (!data->flag)
        unlock_pending = true;
}

void DynamicObj::on_mini_game_done(bool won)
{
    // A lost mini game leaves the object locked and active, so it can be clicked again.
    if (!won)
        return;
    locked = false;
    active = false;
    raise_unlock();
}

bool DynamicObj::click()
{
    // The base click always runs first, and its result is returned whenever this object does not
    // act on the click.
    const bool r = MaterialObj::click();
    if (!game || !active)
        return r;
    if (!locked) {
        const DynamicObjState* s = current_state();
        // A current state shown in the separate window is not advanced by a click on the object.
        if (s && s->separate_window)
            return r;
        // With one state there is nothing to advance to: a click on scenery (every placed object
        // of a level is a one-state dynamic object, the scene picture too) is not used and counts
        // as a bad click, unless it does the level's necessary action.
        if (!can_open())
            return r;
        next_state();
        return true;
    }
    // A locked object with a mini game starts it; the lock is lifted only when done reports a win.
    if (!mini_game_type.empty() && !mini_game_id.empty()) {
        const boost::weak_ptr<DynamicObj> me = self();
        const boost::function<void(bool)> done = [me](bool won) {
            if (const auto obj = me.lock())
                obj->on_mini_game_done(won);
        };
        game->raise_action(GameActionKind::run_mini_game,
                           boost::make_shared<GameActionRunMiniGame>(mini_game_type, mini_game_id, done));
        return true;
    }
    // Otherwise the lock needs one carried item named key_name; without one the base result
    // stands.
    if (!game->carried().remove_one(key_name))
        return r;
    locked = false;
    active = false;
    raise_unlock();
    return true;
}

void DynamicObj::update(float dt)
{
    MaterialObj::update(dt);
    // A pending advance runs before the active check, so it happens even after set_active(false).
    if (advance_pending) {
        advance_pending = false;
        next_state();
    }
    if (!game || !active)
        return;
    const DynamicObjState* s = current_state();
    if (!s || s->separate_window || !game->is_selected_material(this) || !is_under_mouse())
        return;
    if (locked) {
        // Over a locked object the cursor kind is 4, whatever the next state is.
        game->set_cursor_kind(4);
        return;
    }
    // Scenery that a click does not change (one state, not the necessary action's object) does not
    // offer itself to be opened: the pointer over it stays the plain one.
    if (!can_open())
        return;
    // The cursor shows where the next click leads: kind 5 if the next state uses the separate
    // window, else 3. With 2 states and state 1, next is 0.
    const std::size_t next = (static_cast<std::size_t>(state) + 1) % states.size();
    game->set_cursor_kind(states[next].separate_window ? 5 : 3);
}

void DynamicObj::save(ravel::io::OStream& out) const
{
    MaterialObj::save(out);
    // The object's own part carries version 1; each state record is written with a version byte of
    // 0 ahead of it.
    out.write_u8(1);
    out.write_string(id);
    if (out.write_count(states.size())) {
        for (const DynamicObjState& s : states) {
            out.write_u8(0);
            out.write_string(s.presentation);
            s.params.write(out);
            out.write_bool(s.separate_window);
            if (out.failed())
                break;
        }
    }
    out.write_i32(state);
    out.write_bool(locked);
    out.write_string(key_name);
    out.write_string(mini_game_type);
    out.write_string(mini_game_id);
    out.write_bool(advance_pending);
    out.write_bool(active);
    out.write_bool(reserved);
    out.write_bool(unlock_pending);
}

void DynamicObj::load(ravel::io::IStream& in)
{
    MaterialObj::load(in);
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_string(id);
    states.clear();
    std::uint32_t count = 0;
    if (in.read_count(count, kMinStateBytes)) {
        states.reserve(count);
        // States are read until the count is reached or a read fails; a state cut short is not
        // kept.
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            DynamicObjState s;
            std::uint8_t state_version = 0;
            in.read_u8(state_version);
            in.read_string(s.presentation);
            s.params.read(in);
            in.read_bool(s.separate_window);
            if (!in.good())
                break;
            states.push_back(std::move(s));
        }
    }
    in.read_i32(state);
    in.read_bool(locked);
    in.read_string(key_name);
    in.read_string(mini_game_type);
    in.read_string(mini_game_id);
    in.read_bool(advance_pending);
    in.read_bool(active);
    in.read_bool(reserved);
    in.read_bool(unlock_pending);
    if (!in.good())
        return;
    // An object with no states must have state 0; otherwise the index must point at a state, or
    // the load fails with a message.
    const bool state_ok = states.empty() ? state == 0 : (state >= 0 && static_cast<std::size_t>(state) < states.size());
    if (!state_ok) {
        in.fail_with_message("DynamicObj: the state index lies outside the states");
        return;
    }
    // A pending unlock is finished here the same way on_unlock_done finishes it, so the next
    // update advances the state.
    if (unlock_pending) {
        active = true;
        advance_pending = true;
        unlock_pending = false;
    }
}

} // namespace ravel::gloam::logic

namespace ravel::gloam::logic {

// Delegates to the bound-place constructor: the place takes the object's id and one copy of p per
// state.
Place::Place(const DynamicObj& obj, const ObjDrawingParams& p) : Place(obj.id, obj.states.size(), p) {}

} // namespace ravel::gloam::logic
