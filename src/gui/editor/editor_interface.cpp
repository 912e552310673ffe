// The level editor's panel: its controls and what each one edits, the editor's life cycle, the
// refresh of the controls from the selected place, the object, shadow and level lists, and saving.
#include "framework/graphics/memory_image.h"
#include "gui/editor/editor_interface.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <sstream>

#include "base/file_finder.h"
#include "base/folders.h"
#include "base/io_stream.h"
#include "base/log.h"
#include "base/text_conversion.h"
#include "core/campaign.h"
#include "core/editor_copies.h"
#include "core/objs_data_reader.h"
#include "core/session.h"
#include "framework/widgets/widget_manager.h"
#include "gui/view/game_desktop.h"
#include "gui/editor/moveable_point.h"
#include "gui/editor/place_params.h"
#include "gui/editor/place_renderer.h"
#include "gui/view/presentation_point.h"
#include "gui/editor/slidebar_edit.h"
#include "gui/screens/user_edit_box.h"
#include "logic/game.h"
#include "logic/level_desc.h"
#include "platform/message_box.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/control_impl.h"
#include "wren/list_box.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

// Each control's skin path is this root followed by its name, e.g.
// "menu/editor-interface/coord_x".
const std::string editor_root = "menu/editor-interface";
// First line of the object and shadow lists; choosing it clears the place's object or shadow name.
const std::wstring empty_line = L"<empty>";
// Two pi as a float: the angle sliders span one full turn in each direction.
constexpr float two_pi = 6.2831855f;

// Read as 800 when the key is missing; show_at_right aligns the panel's right edge with it.
ravel::wren::ConfigValueReadOnly<int> editor_screen_lx("screen/@lx", 800);

// These name arrays drive build_controls: each entry becomes a key of its map, and the getters
// throw for any name not listed here.
const char* const edit_names[] = {"/coord_x", "/coord_y", "/level", "/key-curr", "/parent-id", "/lighting_image"};
const char* const button_names[] = {"/obj_up", "/obj_down",  "/add-key",   "/del-key",    "/delete",
                                    "/save",   "/plane_inc", "/plane_dec", "/reread-objs"};
const char* const list_names[] = {"/keys-list", "/groups-list", "/group-list", "/shadows", "/levels"};
const char* const check_names[] = {"/visible", "/colouring", "/obj_light_on", "/reflection_hor", "/reflection_ver"};
// A slider's range and start value; the start value is set once, when the slider is built.
struct SliderRange {
    const char* name;
    float min;
    float max;
    float initial;
};
// Only the brush size is left alone when refresh_controls resets the panel; every other entry here
// gets its start value back there.
const SliderRange slider_ranges[] = {
    {"/brightness", -1.0f, 1.0f, 0.0f},
    {"/contrast", -1.0f, 1.0f, 0.0f},
    {"/saturation", -1.0f, 1.0f, 0.0f},
    {"/colors_shift", -1.0f, 1.0f, 0.0f},
    {"/alpha", -1.0f, 1.0f, 0.0f},
    {"/angle", -two_pi, two_pi, 0.0f},
    {"/scale", 0.0f, 2.0f, 1.0f},
    {"/shadow_alpha", -1.0f, 1.0f, 0.0f},
    {"/shadow_angle", -two_pi, two_pi, 0.0f},
    {"/shadow_scale", 0.0f, 2.0f, 1.0f},
    {"/brush_size", 1.0f, 40.0f, 5.0f},
};

// Whole numbers for the edit boxes; refresh_controls truncates positions before calling it.
std::wstring decimal(long long v) { return std::to_wstring(v); }

// Searches every descendant recursively; the container's own focus flag is not checked.
bool widget_has_focus(const Wren::WidgetContainer& container)
{
    for (const Wren::Widget* child : container.mChildren)
        if (child->mHasFocus || widget_has_focus(*child))
            return true;
    return false;
}

// A name missing from the map throws std::out_of_range, so a misspelt control fails at its first
// use instead of giving null; the map keeps ownership of the returned control.
template <class Map>
auto& find_control(const Map& controls, const std::string& name)
{
    const auto it = controls.find(name);
    if (it == controls.end())
        throw std::out_of_range("No editor control " + name);
    return *it->second;
}

} // namespace

// The panel's controls, one map per kind, keyed by the names above; the maps own the controls and
// the destructor clears them in a set order.
struct EditorInterface::Controls {
    std::map<std::string, std::unique_ptr<UserEditBox>> edits;
    std::map<std::string, std::unique_ptr<ravel::wren::ImageTextPushButton>> buttons;
    std::map<std::string, std::unique_ptr<ravel::wren::ListBox>> lists;
    std::map<std::string, std::unique_ptr<ravel::wren::ImageCheckButton>> checks;
    std::map<std::string, std::unique_ptr<SlidebarEdit>> sliders;
};

bool editor_has_focus(const ravel::wren::Control& control) { return widget_has_focus(control.widget()); }

// Modes 0 to 4 have names, e.g. 2 gives "mask_edit"; any other number gives an empty string.
const char* EditorInterface::mode_name(int mode)
{
    static const char* const names[] = {"default", "texture_corners", "mask_edit", "mask_source_choosing", "select"};
    return mode >= 0 && mode <= 4 ? names[mode] : "";
}

// Controls are built before the handlers are bound, so building them runs no handler; then
// everything is hidden until activate.
EditorInterface::EditorInterface(GameDesktop& desktop)
    : Control(&desktop, editor_root), desktop_(desktop), controls_(std::make_unique<Controls>())
{
    build_controls();
    bind_handlers();
    show_children(false);
}

EditorInterface::~EditorInterface()
{
    // The drag handle and place renderers go before any control is destroyed.
    drag_handle_.reset();
    detach_place_renderers();
    // The sliders go first: their callbacks reach the other controls.
    controls_->sliders.clear();
    controls_.reset();
}

void EditorInterface::build_controls()
{
    // Edits, lists and sliders get the widget container as parent, while buttons and checks are
    // given this control.
    Wren::WidgetContainer* parent = &widget();
    for (const char* name : edit_names)
        controls_->edits[name] = std::make_unique<UserEditBox>(parent, editor_root + name);
    for (const char* name : button_names)
        controls_->buttons[name] = std::make_unique<ravel::wren::ImageTextPushButton>(this, editor_root + name);
    for (const char* name : list_names)
        controls_->lists[name] = std::make_unique<ravel::wren::ListBox>(parent, editor_root + name);
    for (const char* name : check_names)
        controls_->checks[name] = std::make_unique<ravel::wren::ImageCheckButton>(this, editor_root + name);
    // Range before value, so the start value lies inside the range when it is set.
    for (const SliderRange& range : slider_ranges) {
        auto slider = std::make_unique<SlidebarEdit>(parent, editor_root + range.name);
        slider->set_range(range.min, range.max);
        slider->set_value(range.initial);
        controls_->sliders[range.name] = std::move(slider);
    }
    // No handler is bound yet, so checking it edits nothing; it matches the panel's look with no
    // selection.
    check("/visible").set_checked(true);
}

SlidebarEdit& EditorInterface::slider(const std::string& name) const { return find_control(controls_->sliders, name); }
UserEditBox& EditorInterface::edit_box(const std::string& name) const { return find_control(controls_->edits, name); }
ravel::wren::ListBox& EditorInterface::list(const std::string& name) const
{
    return find_control(controls_->lists, name);
}
ravel::wren::ImageCheckButton& EditorInterface::check(const std::string& name) const
{
    return find_control(controls_->checks, name);
}
ravel::wren::ImageTextPushButton& EditorInterface::button(const std::string& name) const
{
    return find_control(controls_->buttons, name);
}

logic::Game& EditorInterface::game() const { return desktop_.game(); }

// The index is checked against the places on every call, so a stale index after the places shrink
// gives null instead of reading out of range.
logic::Place* EditorInterface::selected_place()
{
    if (!selected_ || *selected_ >= places().size())
        return nullptr;
    return &places()[*selected_];
}

// Null when no place is selected; otherwise whatever params_in_use picks for the game.
logic::ObjDrawingParams* EditorInterface::selected_params()
{
    logic::Place* place = selected_place();
    return place ? params_in_use(game(), *place) : nullptr;
}

void EditorInterface::bind_handlers()
{
    // An edit with a snapshot first; nothing more when no place is selected.
    const auto edit = [this](auto change) {
        // The handler ignores its arguments; while quiet_checks_ is set it does nothing, not even
        // the snapshot, and otherwise the snapshot is taken even when nothing is selected.
        return [this, change](auto&&...) {
            if (quiet_checks_)
                return;
            snapshot();
            if (selected_place() != nullptr)
                change();
        };
    };
    // The coordinate edits are not wrapped: on_coords_edited takes its own snapshot and is not
    // silenced by quiet_checks_, so the panel fills them with set_text_quietly.
    edit_box("/coord_x").connect_user_edit([this] { on_coords_edited(); });
    edit_box("/coord_y").connect_user_edit([this] { on_coords_edited(); });
    edit_box("/lighting_image").connect_user_edit(edit([this] {
        if (logic::ObjDrawingParams* p = selected_params())
            p->lighting_image = ravel::narrow(edit_box("/lighting_image").text());
    }));
    check("/visible").connect_checked(edit([this] {
        if (logic::ObjDrawingParams* p = selected_params())
            p->visible = check("/visible").is_checked();
    }));
    // selected_place is dereferenced directly because the wrapper runs this only when a place is
    // selected.
    check("/obj_light_on").connect_checked(edit([this] {
        selected_place()->light_on = check("/obj_light_on").is_checked();
    }));
    check("/reflection_hor").connect_checked(edit([this] {
        if (logic::ObjDrawingParams* p = selected_params())
            p->presentation.reflection_hor = check("/reflection_hor").is_checked();
    }));
    check("/reflection_ver").connect_checked(edit([this] {
        if (logic::ObjDrawingParams* p = selected_params())
            p->presentation.reflection_ver = check("/reflection_ver").is_checked();
    }));
    // Not wrapped: no snapshot is taken, and the colour comes from the colour-shift slider's
    // current value.
    check("/colouring").connect_checked([this](bool on) {
        if (logic::ObjDrawingParams* p = quiet_checks_ ? nullptr : selected_params()) {
            p->presentation.colouring = on;
            const Wren::Color c = hue_colour(slider("/colors_shift").value());
            p->presentation.colouring_color = {c.mRed, c.mGreen, c.mBlue};
        }
    });
    button("/add-key").set_click_handler([this] { add_key(); });
    button("/del-key").set_click_handler([this] { delete_key(); });
    button("/delete").set_click_handler([this] { delete_place(); });
    button("/save").set_click_handler([this] { save_marking(); });
    button("/plane_inc").set_click_handler([this] { next_plane(); });
    button("/plane_dec").set_click_handler([this] { previous_plane(); });
    button("/reread-objs").set_click_handler([this] { reread_objects(); });
    button("/obj_up").set_click_handler([this] { raise_level(); });
    button("/obj_down").set_click_handler([this] { lower_level(); });
    // Each list reports its chosen line through the second handler.
    list("/groups-list").connect_second_handler([this](int line) { fill_group_objects(line); });
    list("/group-list").connect_second_handler([this](int line) { on_object_chosen(line); });
    list("/shadows").connect_second_handler([this](int line) { on_shadow_chosen(line); });
    list("/levels").connect_second_handler([this](int line) { choose_level(line); });
    // The names are string literals, so the captured pointers stay valid for the life of the
    // handlers.
    for (const char* name : {"/brightness", "/contrast", "/saturation", "/alpha", "/colors_shift", "/shadow_alpha"})
        slider(name).set_on_change([this, name] { on_property_slider(name); });
    for (const char* name : {"/angle", "/scale", "/shadow_angle", "/shadow_scale"})
        slider(name).set_on_change([this, name] { on_angle_or_scale(name); });
}

// Edits and lists are hidden through SetShown, the other kinds through set_visible.
void EditorInterface::show_children(bool shown)
{
    for (auto& [name, c] : controls_->edits)
        c->SetShown(shown);
    for (auto& [name, c] : controls_->buttons)
        c->set_visible(shown);
    for (auto& [name, c] : controls_->lists)
        c->SetShown(shown);
    for (auto& [name, c] : controls_->checks)
        c->set_visible(shown);
    for (auto& [name, c] : controls_->sliders)
        c->set_visible(shown);
}

// Life cycle.

void EditorInterface::show_at_left()
{
    set_visible(true);
    set_position({0, 0});
}

void EditorInterface::show_at_right()
{
    set_visible(true);
    // For a width of 800 and a 200-wide panel, the panel starts at x = 600.
    set_position({editor_screen_lx.value() - dimensions().width, 0});
}

void EditorInterface::load_document()
{
    // The drag handle is dropped before the places are replaced.
    drag_handle_.reset();
    // The editor works on a copy of the marking's places; save_marking copies them back.
    places() = game().level_marking().places();
    // A selection from the old places would be meaningless, so it is cleared, which also resets
    // the panel.
    select_place(std::nullopt);
    attach_place_renderers();
}

void EditorInterface::activate()
{
    // The document is loaded before the lists are filled; fill_levels then marks the level the
    // desktop shows.
    load_document();
    show_children(true);
    fill_groups();
    fill_shadows();
    fill_levels();
}

void EditorInterface::deactivate()
{
    // The selection is cleared while the controls still exist, then they are hidden and the
    // renderers let go.
    select_place(std::nullopt);
    show_children(false);
    detach_place_renderers();
}

void EditorInterface::set_mode(int mode)
{
    // Setting the current mode again keeps a drag in progress; a real change drops it.
    if (mode == mode_)
        return;
    drag_handle_.reset();
    mode_ = mode;
}

void EditorInterface::next_plane()
{
    const std::size_t count = game().planes().size();
    // The plane index stays between 0 and count - 1; with no planes it does not move.
    if (count != 0 && current_plane_ + 1 < count)
        ++current_plane_;
}

void EditorInterface::previous_plane()
{
    if (current_plane_ > 0)
        --current_plane_;
}

// Selection and the refresh of the panel.

void EditorInterface::select_place(std::optional<std::size_t> index)
{
    // An index past the last place becomes no selection; the panel is refreshed either way.
    selected_ = index && *index < places().size() ? index : std::nullopt;
    refresh_controls();
}

void EditorInterface::refresh_selected()
{
    // Runs the selection again with the same index to reload the panel after the place changed
    // elsewhere.
    if (selected_)
        select_place(selected_);
}

void EditorInterface::refresh_controls()
{
    logic::Place* place = selected_place();
    logic::ObjDrawingParams* p = selected_params();
    // Without a place or its parameters, the panel shows neutral values.
    if (place == nullptr || p == nullptr) {
        // set_checked runs the check's handler on a change: the quiet flag keeps it from editing.
        const bool was = quiet_checks_;
        // The old flag value is kept so that a nested refresh does not clear a flag set by its
        // caller.
        quiet_checks_ = true;
        check("/visible").set_checked(true);
        for (const char* name : {"/obj_light_on", "/reflection_hor", "/reflection_ver", "/colouring"})
            check(name).set_checked(false);
        quiet_checks_ = was;
        // With nothing selected, slider change handlers find no parameters and return, so these
        // resets edit nothing.
        for (const char* name : {"/brightness", "/contrast", "/saturation", "/colors_shift", "/alpha", "/angle",
                                 "/shadow_alpha", "/shadow_angle"})
            slider(name).set_value(0.0f);
        slider("/scale").set_value(1.0f);
        slider("/shadow_scale").set_value(1.0f);
        edit_box("/lighting_image").set_text_quietly(L"");
        return;
    }
    const bool was = quiet_checks_;
    // set_checked fires the check handlers, which stay silent while the flag is set.
    quiet_checks_ = true;
    edit_box("/parent-id").set_text_quietly(ravel::widen(place->name));
    check("/visible").set_checked(p->visible);
    check("/obj_light_on").set_checked(place->light_on);
    check("/reflection_hor").set_checked(p->presentation.reflection_hor);
    check("/reflection_ver").set_checked(p->presentation.reflection_ver);
    // Selects the place's group and object in the two lists, refilling the object list.
    sync_object_lists(place->obj_name);
    ravel::wren::ListBox& shadows = list("/shadows");
    // Cleared first; the last line matching the shadow name is then selected, and an empty name
    // leaves no line selected, not even "<empty>".
    shadows.set_selected_index(-1);
    const std::wstring shadow = ravel::widen(place->shadow_name);
    for (int i = 0; i < shadows.line_count(); ++i)
        if (!shadow.empty() && shadows.line(i) == shadow)
            shadows.set_selected_index(i);
    // The cast truncates toward zero: a position of 12.7 shows as "12".
    edit_box("/coord_x").set_text_quietly(decimal(static_cast<long long>(p->position.x)));
    edit_box("/coord_y").set_text_quietly(decimal(static_cast<long long>(p->position.y)));
    edit_box("/level").set_text_quietly(decimal(p->level));
    // The key list is rebuilt from the place's keys.
    ravel::wren::ListBox& keys = list("/keys-list");
    keys.clear();
    for (const std::string& key : place->keys.keys())
        keys.add_line(ravel::widen(key));
    // The new-key box is emptied for every selection.
    edit_box("/key-curr").set_text_quietly(L"");
    const logic::QuadTransform& t = p->presentation;
    slider("/brightness").set_value(t.brightness);
    slider("/contrast").set_value(t.contrast);
    slider("/saturation").set_value(t.saturation);
    slider("/colors_shift").set_value(t.colors_shift);
    slider("/alpha").set_value(t.alpha);
    slider("/angle").set_value(t.angle);
    slider("/scale").set_value(t.scale);
    check("/colouring").set_checked(t.colouring);
    slider("/shadow_alpha").set_value(p->shadow.alpha);
    slider("/shadow_angle").set_value(p->shadow.angle);
    slider("/shadow_scale").set_value(p->shadow.scale);
    edit_box("/lighting_image").set_text_quietly(ravel::widen(p->lighting_image));
    // The flag goes back only after every check has been set.
    quiet_checks_ = was;
}

// The panel's edits.

void EditorInterface::on_coords_edited()
{
    // The snapshot is taken before the selection is looked at, so an edit with nothing selected
    // still records one.
    snapshot();
    if (logic::ObjDrawingParams* p = selected_params()) {
        // std::atof gives 0 for text that is not a number: "abc" moves the place to x = 0.
        p->position.x = static_cast<float>(std::atof(ravel::narrow(edit_box("/coord_x").text()).c_str()));
        p->position.y = static_cast<float>(std::atof(ravel::narrow(edit_box("/coord_y").text()).c_str()));
    }
}

void EditorInterface::on_property_slider(const std::string& name)
{
    logic::ObjDrawingParams* p = selected_params();
    if (p == nullptr)
        return;
    const float v = slider(name).value();
    logic::QuadTransform& t = p->presentation;
    // The slider's name picks the field; a name not listed changes nothing.
    if (name == "/brightness")
        t.brightness = v;
    else if (name == "/contrast")
        t.contrast = v;
    else if (name == "/saturation")
        t.saturation = v;
    else if (name == "/alpha")
        t.alpha = v;
    else if (name == "/shadow_alpha")
        p->shadow.alpha = v;
    else if (name == "/colors_shift") {
        t.colors_shift = v;
        // A new colour shift also recomputes the colour used by colouring.
        const Wren::Color c = hue_colour(v);
        t.colouring_color = {c.mRed, c.mGreen, c.mBlue};
    }
}

void EditorInterface::on_angle_or_scale(const std::string& name)
{
    logic::ObjDrawingParams* p = selected_params();
    if (p == nullptr)
        return;
    // Names starting with "/shadow_" edit the shadow transform, the others the picture's.
    const bool shadow = name.rfind("/shadow_", 0) == 0;
    logic::QuadTransform& t = shadow ? p->shadow : p->presentation;
    SlidebarEdit& s = slider(name);
    if (name == "/angle" || name == "/shadow_angle") {
        t.set_angle(s.value());
        // The slider is set back to the angle that set_angle left in the transform; the scale
        // below works the same way.
        s.set_value(t.angle);
    } else {
        t.set_scale(s.value());
        s.set_value(t.scale);
    }
}

void EditorInterface::add_key()
{
    snapshot();
    logic::Place* place = selected_place();
    const std::string key = ravel::narrow(edit_box("/key-curr").text());
    // An empty key or one already present is ignored, although the snapshot above is already
    // taken.
    if (place == nullptr || key.empty() || place->keys.contains(key))
        return;
    place->keys.add(key);
    list("/keys-list").add_line(ravel::widen(key));
}

void EditorInterface::delete_key()
{
    snapshot();
    logic::Place* place = selected_place();
    ravel::wren::ListBox& keys = list("/keys-list");
    const int line = keys.selected_index();
    // A missing selection or a line out of range does nothing.
    if (place == nullptr || line < 0 || line >= keys.line_count())
        return;
    // The key is removed by its text, then its line, and the list is left with no selection.
    place->keys.remove(ravel::narrow(keys.line(line)));
    keys.remove_line(line);
    keys.set_selected_index(-1);
}

// The object, shadow and level lists.

void EditorInterface::fill_groups()
{
    ravel::wren::ListBox& groups = list("/groups-list");
    groups.clear();
    for (const std::string& name : game().objs_data().group_names())
        groups.add_line(ravel::widen(name));
}

void EditorInterface::fill_group_objects(int group_line)
{
    ravel::wren::ListBox& objects = list("/group-list");
    // Cleared first, so an invalid group line leaves the object list empty.
    objects.clear();
    ravel::wren::ListBox& groups = list("/groups-list");
    if (group_line < 0 || group_line >= groups.line_count())
        return;
    // "<empty>" always comes first, so object lines follow from index 1.
    objects.add_line(empty_line);
    // Dynamic objects are not offered for placement.
    for (const auto& data : game().objs_data().objs_of_group(ravel::narrow(groups.line(group_line))))
        if (data->kind != logic::ObjData::dynamic_kind)
            objects.add_line(ravel::widen(data->name));
}

void EditorInterface::sync_object_lists(const std::string& obj_name)
{
    ravel::wren::ListBox& groups = list("/groups-list");
    ravel::wren::ListBox& objects = list("/group-list");
    // Both lists are deselected first, so an object with no data leaves nothing selected and the
    // object list as it was.
    groups.set_selected_index(-1);
    objects.set_selected_index(-1);
    const auto data = game().objs_data().obj_data(obj_name);
    if (!data)
        return;
    const std::wstring group = ravel::widen(data->group);
    // Finding the group refills the object list before the object is searched for in it.
    for (int i = 0; i < groups.line_count(); ++i)
        if (groups.line(i) == group) {
            groups.set_selected_index(i);
            fill_group_objects(i);
            break;
        }
    const std::wstring name = ravel::widen(obj_name);
    for (int i = 0; i < objects.line_count(); ++i)
        if (objects.line(i) == name) {
            objects.set_selected_index(i);
            break;
        }
}

void EditorInterface::on_object_chosen(int line)
{
    snapshot();
    logic::Place* place = selected_place();
    ravel::wren::ListBox& objects = list("/group-list");
    if (place == nullptr || line < 0 || line >= objects.line_count())
        return;
    const std::wstring text = objects.line(line);
    // The "<empty>" line clears the object name.
    const std::string name = text == empty_line ? std::string() : ravel::narrow(text);
    // The picture is fitted to the new name before the place takes it.
    if (logic::ObjDrawingParams* p = selected_params())
        fit_to_picture(name, p->presentation);
    place->obj_name = name;
}

void EditorInterface::fill_shadows()
{
    ravel::wren::ListBox& shadows = list("/shadows");
    shadows.clear();
    // "<empty>" comes first, so line i + 1 holds the shadow at index i.
    shadows.add_line(empty_line);
    for (const auto& shadow : game().objs_data().shadows())
        shadows.add_line(ravel::widen(shadow->file_name));
}

void EditorInterface::on_shadow_chosen(int line)
{
    snapshot();
    logic::Place* place = selected_place();
    ravel::wren::ListBox& shadows = list("/shadows");
    if (place == nullptr || line < 0 || line >= shadows.line_count())
        return;
    const std::wstring text = shadows.line(line);
    // Choosing "<empty>" clears the shadow.
    place->shadow_name = text == empty_line ? std::string() : ravel::narrow(text);
}

void EditorInterface::fill_levels()
{
    ravel::wren::ListBox& levels = list("/levels");
    levels.clear();
    // level_infos_ runs parallel to the list's lines, and choose_level indexes it by line.
    level_infos_.clear();
    core::Campaign& campaign = desktop_.session().campaign();
    for (unsigned c = 0; c < campaign.num_chapters(); ++c) {
        const auto& chapter = campaign.chapter(static_cast<int>(c));
        for (unsigned g = 0; g < chapter.num_groups(); ++g) {
            const auto& group = chapter.group(static_cast<int>(g));
            for (unsigned l = 0; l < group.num_levels(); ++l) {
                const auto& level = group.level(static_cast<int>(l));
                // Levels without a game action, or whose action data is not a game level, are left
                // out.
                const int action = level.game_action_index();
                if (action < 0)
                    continue;
                const auto data = boost::dynamic_pointer_cast<core::LevelActionData_Game>(
                    level.actions[static_cast<std::size_t>(action)].data);
                if (!data)
                    continue;
                levels.add_line(ravel::widen(data->file_name));
                level_infos_.emplace_back(core::LevelID(static_cast<int>(c), static_cast<int>(g), static_cast<int>(l)),
                                          data->level_path());
            }
        }
    }
    // Dialog files in the levels folder follow the campaign levels in the list.
    const ravel::FileFinder finder(core::levels_folder() + "/dialogs/*.xml", ravel::FileFinder::mask_files);
    for (auto it = finder.begin(); it != finder.end(); ++it) {
        const std::string path = it.path();
        // Entries the finder reports but that are not files are skipped.
        if (!ravel::file_exists(path.c_str()))
            continue;
        std::string name = it.name();
        std::string base = path;
        // ".xml" is cut from both the shown name and the stored path: "intro.xml" shows as
        // "intro".
        for (std::string* text : {&name, &base})
            if (text->size() >= 4 && text->compare(text->size() - 4, 4, ".xml") == 0)
                text->erase(text->size() - 4);
        levels.add_line(ravel::widen(name));
        level_infos_.emplace_back(base);
    }
    // Every line naming the desktop's current level file is selected in turn, so the last match
    // stays selected.
    for (std::size_t i = 0; i < level_infos_.size(); ++i)
        if (level_infos_[i].file() == desktop_.level_info().file())
            levels.set_selected_index(static_cast<int>(i));
}

void EditorInterface::choose_level(int line)
{
    // Lines out of range are ignored.
    if (line < 0 || static_cast<std::size_t>(line) >= level_infos_.size())
        return;
    const LevelInfo info = level_infos_[static_cast<std::size_t>(line)];
    // Choosing the level already shown does nothing.
    if (info.file() == desktop_.level_info().file())
        return;
    // Drags and renderers are let go before the desktop switches level; load_document then
    // attaches renderers for the new places.
    drag_handle_.reset();
    shadow_drag_.active = false;
    detach_place_renderers();
    desktop_.set_level_info(info);
    desktop_.prepare_game();
    load_document();
}

// Saving and rereading.

void EditorInterface::save_marking()
{
    // Collects the paths actually written, level data first, then masks.
    last_saved_.clear();
    logic::LevelMarking& marking = game().level_marking();
    // The editor's copy of the places goes back into the marking before it is written.
    marking.set_places(places());
    core::ObjsDataReader& reader = desktop_.objs_data_reader();
    const int mask = ravel::io::Stream::default_exceptions;
    std::string moved;
    try {
        const std::string path = marking.name() + ".dat";
        // save_with_user_copy returns the path it wrote; when that differs from the one asked for,
        // the path is listed for the notice below.
        last_saved_.push_back(core::save_with_user_copy(
            path, [&marking](ravel::io::OStream& out) { marking.save_dat(out); }, mask));
        if (last_saved_.back() != path)
            moved += last_saved_.back() + "\n";
        // The masks are kept expanded while the editor is on; a copy is trimmed for the file.
        const std::string masks = reader.masks_file();
        last_saved_.push_back(core::save_with_user_copy(
            masks, [&reader](ravel::io::OStream& out) { reader.write_masks(out); }, mask));
        // Runs after the masks are written, so the editor keeps working on expanded masks.
        reader.expand_masks();
        if (last_saved_.back() != masks)
            moved += last_saved_.back() + "\n";
    } catch (const std::exception& e) {
        // On failure the error is logged and shown, and last_saved_ keeps only the files written
        // before it.
        ravel::log_error << "The editor could not save: " << e.what() << std::endl;
        platform::message_box::Request request;
        request.caption = "Editor";
        request.text = std::string("Could not save: ") + e.what();
        platform::message_box::show(request);
        return;
    }
    // One notice lists every file that went to the user's data folder.
    if (!moved.empty()) {
        platform::message_box::Request request;
        request.caption = "Editor";
        request.text = "The data folder cannot be written; saved in the user's data folder:\n" + moved;
        platform::message_box::show(request);
    }
}

void EditorInterface::reread_objects()
{
    // The image cache is cleared first, so reread pictures are loaded again.
    if (ravel::wren::Skin* skin = ravel::wren::skin())
        skin->clear_image_cache();
    desktop_.objs_data_reader().read_all(true);
    for (logic::Place& place : places()) {
        // Each place's parameters are fitted again to the reread pictures, and its renderer's
        // caches are cleared.
        for (logic::ObjDrawingParams& p : place.params)
            fit_to_picture(place.obj_name, p.presentation);
        if (const auto renderer = renderer_of(place))
            renderer->drawer().clear_caches();
    }
}

} // namespace ravel::gloam::gui
