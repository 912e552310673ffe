/*
 * Handles clicks in the two search play modes and counts bad clicks. PairsSearch remembers one
 * selected object; when a second takeable task object with the same title key is clicked, it marks
 * that object found and takes both. DifferencesSearch compares what lies at matching spots of the
 * two pictures and takes whatever differs, using twin_at to find an object's counterpart. Both
 * pick up items before anything else. ErrorMeter adds a configured amount per bad click and decays
 * it over time.
 */
#include "logic/search.h"

#include "base/io_refs.h"
#include "logic/config.h"
#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

bool is_item(const MaterialObj& obj)
{
    const auto data = obj.obj_data();
    return data && data->item;
}

bool is_dynamic_kind(const MaterialObj& obj)
{
    const auto data = obj.obj_data();
    return data && data->kind == ObjData::dynamic_kind;
}

// Puts an item into the carried objects and takes it.
void pick_up(Game& game, MaterialObj& obj)
{
    // The object is taken even when it has no data and so adds nothing to the carried objects.
    if (const auto data = obj.obj_data())
        game.carried().add(data->name);
    game.take_object(&obj);
}

void record_found(Game& game, MaterialObj* obj)
{
    if (const auto& tasks = game.tasks_list())
        tasks->set_found(obj);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PairsSearch

bool PairsSearch::click(const Vector2f& point)
{
    Game& game = *game_;
    const ObjsDataManager& catalogue = game.objs_data();
    const HitList candidates = game.hit_index().find_in_box(game, point);
    // First pass, over selectable materials only: an item is picked up at once, and a task object
    // that matches the selection completes the pair. Only the clicked object goes to set_found,
    // though both objects are taken.
    for (const auto& weak : candidates) {
        const auto obj = weak.lock();
        if (!obj || !game.is_selected_material(obj.get()))
            continue;
        if (is_item(*obj)) {
            pick_up(game, *obj);
            return true;
        }
        const auto sel = selected_.lock();
        if (!sel || sel == obj)
            continue;
        const std::string sel_name = sel->presentation_name();
        const std::string obj_name = obj->presentation_name();
        if (!catalogue.has_presentation(sel_name) || !catalogue.has_presentation(obj_name))
            continue;
        if (is_dynamic_kind(*obj))
            continue;
        const auto obj_pres = catalogue.presentation(obj_name);
        if (!obj_pres->takeable || obj_pres->title_key != catalogue.presentation(sel_name)->title_key)
            continue;
        const auto& tasks = game.tasks_list();
        if (!tasks || !tasks->is_task_object(obj.get()))
            continue;
        tasks->set_found(obj.get());
        game.take_object(sel.get());
        game.take_object(obj.get());
        return true;
    }
    // Second pass: the first live candidate decides what happens, whether or not it is selectable,
    // and it acts only when it is a selectable material.
    bool result = false;
    boost::shared_ptr<MaterialObj> first;
    for (const auto& weak : candidates) {
        if ((first = weak.lock()))
            break;
    }
    if (first && game.is_selected_material(first.get())) {
        const std::string name = first->presentation_name();
        if (!is_dynamic_kind(*first) && catalogue.has_presentation(name) && catalogue.presentation(name)->takeable) {
            const auto sel = selected_.lock();
            if (!sel) {
                selected_ = first;
                // Only a first selection counts as handled; replacing an existing selection does
                // not by itself make the result true.
                result = true;
            } else if (sel != first) {
                selected_ = first;
            }
        }
        // click runs before the OR, so it runs even when the selection already set the result.
        const bool clicked = first->click();
        result = result || clicked;
    }
    return result;
}

void PairsSearch::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    ravel::io::write_weak_ptr(out, selected_);
}

void PairsSearch::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    ravel::io::read_weak_ptr(in, selected_);
}

// ---------------------------------------------------------------------------------------------
// DifferencesSearch

bool DifferencesSearch::click(const Vector2f& point)
{
    Game& game = *game_;
    const WindowList& windows = game.windows();
    const float s = Game::objs_box_search_size();
    // The click is tried at nine points: the point itself plus the corners and edge midpoints of a
    // box of side s around it, taken column by column from the left.
    static constexpr float kSteps[3] = {-0.5f, 0.0f, 0.5f};
    bool inside = false;
    for (float i : kSteps) {
        for (float j : kSteps) {
            const Vector2f q(point.x + i * s, point.y + j * s);
            const int w = windows.find(q);
            if (w < 0)
                continue;
            inside = true;
            // Only the first two windows are the two pictures; a further window has no twin.
            if (w > 1 || windows.size() < 2)
                continue;
            const int o = 1 - w;
            // q2 is the same window-relative position in the other picture, so a and b are what
            // lies at matching spots.
            const Vector2f q2 = windows.at(o).to_screen(windows.at(w).to_window(q));
            const auto a = game.hit_index().find_at_point(game, q).lock();
            const auto b = game.hit_index().find_at_point(game, q2).lock();

            bool item_taken = false;
            if (a && is_item(*a)) {
                pick_up(game, *a);
                item_taken = true;
            }
            if (b && is_item(*b)) {
                pick_up(game, *b);
                item_taken = true;
            }
            if (item_taken)
                return true;

            bool fa = false;
            bool fb = false;
            if (a && b) {
                const bool same_spot = a->params.plane == b->params.plane && a->params.position == b->params.position;
                // Same place and same name means the pictures agree here. Same place with
                // different names is a single difference, recorded once through a.
                if (same_spot && a->name == b->name) {
                    // Nothing differs here.
                } else if (same_spot) {
                    record_found(game, a.get());
                    game.take_object(a.get());
                    game.take_object(b.get());
                    fa = fb = true;
                } else {
                    // Otherwise a is the difference when window o has nothing at a's place, or has
                    // something with another name; that mismatching twin is taken along with it. b
                    // is checked the same way in window w only when a's twin matches.
                    MaterialObj* m = twin_at(game, o, a->params);
                    if (!m || m->name != a->name) {
                        record_found(game, a.get());
                        game.take_object(a.get());
                        fa = true;
                        if (m)
                            game.take_object(m);
                    } else {
                        MaterialObj* t = twin_at(game, w, b->params);
                        if (!t || t->name != b->name) {
                            record_found(game, b.get());
                            game.take_object(b.get());
                            fb = true;
                            if (t)
                                game.take_object(t);
                        }
                    }
                }
            } else if (a) {
                record_found(game, a.get());
                game.take_object(a.get());
                fa = true;
                if (MaterialObj* m = twin_at(game, o, a->params))
                    game.take_object(m);
            } else if (b) {
                record_found(game, b.get());
                game.take_object(b.get());
                fb = true;
                if (MaterialObj* t = twin_at(game, w, b->params))
                    game.take_object(t);
            }
            // Objects not taken as a difference still get their own click, and the first sample
            // with any effect ends the search.
            const bool ca = a && !fa ? a->click() : false;
            const bool cb = b && !fb ? b->click() : false;
            if (fa || fb || ca || cb)
                return true;
        }
    }
    // False only when some sample fell inside a window and none had an effect; a click outside
    // every window gives true.
    return !inside;
}

// ---------------------------------------------------------------------------------------------
// ErrorMeter

bool ErrorMeter::add_bad_click()
{
    // With the defaults 2 and 5 and no decay in between, the third bad click takes the value from
    // 4 to 6 and is the first foul. The value is not reset here.
    value += config::get_float("bad_clicks/@click_error", 2.0f);
    return value >= config::get_float("bad_clicks/@error_for_foul", 5.0f);
}

void ErrorMeter::decay(float dt)
{
    // Example: value 4, speed 1 and dt 1.5 give 2.5; the value never goes below 0.
    value -= config::get_float("bad_clicks/@error_fall_speed", 1.0f) * dt;
    if (value < 0.0f)
        value = 0.0f;
}

void ErrorMeter::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_float(value);
}

void ErrorMeter::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_float(value);
}

MaterialObj* twin_at(const Game& game, int window, const ObjDrawingParams& params)
{
    // Returns the first MaterialObj, in game order, in the given window with exactly the same
    // plane and position; objects of other types are skipped.
    for (const auto& o : game.objects()) {
        auto* m = dynamic_cast<MaterialObj*>(o.get());
        if (m && m->params.window == window && m->params.plane == params.plane && m->params.position == params.position)
            return m;
    }
    return nullptr;
}

} // namespace ravel::gloam::logic
