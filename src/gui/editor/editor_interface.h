// The level editor built into the game view (only while "debug/@cheating" holds): a panel of 36
// controls under the skin root "menu/editor-interface", an overlay over the scene, edit modes,
// keyboard commands and an undoable document of the level's places. It edits the marking of the
// level the desktop shows while the game is in marking mode (mode 1); in play mode it is hidden and
// inert apart from its press bookkeeping.
//
// Contract:
// - The document is a PlacesWithUndo: every snapshot point of the editor (a scene press, adding,
//   deleting, pasting, and the panel's editing controls but its sliders) saves the whole place list
//   before the edit, also when the edit then finds nothing to do; one press takes one snapshot (a
//   click that makes a place takes it before the place, and its press takes none), so one undo
//   takes back one click; undo (Z) and redo (X) load a
//   snapshot, clear the selection and renew the place renderers. At most 1000 snapshots are kept.
// - The selection is an index into the document's list (none after a load, a deletion or a level
//   switch), so no edit ever reaches a place through a stale reference.
// - Every place of the document has a PlaceRenderer on the desktop while the editor is active.
//   Renderers hold plain pointers into the document's list, so every change of the list's shape
//   (adding, deleting, loading) renews them all; a dropped renderer reports itself finished.
// - Picking: only in window 0, only places of the current plane. nearest_place takes the smallest
//   distance within R = max("editor/@place_radius" (3.0), 6.0), the earlier place on a tie;
//   selected_place_by_image the highest level whose drawn picture is under the mouse, the earlier
//   on equal levels; a place without renderer raises std::runtime_error.
// - Panel values are shown with the quiet setters (SlidebarEdit::set_value,
//   UserEditBox::set_text_quietly), so refreshing the panel runs none of its handlers.
// - save_marking hands the places to the level marking and writes "<level>.dat"; the mask file is
//   written too. Each goes whole through a temporary file beside it; when the data folder cannot
//   be written the save lands in the user's data folder (core/editor_copies.h), where the game
//   reads it first, and the editor says where in a message box ("Editor"). last_saved () gives the
//   paths written.
// - The panel lies over the scene: while it is visible in marking mode the overlay lays its
//   backdrop over the places' marks and under its controls (the skin colour "/backdrop" over the
//   panel's skin dimensions, and over "/info_lines/backdrop", a screen rectangle, behind the info
//   lines), and names its controls: every skin node "/labels/<control>" with a "text_path" draws
//   that string ("menu/buttons/" + text_path) with its baseline at its position within the
//   panel, in the font "/labels/font" and the colour "/labels". A skin without these nodes draws
//   neither.
// - Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/math.h"
#include "core/picture_source.h"
#include "framework/graphics/color.h"
#include "gui/view/level_info.h"
#include "logic/places_with_undo.h"
#include "wren/control.h"

namespace Wren {
class Graphics;
}

namespace ravel::wren {
class ImageCheckButton;
class ImageTextPushButton;
class ListBox;
} // namespace ravel::wren

namespace ravel::gloam::core {
class MaskData;
}

namespace ravel::gloam::logic {
class Game;
class ObjDrawingParams;
class Place;
class QuadTransform;
} // namespace ravel::gloam::logic

namespace ravel::gloam::gui {

class GameDesktop;
class MoveablePoint;
class PlaceRenderer;
class SlidebarEdit;
class UserEditBox;

// True when some widget below `widget` holds the framework's focus.
bool editor_has_focus(const ravel::wren::Control& control);

// The opaque colour of the colour-shift value x: x = 0 gives pure red, the hue turning with x.
Wren::Color hue_colour(float x);

class EditorInterface : public ravel::wren::Control {
public:
    enum EditMode : int { mode_default = 0, texture_corners = 1, mask_edit = 2, mask_source_choosing = 3, select = 4 };
    static const char* mode_name(int mode);

    // One entry of the mask brush: an offset from the mouse and an opacity.
    struct StampEntry {
        ravel::math::Point2i offset;
        int value = 0;
    };

    explicit EditorInterface(GameDesktop& desktop);
    ~EditorInterface() override;

    // Life cycle and the panel.
    void activate();
    void deactivate();
    void show_at_left();
    void show_at_right();
    void set_mode(int mode);
    int mode() const { return mode_; }
    void next_plane();
    void previous_plane();
    unsigned current_plane() const { return current_plane_; }
    bool has_focus() const { return editor_has_focus(*this); }

    // The document.
    ravel::gloam::PlacesWithUndo& document() { return places_; }
    std::vector<logic::Place>& places() { return places_.places; }
    std::optional<std::size_t> selected() const { return selected_; }
    logic::Place* selected_place();
    void select_place(std::optional<std::size_t> index);
    void refresh_selected();
    void snapshot();
    void undo();
    void redo();
    void add_place(const ravel::math::Vector2f& plane_point);
    void delete_place();
    void copy_transform();
    void paste_transform();
    void save_marking();
    const std::vector<std::string>& last_saved() const { return last_saved_; }
    void reread_objects();
    // "/add-key": the text of "/key-curr" when it is not empty and the place lacks it;
    // "/del-key": the key of the selected line of "/keys-list".
    void add_key();
    void delete_key();

    // Picking.
    std::optional<std::size_t> nearest_place() const;
    std::optional<std::size_t> selected_place_by_image() const;
    float pick_radius() const;

    // The mouse in the scene (the view forwards its presses and releases); the control's own
    // handlers with a position stay reachable beside them.
    using ravel::wren::Control::on_left_press;
    using ravel::wren::Control::on_left_release;
    using ravel::wren::Control::on_right_press;
    using ravel::wren::Control::on_right_release;
    void on_scene_click();
    void on_left_press();
    void on_left_release();
    void on_right_press();
    void on_right_release();
    const std::shared_ptr<MoveablePoint>& drag_handle() const { return drag_handle_; }

    // Place renderers.
    void attach_place_renderers();
    void detach_place_renderers();
    std::shared_ptr<PlaceRenderer> renderer_of(const logic::Place& place) const;

    // Mask and draw-order tools.
    std::vector<StampEntry> brush_stamp() const;
    void paint_mask_stroke();
    void choose_mask_source();
    void raise_level();
    void lower_level();

    // The levels list: one line per campaign game level and per dialog scene.
    const std::vector<LevelInfo>& level_infos() const { return level_infos_; }
    void choose_level(int line);

    void draw_overlay(Wren::Graphics& g);

    // The panel's controls, for the view and for tests.
    SlidebarEdit& slider(const std::string& name) const;
    UserEditBox& edit_box(const std::string& name) const;
    ravel::wren::ListBox& list(const std::string& name) const;
    ravel::wren::ImageCheckButton& check(const std::string& name) const;
    ravel::wren::ImageTextPushButton& button(const std::string& name) const;

    GameDesktop& desktop() const { return desktop_; }

private:
    struct Controls;
    struct ShadowDrag {
        bool active = false;
        ravel::math::Vector2f start_offset;
        ravel::math::Vector2f start_mouse;
    };

    logic::Game& game() const;
    logic::ObjDrawingParams* selected_params();
    bool panel_under_mouse() const;
    ravel::math::Vector2f plane_point(const ravel::math::Vector2f& screen) const;
    bool in_window_zero() const;
    ravel::math::Vector2f pivot_offset(const logic::Place& place, const logic::ObjDrawingParams& params) const;
    void build_controls();
    void bind_handlers();
    void show_children(bool shown);
    void refresh_controls();
    void load_document();
    void fill_groups();
    void fill_group_objects(int group_line);
    void sync_object_lists(const std::string& obj_name);
    void fill_shadows();
    void fill_levels();
    void on_object_chosen(int line);
    void on_shadow_chosen(int line);
    void on_coords_edited();
    void on_property_slider(const std::string& name);
    void on_angle_or_scale(const std::string& name);
    void end_drags();
    void change_level(bool up);
    void draw_brush(Wren::Graphics& g);
    void draw_colour_lines(Wren::Graphics& g);
    void draw_info_lines(Wren::Graphics& g);
    void draw_backdrop(Wren::Graphics& g);
    void draw_labels(Wren::Graphics& g);
    void draw_corners(Wren::Graphics& g);
    // The catalogue picture of an object name with its pivot (junction point / picture size);
    // false when the catalogue lacks the object, its presentation or its picture.
    bool picture_of(const std::string& obj_name, core::ImagePtr& image, ravel::math::Vector2f& pivot) const;
    // Sizes the transform to the object's picture (nothing when picture_of finds none).
    void fit_to_picture(const std::string& obj_name, logic::QuadTransform& transform) const;
    // The box test of the draw-order tools: the screen boxes of two presentations overlap.
    bool boxes_overlap(const std::string& a, logic::ObjDrawingParams& pa, const std::string& b,
                       logic::ObjDrawingParams& pb) const;

    GameDesktop& desktop_;
    unsigned current_plane_ = 0;
    std::optional<std::size_t> selected_;
    std::unique_ptr<Controls> controls_;
    std::map<const logic::Place*, std::weak_ptr<PlaceRenderer>> place_renderers_;
    ShadowDrag shadow_drag_;
    ravel::gloam::PlacesWithUndo places_;
    std::vector<LevelInfo> level_infos_;
    std::shared_ptr<MoveablePoint> drag_handle_;
    int mode_ = mode_default;
    bool left_down_ = false;
    bool right_down_ = false;
    // A scene click that took a snapshot (it made a place): the same press takes no second one.
    bool click_snapshot_ = false;
    std::size_t snapshots_taken_ = 0;
    // Set while the panel shows values: the check buttons' handlers then edit nothing.
    bool quiet_checks_ = false;
    ravel::math::Point2i last_mouse_;
    std::vector<std::string> last_saved_;
};

} // namespace ravel::gloam::gui
