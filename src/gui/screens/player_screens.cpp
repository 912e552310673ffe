/*
 * Implements the two player dialogs. NewPlayerScreen collects a name in an edit box and enables OK
 * only while the name is free among the session's profiles. It hands the name to on_name_, or an
 * empty string on a cancel. SelectPlayerScreen lists the session's profiles and logs a player in,
 * or adds or removes one through the profile actions; it opens the name dialog for a new player.
 * The list is refilled only when the screen is activated, so each action checks its index against
 * the profile count at that moment.
 */
#include "gui/screens/player_screens.h"

#include "base/text_conversion.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/widgets/widget_manager.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/dialog_button.h"
#include "gui/screens/modal_screen_with_text.h"
#include "gui/app/profile_actions.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/control_impl.h"
#include "wren/edit_box.h"
#include "wren/gui/basic_screen.h"
#include "wren/list_box.h"
#include "wren/skin.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

// Read from "new_player_screen/@name_max_width", with 100 when the value is absent, and passed to
// the edit box as its maximum text width.
ravel::wren::ConfigValueReadOnly<int> name_max_width("new_player_screen/@name_max_width", 100);

const std::string new_player_root = "menu/new-player";
const std::string select_player_root = "menu/select-player";

} // namespace

// ---- New player ----

NewPlayerScreen::NewPlayerScreen(ScreenSystem* system, bool can_cancel)
    : BasicModalScreen(system, new_player_root),
      edit_(std::make_unique<ravel::wren::EditBox>(&control().widget(), new_player_root + "/edit")),
      ok_(make_push_button(control(), new_player_root + "/ok", [this] { on_enter(); })),
      cancel_(make_push_button(control(), new_player_root + "/cancel", [this] { on_escape(); })),
      prompt_(std::make_unique<ravel::wren::TextSpot>()), can_cancel_(can_cancel),
      effect_(make_modal_push_effect(*this))
{
    edit_->connect_edit_handler([this] { on_text_changed(); });
    edit_->set_max_text_width(name_max_width.value());
    // Without a cancel button, OK is centred on the control's width: a control 400 wide and a
    // button 100 wide put OK at x 150.
    const int width = control().dimensions().width;
    if (!can_cancel_) {
        ok_->set_position({(width - ok_->dimensions().width) / 2, ok_->position().y});
        cancel_->hide();
    }
    // OK stays disabled until the first edit runs on_text_changed.
    ok_->disable();

    ravel::wren::Skin& skin = *ravel::wren::skin();
    const std::string text_node = new_player_root + "/text";
    prompt_->set_font(skin.font_by_path(text_node));
    prompt_->set_color(skin.color(text_node));
    prompt_->set_text(skin.text(text_node));
    // A large box is set first; fit_to_text then sizes the spot to the prompt, and the centring
    // below uses that size.
    prompt_->set_dimensions({800, 600});
    prompt_->fit_to_text();
    prompt_->set_position({(width - prompt_->dimensions().width) / 2, skin.int_value(text_node, "position_y")});
}

NewPlayerScreen::~NewPlayerScreen() = default;

std::string NewPlayerScreen::typed_name() const { return ravel::narrow(edit_->text()); }

void NewPlayerScreen::on_activated()
{
    BasicModalScreen::on_activated();
    // Focus goes to the name field on each activation, so typing starts without a click; with no
    // widget manager, nothing gets focus.
    if (Wren::WidgetManager* manager = screen_system()->widget_manager())
        manager->SetFocus(edit_.get());
}

void NewPlayerScreen::on_text_changed()
{
    // OK follows name_is_free on every edit of the field.
    ok_->set_enabled(name_is_free(session_controller().session().profiles(), typed_name()));
}

void NewPlayerScreen::on_enter()
{
    // The OK button's rule, also for Enter: the field's change notice may not have run yet.
    const std::string name = typed_name();
    if (!name_is_free(session_controller().session().profiles(), name))
        return;
    if (on_name_)
        on_name_(name);
}

void NewPlayerScreen::on_escape()
{
    // Without can_cancel, Escape does nothing, so the player has to type a name; a cancel reaches
    // on_name_ as an empty string.
    if (can_cancel_ && on_name_)
        on_name_(std::string());
}

void NewPlayerScreen::on_screen_control_draw(Wren::Graphics& graphics) { prompt_->draw(graphics); }

// ---- Select player ----

SelectPlayerScreen::SelectPlayerScreen(ScreenSystem* system)
    : BasicModalScreen(system, select_player_root),
      ok_(make_push_button(control(), select_player_root + "/ok", [this] { on_enter(); })),
      new_player_(make_push_button(control(), select_player_root + "/new-player", [this] { on_new_player(); })),
      remove_player_(
          make_push_button(control(), select_player_root + "/remove-player", [this] { on_remove_player(); })),
      list_(std::make_unique<ravel::wren::ListBox>(&control().widget(), select_player_root + "/list-box")),
      effect_(make_modal_push_effect(*this))
{
    // Through the list's first handler, a line's index logs that player in directly.
    list_->connect_first_handler([this](int index) { select_player(index); });
}

SelectPlayerScreen::~SelectPlayerScreen() = default;

core::Session& SelectPlayerScreen::session() const { return session_controller().session(); }

void SelectPlayerScreen::on_activated()
{
    BasicModalScreen::on_activated();
    const core::Profiles& profiles = session().profiles();
    list_->clear();
    // The list is rebuilt in profile order, so a line index equals a profile index until the next
    // activation.
    for (unsigned i = 0; i < profiles.count(); ++i)
        list_->add_line(ravel::widen(profiles.at(i)->name()));
    const std::string last = session().last_logged_profile_name();
    // The last player who logged in is selected if that profile still exists; otherwise the first
    // line is selected, and an empty list selects nothing.
    if (profiles.find(last)) {
        const int line = list_->FindLine(ravel::widen(last));
        // A name that FindLine misses, reported as -1, leaves the list with no selection.
        if (line >= 0 && line < list_->line_count())
            list_->set_selected_index(line);
    } else if (list_->line_count() > 0) {
        list_->set_selected_index(0);
    }
}

void SelectPlayerScreen::on_calculate()
{
    BasicModalScreen::on_calculate();
    // OK and Remove follow the selection on every step; -1 means no line is selected.
    const bool selected = list_->selected_index() != -1;
    ok_->set_enabled(selected);
    remove_player_->set_enabled(selected);
}

void SelectPlayerScreen::on_escape() { screen_system()->pop_screen(); }

void SelectPlayerScreen::select_player(int index)
{
    // Indices outside the current profiles, such as -1 or a line left from a stale list, are
    // ignored.
    if (index < 0 || static_cast<unsigned>(index) >= session().profiles().count())
        return;
    // This screen is popped before the logout and the login, so it is already gone when the
    // session changes.
    screen_system()->pop_screen();
    session().logout();
    log_in(session(), static_cast<unsigned>(index));
}

void SelectPlayerScreen::on_enter()
{
    if (list_->selected_index() != -1)
        select_player(list_->selected_index());
}

void SelectPlayerScreen::on_new_player()
{
    NewPlayerScreen* screen = session_controller().new_player_screen(true);
    // The controller supplies the dialog with cancelling allowed, and this call routes its name to
    // this screen.
    screen->set_on_name([this](const std::string& name) { on_new_player_named(name); });
    screen_system()->push_modal_screen(screen);
}

void SelectPlayerScreen::on_new_player_named(const std::string& name)
{
    // This pops the name dialog both for a name and for a cancel, which arrives as an empty
    // string.
    screen_system()->pop_screen();
    if (!add_and_log_in(session(), name))
        return;
    // This screen is popped as well only when the add and login succeed; otherwise the player list
    // stays open.
    screen_system()->pop_screen();
}

void SelectPlayerScreen::on_remove_player()
{
    const int index = list_->selected_index();
    if (index < 0 || static_cast<unsigned>(index) >= session().profiles().count())
        return;
    ConfirmRemovePlayerScreen* confirm = session_controller().confirm_remove_player_screen(
        session().profiles().at(static_cast<unsigned>(index))->name());
    // The removal runs when the confirm dialog closes and reads the list's selection at that time,
    // not the index checked above.
    confirm->set_on_close([this] { remove_selected_player(); });
    screen_system()->push_modal_screen(confirm);
}

void SelectPlayerScreen::remove_selected_player()
{
    const int index = list_->selected_index();
    // A cleared selection (-1) removes nothing.
    if (index >= 0)
        remove_at(session(), static_cast<unsigned>(index));
}

} // namespace ravel::gloam::gui
