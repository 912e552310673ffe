// The player screens: NewPlayerScreen asks for the name of a new player, SelectPlayerScreen lists
// the profiles and logs one in, makes a new one or removes one. Both arrive with the game's modal
// transition and leave by popping.
//
// Contract (NewPlayerScreen, skin root "menu/new-player"):
// - OK is enabled exactly while the typed name is not empty and no profile has it; Enter obeys the
//   same rule, so no profile with an empty or taken name is ever made from this screen. An
//   accepted name goes to the name function, which pops the screen.
// - Escape and cancel hand the name function an empty name (cancel), only when the screen can be
//   cancelled; a screen that cannot be cancelled hides its cancel button, centres OK and ignores
//   Escape.
// - Typing is cut at "new_player_screen/@name_max_width" pixels (100 by default).
// - The name field takes the keyboard focus whenever the screen becomes the top screen.
//
// Contract (SelectPlayerScreen, skin root "menu/select-player"):
// - Each activation lists the store's profiles in order (a line index is a profile index) and
//   selects the last logged profile's line when the store has it, else the first line.
// - OK and remove are enabled exactly while a line is selected. OK, Enter or a double click logs
//   the line's profile in and pops the screen. Escape pops it.
// - New player opens a NewPlayerScreen that can be cancelled; a name pops it, adds and logs in the
//   profile and pops the list too; cancel returns to the list unchanged.
// - Remove asks ConfirmRemovePlayerScreen; a confirmed removal takes the profile out (the last
//   profile takes its place), logging the session out first when it was the logged-in one, and
//   the list is rebuilt when it is the top screen again.
// - A save of the store that fails is told to the player and the game goes on
//   (gui/app/profile_actions.h). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class EditBox;
class ImageTextPushButton;
class ListBox;
class PushScreenEffect;
class TextSpot;
} // namespace ravel::wren

namespace ravel::gloam::core {
class Session;
}

namespace ravel::gloam::gui {

class NewPlayerScreen : public BasicModalScreen {
public:
    NewPlayerScreen(ScreenSystem* system, bool can_cancel);
    ~NewPlayerScreen() override;

    void set_on_name(std::function<void(const std::string&)> on_name) { on_name_ = std::move(on_name); }
    bool can_cancel() const { return can_cancel_; }
    ravel::wren::EditBox& name_field() const { return *edit_; }
    ravel::wren::ImageTextPushButton& ok_button() const { return *ok_; }
    ravel::wren::ImageTextPushButton& cancel_button() const { return *cancel_; }
    const ravel::wren::TextSpot& prompt() const { return *prompt_; }

protected:
    void on_activated() override;
    void on_escape() override;
    void on_enter() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }

private:
    std::string typed_name() const;
    void on_text_changed();

    std::unique_ptr<ravel::wren::EditBox> edit_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> cancel_;
    std::unique_ptr<ravel::wren::TextSpot> prompt_;
    std::function<void(const std::string&)> on_name_;
    bool can_cancel_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

class SelectPlayerScreen : public BasicModalScreen {
public:
    explicit SelectPlayerScreen(ScreenSystem* system);
    ~SelectPlayerScreen() override;

    ravel::wren::ImageTextPushButton& ok_button() const { return *ok_; }
    ravel::wren::ImageTextPushButton& new_player_button() const { return *new_player_; }
    ravel::wren::ImageTextPushButton& remove_player_button() const { return *remove_player_; }
    ravel::wren::ListBox& list() const { return *list_; }

    void select_player(int index);
    void on_new_player();
    void on_new_player_named(const std::string& name);
    void on_remove_player();
    void remove_selected_player();

protected:
    void on_activated() override;
    void on_calculate() override;
    void on_escape() override;
    void on_enter() override;
    ravel::wren::PushScreenEffect* create_push_effect() override { return effect_.get(); }

private:
    core::Session& session() const;

    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> new_player_;
    std::unique_ptr<ravel::wren::ImageTextPushButton> remove_player_;
    std::unique_ptr<ravel::wren::ListBox> list_;
    std::unique_ptr<ravel::wren::PushScreenEffect> effect_;
};

} // namespace ravel::gloam::gui
