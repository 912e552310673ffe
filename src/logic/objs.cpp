// Level objects and the static, animated and compound kinds.
#include "logic/objs.h"

#include <boost/make_shared.hpp>

#include "base/factory.h"
#include "base/io_refs.h"
#include "logic/game.h"

namespace ravel::gloam::logic {

namespace {

// Each of the three concrete kinds is registered with the factory under its full class name, and
// these objects are built during static initialisation.
ravel::Factory<StaticObj, 3> static_obj_factory("class ravel::gloam::logic::StaticObj");
ravel::Factory<AnimatedObj, 3> animated_obj_factory("class ravel::gloam::logic::AnimatedObj");
ravel::Factory<CompoundObj, 3> compound_obj_factory("class ravel::gloam::logic::CompoundObj");

// The fewest bytes a stored element can take, used to check stored counts.
constexpr std::size_t kMinObjParamsBytes = 100;
// AnimatedObj::load adds 4 to this for the i32 count stored after each reference.
constexpr std::size_t kMinObjSharedRefBytes = 8;
constexpr std::size_t kMinPartBytes = 8;

// The pointers the objects ask for (core/cursor_manager.cpp names their pictures). An animated
// object that a click sets going (a box that opens) shows a box with its lid raised: the padlocks
// belong to what is locked or opens with a key, and the open hand is the scene's own pointer.
enum CursorKind : int {
    cursor_candle = 1,
    cursor_key = 2,
    cursor_lock_open = 3,
    cursor_lock = 4,
    cursor_open = 5,
    cursor_attach = 6,
    cursor_light_on = 7,
    cursor_light_off = 8,
    cursor_open_lid = 13
};

// Clears the list first, so a count that fails its check leaves the list empty. Reading stops at
// the first element that fails, which keeps only whole elements.
void read_params_list(ravel::io::IStream& in, std::vector<ObjDrawingParams>& list)
{
    list.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, kMinObjParamsBytes))
        return;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        ObjDrawingParams p;
        p.read(in);
        if (!in.good())
            break;
        list.push_back(std::move(p));
    }
}

// The count is written before any element, and writing stops after the first element that fails.
// The caller must look at the stream to see whether it failed.
void write_params_list(ravel::io::OStream& out, const std::vector<ObjDrawingParams>& list)
{
    if (!out.write_count(list.size()))
        return;
    for (const ObjDrawingParams& p : list) {
        p.write(out);
        if (out.failed())
            break;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Obj

void Obj::save(ravel::io::OStream& out) const { out.write_u8(0); }

void Obj::load(ravel::io::IStream& in)
{
    // A loaded object belongs to no game until attach() is called. The version byte is read and
    // then ignored.
    game = nullptr;
    std::uint8_t version = 0;
    in.read_u8(version);
}

// ---------------------------------------------------------------------------------------------
// MaterialObj

void MaterialObj::save(ravel::io::OStream& out) const
{
    // Each layer writes its base first and then its own version byte, so load must read the fields
    // in exactly this order.
    Obj::save(out);
    out.write_u8(0);
    out.write_string(name);
    out.write_string(shadow_name);
    out.write_vec2f(shadow_offset);
    params.write(out);
    out.write_bool(lit);
    ravel::io::write_weak_ptr(out, owner);
    write_params_list(out, owner_params);
}

void MaterialObj::load(ravel::io::IStream& in)
{
    Obj::load(in);
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_string(name);
    in.read_string(shadow_name);
    in.read_vec2f(shadow_offset);
    params.read(in);
    in.read_bool(lit);
    ravel::io::read_weak_ptr(in, owner);
    read_params_list(in, owner_params);
}

boost::shared_ptr<ObjData> MaterialObj::obj_data() const
{
    if (!game)
        return {};
    return game->objs_data().obj_data(name);
}

boost::shared_ptr<PresentationData> MaterialObj::presentation() const
{
    if (!game)
        return {};
    return game->objs_data().presentation(presentation_name());
}

// The shape is looked up once, at attach time; a detached object keeps whatever shape it had.
void MaterialObj::on_added()
{
    if (game)
        shape = game->obj_shape(this);
}

// Switches the light. An unlit source with a key takes one carried object that accepts the key,
// and stays unlit if none does. A lit source goes out only when turn_off_available is set. Returns
// true, and raises light_source_changed, only when lit actually changed.
bool MaterialObj::click()
{
    if (!game)
        return false;
    const auto pres = presentation();
    if (!pres || !pres->light_source)
        return false;
    const PresentationData::LightSource& light = *pres->light_source;
    const bool old = lit;
    if (!lit) {
        if (light.turn_on_obj_key.empty())
            lit = true;
        else if (game->carried().remove_one_accepting(light.turn_on_obj_key, game->objs_data()))
            lit = true;
    } else if (light.turn_off_available) {
        lit = false;
    }
    if (lit == old)
        return false;
    // The weak pointer is empty if the game does not find the object or if its object is not a
    // MaterialObj.
    const boost::weak_ptr<MaterialObj> self = boost::dynamic_pointer_cast<MaterialObj>(game->find_obj(this));
    game->raise_action(GameActionKind::light_source_changed, boost::make_shared<GameActionLightSourceChange>(self));
    return true;
}

// Copies the params of the owner's current state, then picks the cursor, but only for the selected
// object while it is under the mouse. The key cursor needs a carried object that accepts the key;
// nothing is taken here, because click() does the taking.
void MaterialObj::update(float /*dt*/)
{
    if (const auto o = owner.lock()) {
        // A damaged save can pair an owner with fewer entries than it has states.
        const std::int32_t s = o->state;
        if (s >= 0 && static_cast<std::size_t>(s) < owner_params.size())
            params = owner_params[static_cast<std::size_t>(s)];
    }
    if (!game || !game->is_selected_material(this))
        return;
    const auto pres = presentation();
    if (!pres || !pres->light_source)
        return;
    if (!is_under_mouse())
        return;
    const PresentationData::LightSource& light = *pres->light_source;
    if (lit) {
        if (light.turn_off_available)
            game->set_cursor_kind(cursor_light_off);
    } else if (!light.turn_on_obj_key.empty()) {
        if (game->carried().any_accepts(light.turn_on_obj_key, game->objs_data()))
            game->set_cursor_kind(cursor_key);
    } else {
        game->set_cursor_kind(cursor_light_on);
    }
}

bool MaterialObj::is_under_mouse() const
{
    if (!game)
        return false;
    // Only the first hit that is still alive counts. An object that lies under another live hit
    // returns false even if the mouse is over it.
    const HitList hits = game->hit_index().find_in_box(*game, game->mouse_position());
    for (const auto& weak : hits) {
        if (const auto obj = weak.lock())
            return obj.get() == this;
    }
    return false;
}

// Only the shape's top-left corner is mapped, through the window and then the plane; width and
// height stay as they are. For example, if the window maps the corner to (110, 20) and the plane
// offset is (100, 0), the result starts at (10, 20).
RectF MaterialObj::plane_rect() const
{
    if (!shape || !game)
        return {};
    const WindowList& windows = game->windows();
    // The window index is checked before at() is called; for the plane, PlaneList::at returns null
    // when the index is out of range.
    if (params.window < 0 || static_cast<std::size_t>(params.window) >= windows.size())
        return {};
    const Plane* plane = game->planes().at(params.plane);
    if (!plane)
        return {};
    const RectF r = shape->rect();
    const Vector2f corner = plane->to_plane(windows.at(params.window).to_window(Vector2f(r.left, r.top)));
    return RectF{corner.x, corner.y, corner.x + r.width(), corner.y + r.height()};
}

std::vector<ObjDrawingParams> MaterialObj::own_drawing_params_list() const
{
    // When there is an owner, this holds one set of params per owner state.
    if (!owner_params.empty())
        return owner_params;
    return {params};
}

// ---------------------------------------------------------------------------------------------
// StaticObj

void StaticObj::save(ravel::io::OStream& out) const
{
    MaterialObj::save(out);
    out.write_u8(0);
}

void StaticObj::load(ravel::io::IStream& in)
{
    MaterialObj::load(in);
    std::uint8_t version = 0;
    in.read_u8(version);
}

std::string StaticObj::presentation_name() const
{
    // The name comes from the catalogue description, so it is empty while the object is detached
    // or when the name is unknown.
    if (!game)
        return {};
    const auto data = game->objs_data().obj_data(name);
    if (!data)
        return {};
    return data->presentation_name();
}

// ---------------------------------------------------------------------------------------------
// AnimatedObj

void AnimatedObj::set_states(const AnimStates& s)
{
    states = s;
    // Keeps one Created slot per state, with every count reset. load() rejects any save that
    // breaks this match.
    created.assign(states.states.size(), Created{});
}

const AnimState* AnimatedObj::current_state() const
{
    // Returns null for any index out of range, including -1 with no states.
    if (states.index < 0 || static_cast<std::size_t>(states.index) >= states.states.size())
        return nullptr;
    return &states.states[static_cast<std::size_t>(states.index)];
}

void AnimatedObj::on_added()
{
    MaterialObj::on_added();
    if (const AnimState* s = current_state())
        presentation = s->presentation;
}

// With limitation 1, animation is blocked while the object made by the previous state is still
// alive. The previous state wraps around: with 3 states and index 0, it is state 2. A state with
// no animation file never animates.
bool AnimatedObj::can_animate() const
{
    const AnimState* s = current_state();
    if (!s)
        return false;
    if (limitation == 1 && !created.empty()) {
        const std::size_t i = static_cast<std::size_t>(states.index);
        const std::size_t prev = i == 0 ? states.states.size() - 1 : i - 1;
        if (prev < created.size() && !created[prev].object.expired())
            return false;
    }
    return !s->animation_file_name.empty();
}

// The light toggle runs first. If the object can animate, the shown presentation is cleared while
// the animation plays, and true is returned even when the light did not change. The time is given
// to the action as an int but kept as a float for end_time.
bool AnimatedObj::click()
{
    const bool r = MaterialObj::click();
    if (!game || !can_animate())
        return r;
    presentation.clear();
    const AnimState& s = *current_state();
    game->raise_action(
        GameActionKind::play_animation,
        boost::make_shared<GameActionAnimation>(s.animation_file_name, params, static_cast<int>(s.animation_time)));
    playing = true;
    end_time = game->play_time() + s.animation_time;
    return true;
}

void AnimatedObj::update(float dt)
{
    MaterialObj::update(dt);
    if (!game)
        return;
    // The state ends once play_time reaches end_time. Each state makes its object at most once,
    // because the count must be 0. The new object is placed at params plus the state's delta and
    // is given the same owner.
    if (playing && !(game->play_time() < end_time)) {
        playing = false;
        if (const AnimState* sp = current_state()) {
            const AnimState s = *sp; // creating an object may not touch the states, but stay safe
            const std::size_t i = static_cast<std::size_t>(states.index);
            if (!s.obj_new_name.empty() && i < created.size() && created[i].count == 0) {
                ObjDrawingParams p = params;
                p.position = p.position + s.obj_new_position_delta;
                const auto o = owner.lock();
                // An owner that has expired gives an empty id, and create_obj then sets no owner.
                const ObjCreation record(s.obj_new_name, shadow_name, shadow_offset, p, o ? o->id : std::string(),
                                         owner_params, false);
                // create_obj may return empty. The count still goes up, so creation is not tried
                // again, and the empty weak pointer counts as expired, so limitation 1 does not
                // block.
                const boost::shared_ptr<Obj> made = create_obj(*game, record);
                if (i < created.size()) {
                    created[i].object = boost::dynamic_pointer_cast<MaterialObj>(made);
                    ++created[i].count;
                }
                // The limitation is taken from the state even when creation failed.
                limitation = s.obj_new_limitation;
            }
            // After the index moves on, the presentation follows the new state.
            states.advance();
            if (const AnimState* next = current_state())
                presentation = next->presentation;
        }
    }
    if (can_animate() && is_under_mouse())
        game->set_cursor_kind(cursor_open_lid);
}

void AnimatedObj::save(ravel::io::OStream& out) const
{
    MaterialObj::save(out);
    out.write_u8(0);
    out.write_string(presentation);
    states.write(out);
    // The created list is saved as pairs: a weak reference and its i32 count.
    if (out.write_count(created.size())) {
        for (const Created& c : created) {
            ravel::io::write_weak_ptr(out, c.object);
            out.write_i32(c.count);
            if (out.failed())
                break;
        }
    }
    out.write_bool(playing);
    out.write_float(end_time);
    out.write_i32(limitation);
}

void AnimatedObj::load(ravel::io::IStream& in)
{
    MaterialObj::load(in);
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_string(presentation);
    states.read(in);
    created.clear();
    std::uint32_t count = 0;
    if (in.read_count(count, kMinObjSharedRefBytes + 4)) {
        created.reserve(count);
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            Created c;
            ravel::io::read_weak_ptr(in, c.object);
            in.read_i32(c.count);
            if (!in.good())
                break;
            created.push_back(c);
        }
    }
    in.read_bool(playing);
    in.read_float(end_time);
    in.read_i32(limitation);
    // The checks below run only on a stream that is still good. Example: with 3 states, an index
    // of 3 or a created list of 2 fails. With no states, index 0 or -1 is accepted.
    if (!in.good())
        return;
    // The state index and the created list both index the states.
    const std::size_t n = states.states.size();
    const bool index_ok = n == 0 ? (states.index == 0 || states.index == -1)
                                 : (states.index >= 0 && static_cast<std::size_t>(states.index) < n);
    if (!index_ok || created.size() != n)
        in.fail_with_message("AnimatedObj: the state index or the created list does not match the states");
}

// ---------------------------------------------------------------------------------------------
// CompoundObj

void CompoundObj::set_data(const boost::shared_ptr<CompoundObjData>& data)
{
    // Null data is ignored. The address test skips copying parts onto themselves.
    if (!data)
        return;
    if (&parts != &data->parts)
        parts = data->parts;
    presentation = data->presentation;
}

// Parts are used up in order. The front part's item must be carried, and one of it is removed; the
// presentation then becomes that part's and the part is dropped. If the item is not carried, the
// result of the light toggle is returned.
bool CompoundObj::click()
{
    const bool r = MaterialObj::click();
    if (!game || parts.empty())
        return r;
    // The part is copied because erase() below would leave a reference dangling.
    const CompoundPart part = parts.front();
    if (!game->carried().remove_one(part.item_obj_name))
        return r;
    presentation = part.presentation;
    parts.erase(parts.begin());
    game->raise_action(GameActionKind::compound_object_changed, boost::make_shared<GameActionCompoundObjChanged>(this));
    return true;
}

void CompoundObj::update(float dt)
{
    MaterialObj::update(dt);
    if (!game || parts.empty() || !game->is_selected_material(this))
        return;
    const std::string& item = parts.front().item_obj_name;
    // The cursor shows a candle when the next needed item is the hint's candle item; otherwise it
    // shows attach.
    if (game->carried().contains(item) && is_under_mouse())
        game->set_cursor_kind(item == game->light_source_hint().candle_item ? cursor_candle : cursor_attach);
}

void CompoundObj::save(ravel::io::OStream& out) const
{
    MaterialObj::save(out);
    out.write_u8(0);
    if (out.write_count(parts.size())) {
        for (const CompoundPart& p : parts) {
            out.write_string(p.item_obj_name);
            out.write_string(p.presentation);
            if (out.failed())
                break;
        }
    }
    out.write_string(presentation);
}

void CompoundObj::load(ravel::io::IStream& in)
{
    MaterialObj::load(in);
    std::uint8_t version = 0;
    in.read_u8(version);
    parts.clear();
    std::uint32_t count = 0;
    // Each part is two strings, read into a fresh list. Reading stops at the first part that
    // fails.
    if (in.read_count(count, kMinPartBytes)) {
        for (std::uint32_t i = 0; i < count && in.good(); ++i) {
            CompoundPart p;
            in.read_string(p.item_obj_name);
            in.read_string(p.presentation);
            if (!in.good())
                break;
            parts.push_back(std::move(p));
        }
    }
    in.read_string(presentation);
}

// ---------------------------------------------------------------------------------------------
// Creation from a record

boost::shared_ptr<Obj> create_obj(Game& game, const ObjCreation& record)
{
    // The kind field chooses the class, and the static casts depend on it. A dynamic or unknown
    // kind makes nothing.
    const auto data = game.objs_data().obj_data(record.name);
    if (!data)
        return {}; // a name the catalogue lost makes nothing
    boost::shared_ptr<MaterialObj> obj;
    switch (data->kind) {
    case ObjData::static_kind: obj = boost::make_shared<StaticObj>(); break;
    case ObjData::animated_kind: {
        auto a = boost::make_shared<AnimatedObj>();
        a->set_states(static_cast<const AnimatedObjData&>(*data).states);
        obj = a;
        break;
    }
    case ObjData::compound_kind: {
        auto c = boost::make_shared<CompoundObj>();
        c->set_data(boost::static_pointer_cast<CompoundObjData>(data));
        obj = c;
        break;
    }
    default: return {};
    }
    // The name comes from the description rather than the record. Every field is set before the
    // object is handed to add_object.
    obj->set_name(data->name);
    obj->set_params(record.params);
    obj->set_shadow(record.shadow_name, record.shadow_offset);
    obj->set_lit(record.light_on);
    // find_dynamic_obj may return an empty pointer, and the object is then left without a live
    // owner.
    if (!record.owner_id.empty())
        obj->set_owner(game.find_dynamic_obj(record.owner_id), record.owner_params);
    game.add_object(obj);
    return obj;
}

} // namespace ravel::gloam::logic
