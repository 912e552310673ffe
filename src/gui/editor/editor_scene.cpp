// The level editor's mouse side: picking and creating places, the drag handles, the shadow drag,
// the place renderers, and undo by snapshots of the places document.
#include <algorithm>
#include <stdexcept>

#include <boost/pointer_cast.hpp>

#include "core/objs_data_reader.h"
#include "framework/widgets/widget_manager.h"
#include "framework/graphics/memory_image.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop.h"
#include "gui/editor/moveable_point.h"
#include "gui/editor/place_params.h"
#include "gui/view/place_position.h"
#include "gui/editor/place_renderer.h"
#include "gui/view/presentation_point.h"
#include "core/obj_image_cache.h"
#include "logic/game.h"
#include "logic/hit_index.h"
#include "logic/level_desc.h"
#include "logic/objs.h"
#include "wren/config_value.h"
#include "wren/control_impl.h"

namespace ravel::gloam::gui {

namespace {

using Vector2f = ravel::math::Vector2f;

ravel::wren::ConfigValueReadOnly<float> place_radius("editor/@place_radius", 3.0f);

// The transform copied by C, shared by every editor of the process.
std::optional<logic::QuadTransform>& transform_clipboard()
{
    // Function-local static: created on the first call and kept for the rest of the process; it
    // stays empty until the first copy_transform with a selection.
    static std::optional<logic::QuadTransform> held;
    return held;
}

} // namespace

// The configured radius, 3 by default, is raised to at least 6, so with the default a place is
// picked within 6 pixels of its point.
float EditorInterface::pick_radius() const { return std::max(place_radius.value(), 6.0f); }

bool EditorInterface::panel_under_mouse() const { return is_visible() && contains(desktop_.mouse_position()); }

// Screen to plane coordinates: first into window 0 when the game has any window, then into the
// current plane when planes().at returns one; a step whose target is missing leaves the point as
// it was.
Vector2f EditorInterface::plane_point(const Vector2f& screen) const
{
    const logic::Game& g = game();
    Vector2f point = screen;
    if (!g.windows().empty())
        point = g.windows().at(0).to_window(point);
    if (const logic::Plane* plane = g.planes().at(static_cast<int>(current_plane_)))
        point = plane->to_plane(point);
    return point;
}

// True only when the mouse is over the game's first window; clicks anywhere else neither select
// nor create places.
bool EditorInterface::in_window_zero() const { return game().windows().find(desktop_.mouse_point()) == 0; }

// Returns false and leaves image and pivot untouched for an unknown or dynamic object, a missing
// presentation or an empty picture. The pivot is the junction point as a fraction of the picture:
// junction (32, 48) on a 64x96 picture gives (0.5, 0.5).
bool EditorInterface::picture_of(const std::string& obj_name, core::ImagePtr& image, Vector2f& pivot) const
{
    const logic::ObjsDataManager& catalogue = game().objs_data();
    const auto data = catalogue.obj_data(obj_name);
    if (!data || data->kind == logic::ObjData::dynamic_kind)
        return false;
    const std::string& file_name = obj_presentation(*data);
    const auto presentation = catalogue.presentation(file_name);
    if (!presentation)
        return false;
    core::ImagePtr picture = desktop_.presentation_image(file_name);
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return false;
    image = picture;
    pivot = Vector2f(presentation->junction_point.x / static_cast<float>(picture->GetWidth()),
                     presentation->junction_point.y / static_cast<float>(picture->GetHeight()));
    return true;
}

// Without a picture the transform is left as it is.
void EditorInterface::fit_to_picture(const std::string& obj_name, logic::QuadTransform& transform) const
{
    core::ImagePtr image;
    Vector2f pivot;
    if (picture_of(obj_name, image, pivot))
        transform.set_size(Vector2f(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight())),
                           pivot);
}

// The pivot's screen offset inside the place's transformed quad, zero when the object has no
// picture; on_left_press subtracts it from the place's screen point to find the quad's origin.
Vector2f EditorInterface::pivot_offset(const logic::Place& place, const logic::ObjDrawingParams& params) const
{
    core::ImagePtr image;
    Vector2f pivot;
    if (!picture_of(place.obj_name, image, pivot))
        return {};
    return params.presentation.map_point(pivot, static_cast<float>(image->GetWidth()),
                                         static_cast<float>(image->GetHeight()));
}

// Undo.

void EditorInterface::snapshot()
{
    // Saves the places document before a change; snapshots_taken_ lets on_scene_click tell whether
    // one of its handlers saved one.
    places_.save_state();
    ++snapshots_taken_;
}

void EditorInterface::end_drags()
{
    drag_handle_.reset();
    shadow_drag_.active = false;
}

void EditorInterface::undo()
{
    if (!places_.can_undo())
        return;
    // Handles and renderers hold references or pointers into the places list, which undo_state
    // replaces. So drags end and renderers let go before the swap, and renderers are rebuilt from
    // the restored list after it.
    end_drags();
    select_place(std::nullopt);
    detach_place_renderers();
    places_.undo_state();
    attach_place_renderers();
}

void EditorInterface::redo()
{
    if (!places_.can_redo())
        return;
    end_drags();
    select_place(std::nullopt);
    detach_place_renderers();
    places_.redo_state();
    attach_place_renderers();
}

// Place renderers.

void EditorInterface::attach_place_renderers()
{
    // One renderer per place, keyed by the place's address. The desktop owns the renderer and the
    // map keeps a weak reference, so a key is valid only until the list changes.
    for (logic::Place& place : places()) {
        auto renderer = std::make_shared<PlaceRenderer>(desktop_, &place);
        desktop_.add_renderer(renderer);
        place_renderers_[&place] = renderer;
    }
}

void EditorInterface::detach_place_renderers()
{
    // Renderers the desktop has already released are skipped; live ones drop their place pointer
    // so that none reads a place after the list changes.
    for (auto& entry : place_renderers_)
        if (const auto renderer = entry.second.lock())
            renderer->drop_place();
    place_renderers_.clear();
}

std::shared_ptr<PlaceRenderer> EditorInterface::renderer_of(const logic::Place& place) const
{
    // Null for an unknown place or for one whose renderer has expired.
    const auto it = place_renderers_.find(&place);
    return it == place_renderers_.end() ? nullptr : it->second.lock();
}

// Picking.

std::optional<std::size_t> EditorInterface::nearest_place() const
{
    // Distances are measured in the current plane's coordinates. Only parameters on that plane
    // within pick_radius count; the closest wins, and the earlier index wins a tie.
    const Vector2f q = plane_point(desktop_.mouse_point());
    const float r = pick_radius();
    std::optional<std::size_t> best;
    float best_d2 = 0.0f;
    const auto& list = places_.places;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const logic::ObjDrawingParams& p = list[i].drawing_params(game());
        if (p.plane != static_cast<int>(current_plane_))
            continue;
        const float d2 = (p.position - q).length_sq();
        if (d2 > r * r)
            continue;
        if (!best || d2 < best_d2) {
            best = i;
            best_d2 = d2;
        }
    }
    return best;
}

std::optional<std::size_t> EditorInterface::selected_place_by_image() const
{
    const Vector2f mouse = desktop_.mouse_point();
    std::optional<std::size_t> best;
    int best_level = 0;
    const auto& list = places_.places;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const logic::ObjDrawingParams& p = list[i].drawing_params(game());
        // Hits on the picture are tested in screen coordinates and the highest level is kept. A
        // later place replaces the best only with a strictly higher level, so a tie keeps the
        // earlier index.
        if ((best && p.level <= best_level) || p.plane != static_cast<int>(current_plane_))
            continue;
        const auto it = place_renderers_.find(&list[i]);
        // Every place must have a live renderer here; a missing or expired one is thrown as an
        // error.
        if (it == place_renderers_.end())
            throw std::runtime_error(
                "gui\\EditorInterface: selected_place_by_image: Could not find renderer for place");
        const auto renderer = it->second.lock();
        if (!renderer)
            throw std::runtime_error("gui\\EditorInterface: selected_place_by_image: PlaceRenderer expired");
        if (renderer->drawer().contains(mouse)) {
            best = i;
            best_level = p.level;
        }
    }
    return best;
}

void EditorInterface::on_scene_click()
{
    // Counting snapshots across the handlers shows whether this click saved one (add_place does);
    // click_snapshot_ then stops on_left_press from saving a second.
    const std::size_t snapshots = snapshots_taken_;
    const bool window_zero = in_window_zero();
    // Select mode prefers a point within pick radius and falls back to the picture under the
    // mouse; default mode selects a near point or else creates a place at the mouse.
    if (mode_ == select && window_zero) {
        std::optional<std::size_t> p = nearest_place();
        if (!p)
            p = selected_place_by_image();
        if (p)
            select_place(p);
    } else if (mode_ == mode_default && window_zero) {
        if (const auto p = nearest_place())
            select_place(p);
        else
            add_place(plane_point(desktop_.mouse_point()));
    } else if (mode_ == mask_source_choosing && selected_place() != nullptr) {
        // Choosing a mask source needs a selected target and works over any window, not only
        // window 0.
        choose_mask_source();
    }
    click_snapshot_ = snapshots_taken_ != snapshots;
    // The panel's edit boxes stop receiving the keys.
    if (Wren::WidgetManager* manager = widget().mManager)
        manager->SetFocus(nullptr);
}

void EditorInterface::add_place(const Vector2f& q)
{
    snapshot();
    const int plane = static_cast<int>(current_plane_);
    // A new place goes one level above everything on the current plane, counting level-marking
    // states and the parameters of every place: with a highest level of 4 it gets 5, and with
    // nothing on the plane it gets 0.
    int level = 0;
    for (const auto& record : game().level_marking().objs())
        for (const auto& state : record.states)
            if (state.params.plane == plane)
                level = std::max(level, state.params.level + 1);
    for (const logic::Place& place : places())
        for (const logic::ObjDrawingParams& p : place.params)
            if (p.plane == plane)
                level = std::max(level, p.level + 1);
    const logic::ObjDrawingParams params(0, plane, q, level, true);

    std::optional<logic::Place> made;
    // The place is built from the first dynamic object the hit index finds under the mouse;
    // without one it is built from the parameters alone.
    for (const auto& weak : game().hit_index().find_in_box(game(), desktop_.mouse_point())) {
        const auto dynamic = boost::dynamic_pointer_cast<logic::DynamicObj>(weak.lock());
        if (dynamic) {
            made.emplace(*dynamic, params);
            break;
        }
    }
    if (!made)
        made.emplace(params);
    // The list may move in memory: every renderer is renewed with the new place's.
    detach_place_renderers();
    places().push_back(std::move(*made));
    attach_place_renderers();
    // The new place is last in the list and becomes the selection.
    select_place(places().size() - 1);
}

void EditorInterface::delete_place()
{
    snapshot();
    if (!selected_place())
        return;
    // Drags end before the erase because a handle refers to a place in the list.
    end_drags();
    detach_place_renderers();
    // selected_ is an index into the list; erasing shifts every later place down by one, and the
    // rebuilt renderers follow them.
    places().erase(places().begin() + static_cast<std::ptrdiff_t>(*selected_));
    attach_place_renderers();
    select_place(std::nullopt);
}

void EditorInterface::copy_transform()
{
    // Only the presentation quad is copied; without a selection the clipboard is left unchanged.
    if (const logic::ObjDrawingParams* p = selected_params())
        transform_clipboard() = p->presentation;
}

void EditorInterface::paste_transform()
{
    snapshot();
    logic::ObjDrawingParams* p = selected_params();
    if (p == nullptr || !transform_clipboard())
        return;
    // refresh_controls brings the panel's edit boxes in line with the pasted quad.
    p->presentation = *transform_clipboard();
    refresh_controls();
}

// Presses and releases.

void EditorInterface::on_left_press()
{
    left_down_ = true;
    // A press saves a snapshot unless the click just before it already saved one; the flag counts
    // for that one press only.
    if (!click_snapshot_)
        snapshot();
    click_snapshot_ = false;
    logic::Place* place = selected_place();
    logic::ObjDrawingParams* p = selected_params();
    // Handles are made only in game mode 1, and only for a selected place that has parameters in
    // use.
    if (game().mode() != 1 || place == nullptr || p == nullptr)
        return;
    const Vector2f m = desktop_.mouse_point();
    const Vector2f s = place_position(game(), *p);
    if (mode_ == texture_corners) {
        // o is the quad's origin on screen, the place's screen point less the pivot offset, so
        // corner i sits at o + corner(i).
        const Vector2f o = s - pivot_offset(*place, *p);
        const logic::QuadTransform& t = p->presentation;
        // Corners and edge midpoints are tried in order 0..3, each corner before its midpoint. The
        // first one within 5 pixels (25 squared) wins, and a midpoint gets index i + 4.
        for (int i = 0; i < 4; ++i) {
            const Vector2f corner = o + t.corner(i);
            const Vector2f middle = o + (t.corner(i) + t.corner((i + 1) & 3)) * 0.5f;
            if ((m - corner).length_sq() < 25.0f) {
                drag_handle_ = std::make_shared<MoveablePoint_TextureCorner>(game(), *place, m, corner, i);
                break;
            }
            if ((m - middle).length_sq() < 25.0f) {
                drag_handle_ = std::make_shared<MoveablePoint_TextureCorner>(game(), *place, m, middle, i + 4);
                break;
            }
        }
    }
    // When no texture handle was grabbed the place itself moves: select mode grabs it from
    // anywhere, the other modes only within pick_radius of its screen point.
    if ((mode_ == mode_default || mode_ == texture_corners || mode_ == select) && !drag_handle_) {
        const float r = pick_radius();
        if (mode_ == select || (s - m).length_sq() <= r * r)
            drag_handle_ = std::make_shared<MoveablePoint_Place>(game(), *place, m, s);
    }
}

void EditorInterface::on_left_release()
{
    left_down_ = false;
    // Dropping the handle ends the drag; the next press makes a new one.
    drag_handle_.reset();
}

void EditorInterface::on_right_press()
{
    right_down_ = true;
    // Every right press saves a snapshot, even one that starts no shadow drag.
    snapshot();
    shadow_drag_.active = false;
    logic::Place* place = selected_place();
    logic::ObjDrawingParams* p = selected_params();
    if (game().mode() != 1 || place == nullptr || p == nullptr || !game().objs_data().has_shadow(place->shadow_name))
        return;
    // The shadow's picture where the place renderer draws it: its own junction point on the place.
    const Vector2f q = place_position(game(), *p) - game().objs_data().shadow(place->shadow_name)->junction_point +
                       place->shadow_offset;
    const core::ImagePtr image = desktop_.images_cache().shadow_image(place->shadow_name);
    if (!image)
        return;
    // The drag starts only inside the shadow's picture, right and bottom edges excluded, and keeps
    // the offset and mouse position from its start.
    const Vector2f m = desktop_.mouse_point();
    if (m.x >= q.x && m.x < q.x + static_cast<float>(image->GetWidth()) && m.y >= q.y &&
        m.y < q.y + static_cast<float>(image->GetHeight()))
        shadow_drag_ = ShadowDrag{true, place->shadow_offset, m};
}

void EditorInterface::on_right_release()
{
    right_down_ = false;
    shadow_drag_.active = false;
}

} // namespace ravel::gloam::gui
