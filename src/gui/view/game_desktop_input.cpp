// The game desktop's input: the events it takes, its keys, and what a click does in play mode
// and in the editor's marking mode.
#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "base/profile.h"
#include "core/objs_data_reader.h"
#include "core/session.h"
#include "framework/widgets/widget_manager.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/obj_renderer.h"
#include "logic/objs.h"
#include "platform/message_box.h"
#include "logic/hit_index.h"
#include "logic/level_desc.h"
#include "wren/config_value.h"
#include "wren/control_impl.h"
#include "wren/events.h"

namespace ravel::gloam::gui {

namespace {

// Read-only config switch. While it is false, which is its default, the F2, F3, F4, C, X and P
// keys do nothing in on_key_press.
ravel::wren::ConfigValueReadOnly<bool> input_cheating("debug/@cheating", false);
// When true, each select press in play mode ends with play_open_effects.
ravel::wren::ConfigValueReadOnly<bool> play_open_obj("debug/@play_open_obj", false);

namespace key {
// Key codes as KeyPressEvent::key() delivers them. on_key_press and editor_key switch on them, and
// any code not listed here falls to their default and does nothing.
enum : int {
    escape = 27,
    space = 32,
    left = 37,
    right = 39,
    del = 46,
    c = 67,
    d = 68,
    e = 69,
    m = 77,
    p = 80,
    s = 83,
    t = 84,
    v = 86,
    x = 88,
    z = 90,
    f2 = 113,
    f3 = 114,
    f4 = 115,
    f5 = 116,
    f6 = 117,
    f7 = 118,
    plus = 187,
    minus = 189,
};
} // namespace key

// True when the event's dynamic type is T or derives from T.
template <class T>
bool is(const ravel::wren::events::Event& event)
{
    return dynamic_cast<const T*>(&event) != nullptr;
}

// The text of the failed automatic marking (UTF-8, as the message box takes it).
const char* const auto_mark_failed_text =
    "Алгоритм авторазметки не всегда сможет заполнить уровень в соответствии с заданием";

} // namespace

// Claims eleven kinds of pointer, button, wheel, char and key events and refuses all others.
// process_event handles none of the middle, wheel or char events, so for those it returns its
// default result.
ravel::wren::EventResult GameDesktop::accepts_event(ravel::wren::events::Event& event)
{
    using namespace ravel::wren;
    const bool taken = is<PositionEvent>(event) || is<SelectPressEvent>(event) || is<SelectReleaseEvent>(event) ||
                       is<ContextPressEvent>(event) || is<ContextReleaseEvent>(event) || is<MiddlePressEvent>(event) ||
                       is<MiddleReleaseEvent>(event) || is<WheelEvent>(event) || is<CharEvent>(event) ||
                       is<KeyPressEvent>(event) || is<KeyReleaseEvent>(event);
    return EventResult(taken);
}

ravel::wren::EventResult GameDesktop::process_event(ravel::wren::events::Event& event)
{
    using namespace ravel::wren;
    EventResult result;
    Impl_& d = *impl_;
    // The game acts on keys and on its own click handling only when no widget is the event's
    // receiver. The editor's press and release hooks below run either way, so its panel sees every
    // button change.
    const bool free_event = event.receiver() == nullptr;
    if (auto* press = dynamic_cast<KeyPressEvent*>(&event)) {
        if (!free_event)
            return result;
        // Escape goes only to on_menu. It counts as handled only when an on_menu callback is set.
        if (press->key() == key::escape) {
            if (d.on_menu) {
                d.on_menu();
                result.set(true);
            }
            return result;
        }
        // Every other key goes to on_key_press and is left unhandled, so the event can still
        // travel on.
        d.on_key_press(press->key());
        return result;
    }
    if (auto* release = dynamic_cast<KeyReleaseEvent*>(&event)) {
        if (!free_event)
            return result;
        // Clears the scroll flag that on_key_press set when the same arrow was pressed.
        if (release->key() == key::left)
            d.scroll_left_key = false;
        else if (release->key() == key::right)
            d.scroll_right_key = false;
        return result;
    }
    if (is<PositionEvent>(event)) {
        // Pointer moves are claimed only while the game runs, so a paused game lets them pass.
        result.set(!d.game.is_paused());
        return result;
    }
    if (is<SelectPressEvent>(event)) {
        if (free_event && !d.game.is_paused()) {
            // Mode 0 is play. Any other mode sends the click to the editor's scene handling.
            if (d.game.mode() == 0)
                d.on_select_press();
            else
                d.on_editor_press();
            result.set(true);
        }
        if (d.editor)
            d.editor->on_left_press();
        return result;
    }
    if (is<SelectReleaseEvent>(event)) {
        if (d.editor)
            d.editor->on_left_release();
        return result;
    }
    if (is<ContextPressEvent>(event)) {
        if (free_event && !d.game.is_paused()) {
            // In mode 0 a context press is claimed but does nothing in the game.
            if (d.game.mode() != 0)
                d.on_editor_context_press();
            result.set(true);
        }
        if (d.editor)
            d.editor->on_right_press();
        return result;
    }
    if (is<ContextReleaseEvent>(event)) {
        if (d.editor)
            d.editor->on_right_release();
        return result;
    }
    return result;
}

// True only when an editor exists, is visible and contains the mouse position.
bool GameDesktop::Impl_::editor_panel_under_mouse() const
{
    return editor && editor->is_visible() && editor->contains(owner->mouse_position());
}

void GameDesktop::Impl_::on_editor_press()
{
    // Clicks on the editor's own panel are left to the panel. Only clicks on the scene reach
    // on_scene_click.
    if (editor && !editor_panel_under_mouse())
        editor->on_scene_click();
}

void GameDesktop::Impl_::on_editor_context_press()
{
    if (editor_panel_under_mouse())
        return;
    // Every dynamic object under the pointer (and under its mirror in the differences mode) shows
    // its next state; the editor's panel follows the selected place's parameters of that state.
    const auto next_states_at = [this](const ravel::math::Vector2f& point) {
        // find_in_box yields weak references. Expired ones and objects that are not DynamicObj are
        // skipped.
        for (const auto& weak : game.hit_index().find_in_box(game, point))
            if (const auto dynamic = boost::dynamic_pointer_cast<logic::DynamicObj>(weak.lock()))
                dynamic->next_state();
        if (editor)
            editor->refresh_selected();
    };
    next_states_at(owner->mouse_point());
    if (is_over_picture())
        next_states_at(mirrored_point());
}

void GameDesktop::Impl_::on_key_press(int key)
{
    // cheat is read once per key press. editor_free gates the editing shortcuts: an editor exists,
    // marking mode (1) is on, and the editor does not hold focus.
    const bool cheat = input_cheating.value();
    const bool marking = game.mode() == 1;
    const bool editor_free = editor && marking && !editor->has_focus();
    switch (key) {
    // Space needs no cheat switch. It does nothing when no on_break callback is set.
    case key::space:
        if (on_break)
            on_break();
        return;
    case key::left: scroll_left_key = true; return;
    case key::right: scroll_right_key = true; return;
    case key::f2:
        if (cheat && level_info.has_level())
            save_game();
        return;
    case key::f3:
        if (cheat && level_info.has_level() && restore_game()) {
            // the restored level starts on the break screen (restore_game ran on_break)
        }
        return;
    // F4 leaves or enters marking mode. On leaving, the masks are trimmed, the editor's places go
    // to the level marking and automatic marking runs; a failure only shows a message box and the
    // switch still happens. On entering, the panel shows at the left and the masks are expanded.
    case key::f4:
        if (!cheat || !editor)
            return;
        if (marking) {
            editor->hide();
            session->objs_data_reader().trim_masks();
            game.level_marking().set_places(editor->places());
            if (!game.level_marking().auto_mark(game)) {
                platform::message_box::Request request;
                request.text = auto_mark_failed_text;
                request.caption = "Error";
                platform::message_box::show(request);
            }
            // The task entries are cleared after marking, because leaving the marking mode changes
            // the level objects.
            interface.clear_tasks();
        } else {
            editor->show_at_left();
            session->objs_data_reader().expand_masks();
        }
        // marking was read before the switch, so mode 1 becomes 0 and any other mode becomes 1.
        game.set_mode(marking ? 0 : 1);
        // The editor's activation follows the mode read back from the game, not the computed one.
        if (game.mode() == 1)
            editor->activate();
        else
            editor->deactivate();
        return;
    // F5, F6 and F7 need neither the cheat switch nor marking mode, only an editor.
    case key::f5:
        if (editor)
            editor->show_at_left();
        return;
    case key::f6:
        if (editor)
            editor->hide();
        return;
    case key::f7:
        if (editor)
            editor->show_at_right();
        return;
    // Outside marking mode, C completes the mission and X fails it, if there is a mission. In
    // marking mode with an unfocused editor, C copies the transform and X redoes.
    case key::c:
    case key::x:
        if (!cheat || !editor)
            return;
        if (!marking) {
            if (game.mission()) {
                if (key == key::c)
                    game.mission()->set_complete();
                else
                    game.mission()->set_failed();
            }
        } else if (!editor->has_focus()) {
            if (key == key::c)
                editor->copy_transform();
            else
                editor->redo();
        }
        return;
    // These shortcuts need editor_free but not the cheat switch. editor_key maps each one to an
    // editor command.
    case key::v:
    case key::z:
    case key::d:
    case key::t:
    case key::m:
    case key::s:
    case key::e:
    case key::plus:
    case key::minus:
        if (editor_free)
            editor_key(key);
        return;
    case key::del:
        // Delete also requires that no widget has focus, or that there is no widget manager. This
        // keeps Delete typed into a focused widget from removing a place.
        if (editor_free && (owner->widget().mManager == nullptr || owner->widget().mManager->mFocusWidget == nullptr))
            editor->delete_place();
        return;
    case key::p:
        if (cheat && (!editor || !editor->has_focus())) {
            // The report is written and then the counters are reset, so each report covers the
            // time since the previous P.
            ravel::profile_write_report(1.0f);
            ravel::profile_reset();
        }
        return;
    default: return;
    }
}

// Reached only through editor_free, so editor is non-null here.
void GameDesktop::Impl_::editor_key(int key)
{
    switch (key) {
    case key::v: editor->paste_transform(); return;
    case key::z: editor->undo(); return;
    case key::d: editor->set_mode(EditorInterface::mode_default); return;
    case key::t: editor->set_mode(EditorInterface::texture_corners); return;
    case key::m: editor->set_mode(EditorInterface::mask_edit); return;
    case key::s: editor->set_mode(EditorInterface::mask_source_choosing); return;
    case key::e: editor->set_mode(EditorInterface::select); return;
    case key::plus: editor->next_plane(); return;
    case key::minus: editor->previous_plane(); return;
    default: return;
    }
}

// The debug aid: the open effect (without completion) on every dynamic object that has an object
// renderer with a picture drawn.
void GameDesktop::Impl_::play_open_effects()
{
    // Effects are collected during the walk and handed to the owner only after both loops end.
    std::vector<std::shared_ptr<BasicRenderer>> effects;
    // Walks dynamic objects by index. The first index whose weak pointer is empty ends the walk.
    for (int n = 0;; ++n) {
        const boost::shared_ptr<logic::DynamicObj> obj = game.dynamic_obj_at(n).lock();
        if (!obj)
            break;
        // Only the first ObjRenderer showing obj counts, because of the break below. It yields no
        // effect when its drawer has no current image.
        for (const auto& renderer : renderers) {
            auto* shown = dynamic_cast<ObjRenderer*>(renderer.get());
            if (shown == nullptr || shown->object().lock() != obj)
                continue;
            if (shown->drawer().current_image())
                effects.push_back(create_open_obj_effect(*owner, shown->drawer().current_image(),
                                                         shown->drawer().drawn_position(), obj->params, {}));
            break;
        }
    }
    for (const auto& effect : effects)
        owner->add_renderer(effect);
}

void GameDesktop::Impl_::on_select_press()
{
    // Ghosts see the click first, before any listener or the game.
    for (const auto& ghost : live_ghosts())
        ghost->on_click(owner->mouse_position());
    auto click = boost::make_shared<logic::GameActionData_OnClick>();
    const logic::GameAction action(logic::GameActionKind::view_click, click);
    // A fresh OnClick record is dispatched as view_click so listeners can clear its proceed flag.
    session->game_actions().dispatch(action);
    // The game gets the click only when play input is enabled, the pointer is not over the
    // interface panel, and proceed is still set after the dispatch.
    if (play_input_enabled && !interface.is_over_panel(owner->mouse_position()) && click->proceed)
        game.on_click();
    // The open-effects aid runs whether or not the game took the click.
    if (play_open_obj.value())
        play_open_effects();
}

} // namespace ravel::gloam::gui
