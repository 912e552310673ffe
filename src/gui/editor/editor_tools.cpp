// The level editor's tools beyond one record: the mask brush, the choice of a mask's source, and
// moving a place just above or below the nearest object whose picture box overlaps its own.
#include <algorithm>
#include <cmath>
#include <optional>

#include <boost/make_shared.hpp>

#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop.h"
#include "gui/editor/place_params.h"
#include "gui/view/presentation_point.h"
#include "gui/editor/slidebar_edit.h"
#include "logic/game.h"
#include "logic/level_desc.h"
#include "logic/objs.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = ravel::math::Vector2f;

// Markers for "no overlapping level found"; change_level does nothing when best still equals one
// of them.
constexpr int no_level_above = 2000000000;
constexpr int no_level_below = -2000000000;

// Axis-aligned picture box. Overlap is tested with strict comparisons, so boxes that only share an
// edge don't overlap.
struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

} // namespace

// A square of offsets from -k to k on both axes, each with an alpha: 255 within r - 4, falling off
// as 1 - t squared over the outer 4 pixels, 0 beyond r. For size 10, r = 5 and k = 1 - trunc(-5) =
// 6, a 13x13 square; a pixel at distance 3 has t = 0.5 and value 191.
std::vector<EditorInterface::StampEntry> EditorInterface::brush_stamp() const
{
    const float s = slider("/brush_size").value();
    const float r = s / 2.0f;
    const int k = 1 - static_cast<int>(std::trunc(-s / 2.0f));
    std::vector<StampEntry> stamp;
    stamp.reserve(static_cast<std::size_t>((2 * k + 1) * (2 * k + 1)));
    for (int ox = -k; ox <= k; ++ox)
        for (int oy = -k; oy <= k; ++oy) {
            const float d = std::sqrt(static_cast<float>(ox * ox + oy * oy));
            int value = 0;
            if (d <= r - 4.0f) {
                value = 255;
            } else if (d <= r) {
                const float t = (d - (r - 4.0f)) / 4.0f;
                value = static_cast<int>((1.0f - t * t) * 255.0f);
            }
            stamp.push_back({{ox, oy}, value});
        }
    return stamp;
}

void EditorInterface::draw_brush(Wren::Graphics& g)
{
    // Drawn around the mouse in screen pixels, each stamp entry as a one-pixel rectangle whose
    // alpha is its value.
    const ravel::math::Point2i mouse = desktop_.mouse_position();
    for (const StampEntry& entry : brush_stamp()) {
        g.SetColor(Wren::Color(255, 255, 255, entry.value));
        g.DrawRect(mouse.x + entry.offset.x, mouse.y + entry.offset.y, 1, 1);
    }
}

void EditorInterface::paint_mask_stroke()
{
    logic::Place* place = selected_place();
    // Paints only in mask edit mode, with a selected place, a button held and the mouse off the
    // panel.
    if (mode_ != mask_edit || place == nullptr || (!left_down_ && !right_down_) || panel_under_mouse())
        return;
    // The mask is looked up by the place's object name, which choose_mask_source sets to the
    // mask's name.
    const boost::shared_ptr<core::MaskData> mask = desktop_.objs_data_reader().mask(place->obj_name);
    if (!mask)
        return;
    const ravel::math::Point2i a = last_mouse_;
    const ravel::math::Point2i b = desktop_.mouse_position();
    const Vector2f d(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
    const float length = d.length();
    const Vector2f u = length > 0.0f ? d / length : Vector2f();
    const std::vector<StampEntry> stamp = brush_stamp();
    // Walks from the previous mouse position to the current one in one-pixel steps and clamps the
    // last step to the end: a length of 2.5 stamps at 0, 1, 2 and 2.5, and a zero length stamps
    // once at the start.
    for (float t = 0.0f; t < length + 1.0f; t += 1.0f) {
        const float along = std::min(t, length);
        const int px = static_cast<int>(static_cast<float>(a.x) + u.x * along);
        const int py = static_cast<int>(static_cast<float>(a.y) + u.y * along);
        for (const StampEntry& entry : stamp) {
            // Each stamp pixel is converted from screen into plane coordinates before painting.
            const Vector2f point =
                plane_point(Vector2f(static_cast<float>(px + entry.offset.x), static_cast<float>(py + entry.offset.y)));
            const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
            // The left button raises by the entry's value and the right lowers by its complement;
            // with both held, both are applied at each pixel.
            if (left_down_)
                mask->paint(x, y, static_cast<std::uint8_t>(entry.value), core::MaskData::raise);
            if (right_down_)
                mask->paint(x, y, static_cast<std::uint8_t>(255 - entry.value), core::MaskData::lower);
        }
    }
}

void EditorInterface::choose_mask_source()
{
    logic::Place* target = selected_place();
    logic::ObjDrawingParams* target_params = selected_params();
    // The source is the place nearest the mouse within pick radius; dynamic objects and objects
    // without a presentation can't be a source.
    const std::optional<std::size_t> source_index = nearest_place();
    if (target == nullptr || target_params == nullptr || !source_index)
        return;
    const logic::Place& source = places()[*source_index];
    const auto data = game().objs_data().obj_data(source.obj_name);
    if (!data || data->kind == logic::ObjData::dynamic_kind)
        return;
    const std::string presentation = obj_presentation(*data);
    if (!game().objs_data().has_presentation(presentation))
        return;
    core::ObjsDataReader& reader = desktop_.objs_data_reader();
    // A target keeps one mask: its old one is removed before the new one is made.
    if (const auto old = reader.mask(target->obj_name))
        reader.remove_mask(old->name);
    const std::string name = reader.make_mask_name(presentation);
    // The mask records the target's position, the source's presentation and the source's position.
    // It is attached to the reader and expanded before it is registered, and the target then draws
    // through it by name.
    const auto mask = boost::make_shared<core::MaskData>(name, target_params->position, presentation,
                                                         source.drawing_params(game()).position);
    mask->attach(&reader);
    mask->expand();
    reader.add_mask(mask);
    target->obj_name = name;
}

bool EditorInterface::boxes_overlap(const std::string& a, logic::ObjDrawingParams& pa, const std::string& b,
                                    logic::ObjDrawingParams& pb) const
{
    // Box of a presentation placed at q: the quad is sized to the picture, the bounding box of its
    // corners is taken, and that box is shifted so the mapped pivot falls on q.position. With
    // corners spanning x from -10 to 30 and the pivot mapped to x = 10, a position x of 100 gives
    // left 80 and right 120.
    const auto box_of = [this](const std::string& name, logic::ObjDrawingParams& q) -> std::optional<Box> {
        const auto presentation = game().objs_data().presentation(name);
        const core::ImagePtr image = presentation ? desktop_.presentation_image(name) : core::ImagePtr();
        if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
            return std::nullopt;
        const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
        const Vector2f pivot(presentation->junction_point.x / w, presentation->junction_point.y / h);
        q.presentation.set_size(Vector2f(w, h), pivot);
        float x1 = q.presentation.corner(0).x, x2 = x1, y1 = q.presentation.corner(0).y, y2 = y1;
        for (int i = 1; i < 4; ++i) {
            const Vector2f& c = q.presentation.corner(i);
            x1 = std::min(x1, c.x);
            x2 = std::max(x2, c.x);
            y1 = std::min(y1, c.y);
            y2 = std::max(y2, c.y);
        }
        const Vector2f t = q.presentation.map_point(pivot, w, h);
        Box box;
        box.left = q.position.x - (t.x - x1);
        box.top = q.position.y - (t.y - y1);
        box.right = box.left + (x2 - x1);
        box.bottom = box.top + (y2 - y1);
        return box;
    };
    const std::optional<Box> first = box_of(a, pa);
    const std::optional<Box> second = box_of(b, pb);
    // If either box is missing, the pair never counts as overlapping.
    return first && second && first->right > second->left && first->left < second->right &&
           first->bottom > second->top && first->top < second->bottom;
}

void EditorInterface::change_level(bool up)
{
    snapshot();
    logic::Place* place = selected_place();
    logic::ObjDrawingParams* p = selected_params();
    if (place == nullptr || p == nullptr || place->obj_name.empty())
        return;
    const auto data = game().objs_data().obj_data(place->obj_name);
    if (!data)
        return;
    const std::vector<std::string> names = data->presentation_names();
    const int plane = static_cast<int>(current_plane_);
    const int own = p->level;
    // Searches level-marking states and other places on the current plane for the nearest level at
    // or above (up) or at or below (down) the place's own, where a picture box overlaps any of the
    // place's presentations.
    int best = up ? no_level_above : no_level_below;
    const auto candidate = [&](int level) { return up ? own <= level && level < best : best < level && level <= own; };
    const auto any_overlap = [&](const std::vector<std::string>& others, logic::ObjDrawingParams& q) {
        for (const std::string& n : names)
            for (const std::string& m : others)
                if (boxes_overlap(n, *p, m, q))
                    return true;
        return false;
    };

    auto& records = game().level_marking().objs();
    for (auto& record : records)
        for (auto& state : record.states)
            if (state.params.plane == plane && candidate(state.params.level) &&
                any_overlap({state.presentation}, state.params))
                best = state.params.level;
    for (std::size_t i = 0; i < places().size(); ++i) {
        logic::Place& other = places()[i];
        if (i == *selected_ || other.obj_name.empty())
            continue;
        const auto other_data = game().objs_data().obj_data(other.obj_name);
        if (!other_data)
            continue;
        const std::vector<std::string> others = other_data->presentation_names();
        for (logic::ObjDrawingParams& q : other.params)
            if (q.plane == plane && candidate(q.level) && any_overlap(others, q))
                best = q.level;
    }
    if (best == (up ? no_level_above : no_level_below))
        return;
    // The place goes one past the level found, and everything on the plane from that new level
    // outward moves one further to make room. Going up from own 3 with overlaps at 5 and 7 gives
    // level 6: 7 becomes 8 and any 6 becomes 7.
    const int level = up ? best + 1 : best - 1;
    const auto moves = [&](int l) { return up ? l >= level : l <= level; };
    const int step = up ? 1 : -1;
    for (std::size_t r = 0; r < records.size(); ++r)
        for (std::size_t s = 0; s < records[r].states.size(); ++s) {
            logic::ObjDrawingParams& q = records[r].states[s].params;
            if (q.plane != plane || !moves(q.level))
                continue;
            q.level += step;
            // The dynamic object at record index r, if still alive, also gets its state's new
            // level, so the running scene matches the marking.
            if (const auto running = game().dynamic_obj_at(static_cast<int>(r)).lock())
                running->set_state_level(static_cast<int>(s), q.level);
        }
    for (std::size_t i = 0; i < places().size(); ++i) {
        logic::Place& other = places()[i];
        // The selected place is skipped in both the search and the shift; it takes its new level
        // last.
        if (i == *selected_ || other.obj_name.empty())
            continue;
        for (logic::ObjDrawingParams& q : other.params)
            if (q.plane == plane && moves(q.level))
                q.level += step;
    }
    p->level = level;
}

void EditorInterface::raise_level() { change_level(true); }

void EditorInterface::lower_level() { change_level(false); }

} // namespace ravel::gloam::gui
