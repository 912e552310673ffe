// The main menu: the hub between levels, the bottom screen of the stack. It shows the title
// background, the animated decorations (gui/effects/main_menu_effects.h), a greeting with the current
// player's name, the publisher and developer logos, a publisher link, the version line and the
// buttons play, options, results, exit and change player.
//
// Contract:
// - Each activation makes sure somebody is logged in: nothing when a profile is; with an empty
//   store a new-player screen that cannot be cancelled (the name is added and logged in); else the
//   last logged profile when the store has it, otherwise the select-player screen. With a
//   profile logged in the greeting ("menu/main/welcome" with %name%) is centred on the skin point.
// - "debug/@open_single_mode" marks the current player's single mode open on activation and the
//   activation goes on.
// - The decorations are made by the first step that finds the menu enabled, on top and with no
//   queued request, and are dropped when the menu is disabled (a plain screen above it); modal
//   screens leave them running. Stars follow whether the display runs with 3-D acceleration.
// - Buttons: play starts the play flow (gui/app/play_flow.h); options, results, exit (confirmation)
//   and change player open their modal screens through the session controller; the publisher
//   button opens "website.url" when the file exists.
// - The version line is the application's version, drawn with the common skin's "/version" font
//   and colour, ending at the screen's right edge.
// - "debug/@cheating" with D held (the adapter's key state) writes "items.html" and the object
//   pictures ("images/") into the user's data folder on every such frame; pictures already there
//   are kept.
// - "debug/@draw_control_rect" outlines the four main buttons.
// - Main thread only.
#pragma once

#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class Control;
class ImagePushButton;
class ImageTextPushButton;
class StaticString;
} // namespace ravel::wren

namespace ravel::gloam::gui {

class MainMenuEffects;

// The publisher line ("menu/main/publisher_text") on the parent, sized to its text; the credits
// page shows it too.
std::unique_ptr<ravel::wren::StaticString> make_publisher_text(ravel::wren::Control& parent);

class MainMenuScreen : public BasicScreen {
public:
    explicit MainMenuScreen(ScreenSystem* system);
    ~MainMenuScreen() override;

    ravel::wren::ImageTextPushButton& play_button() const;
    ravel::wren::ImageTextPushButton& options_button() const;
    ravel::wren::ImageTextPushButton& results_button() const;
    ravel::wren::ImageTextPushButton& exit_button() const;
    ravel::wren::ImageTextPushButton& logoff_button() const;
    ravel::wren::ImagePushButton& publisher_button() const;
    const std::wstring& greeting() const;
    // The greeting's top-left corner.
    ravel::math::Point2i greeting_position() const;
    MainMenuEffects* effects() const;

    void on_play();
    void on_options();
    void on_results();
    void on_exit();
    void on_logoff();
    void on_publisher();
    void on_new_player_named(const std::string& name);
    // Writes "items.html" and the pictures; answers the number of objects listed.
    int dump_items();

protected:
    void on_enabled() override;
    void on_disabled() override;
    void on_activated() override;
    void on_calculate() override;
    // The decorations' frames, the owl's blinks and the title's stars.
    bool step_changed_picture() const override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    void login_or_ask_player();
    void show_greeting();
    void draw_version(Wren::Graphics& graphics);

    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
