/*
 * Runs the options dialog over a GameSettings object that it owns. Each slider and check box is
 * wired so that a change is written into the settings and applied at once, while OK and Escape
 * only report a ButtonId to on_close_. Each time the screen is enabled, on_enabled copies the
 * settings into the controls, and on_calculate keeps the full-screen box in step with the window
 * on every step. The credits button pushes a credits screen through the session controller.
 * Drawing adds the slider and check-box titles taken from the skin.
 */
#include "gui/screens/options_screen.h"

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/dialog_button.h"
#include "gui/screens/modal_screen_with_text.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/app/user_settings.h"
#include "wren/app_options.h"
#include "wren/control_impl.h"
#include "wren/skin.h"
#include "wren/slidebar.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

namespace {

// Every skin path this screen uses hangs off this root.
const std::string options_root = "menu/options-screen";

} // namespace

// Members are built in declaration order, so settings_ exists before any control is made; the
// lambdas capture this and can only run once the screen is built.
OptionsScreen::OptionsScreen(ScreenSystem* system)
    : BasicModalScreen(system, options_root), settings_(std::make_unique<GameSettings>(system)),
      ok_(make_push_button(control(), options_root + "/ok", [this] { close_with(ok); })),
      cancel_(make_push_button(control(), options_root + "/cancel", [this] { close_with(cancel); })),
      credits_(make_push_button(control(), options_root + "/credits", [this] { on_credits(); })),
      music_(std::make_unique<ravel::wren::Slidebar>(&control().widget(), options_root + "/music")),
      sound_(std::make_unique<ravel::wren::Slidebar>(&control().widget(), options_root + "/sound")),
      full_screen_(std::make_unique<ravel::wren::ImageCheckButton>(&control(), options_root + "/full-screen")),
      acceleration_(std::make_unique<ravel::wren::ImageCheckButton>(&control(), options_root + "/acceleration")),
      cursors_(std::make_unique<ravel::wren::ImageCheckButton>(&control(), options_root + "/custom-cursors")),
      effect_(make_modal_push_effect(*this))
{
    // Each change is stored in the settings, then applied at once.
    auto store = [this](auto setter) {
        // store takes a GameSettings setter and returns a handler that calls the setter on
        // settings_ and then applies; for example, checking the full-screen box runs
        // set_full_screen with the new value, then apply().
        return [this, setter](auto value) {
            ((*settings_).*setter)(value);
            settings_->apply();
        };
    };
    full_screen_->connect_checked(store(&GameSettings::set_full_screen));
    acceleration_->connect_checked(store(&GameSettings::set_acceleration_3d));
    cursors_->connect_checked(store(&GameSettings::set_custom_cursors));
    music_->connect_value_changed(store(&GameSettings::set_music_volume));
    // Sound volume has its own handler because it also plays the measuring sound.
    sound_->connect_value_changed([this](int percent) { on_sound_volume(percent); });
    // Nothing in this file shows the button again, so OK is the only button that closes the
    // screen.
    cancel_->hide();
}

OptionsScreen::~OptionsScreen() = default;

void OptionsScreen::close_with(ButtonId id)
{
    // With no callback set, closing does nothing and the screen stays up, since only the opener
    // pops it.
    if (on_close_)
        on_close_(id);
}

// Escape reports cancel, but the changes already applied stay in force.
void OptionsScreen::on_escape() { close_with(cancel); }

void OptionsScreen::on_credits()
{
    session_controller().push_screen_kept(std::make_shared<CreditsScreen>(screen_system()));
}

void OptionsScreen::on_sound_volume(int percent)
{
    settings_->set_sound_volume(percent);
    // No sound plays while the thumb is being dragged, so a drag does not replay it for each value
    // it passes.
    if (!sound_->mDragging)
        play_measuring_sound(ravel::wren::skin()->path(options_root + "/measuring-sound"));
    settings_->apply();
}

void OptionsScreen::play_measuring_sound(const std::string& path) { ravel::wren::play_sound(path, false); }

void OptionsScreen::on_enabled()
{
    BasicModalScreen::on_enabled();
    // This brings the settings up to the window's current mode before the full-screen box reads
    // them; the result is not needed here.
    settings_->follow_window();
    full_screen_->set_checked(settings_->full_screen());
    // Without a 3-D recommendation, the box shows unchecked and is disabled, whatever the stored
    // setting holds.
    if (ravel::wren::is_3d_recommended()) {
        acceleration_->set_enabled(true);
        acceleration_->set_checked(settings_->acceleration_3d());
    } else {
        acceleration_->set_checked(false);
        acceleration_->disable();
    }
    cursors_->set_checked(settings_->custom_cursors());
    music_->set_value_percent(settings_->music_volume());
    sound_->set_value_percent(settings_->sound_volume());
}

void OptionsScreen::on_calculate()
{
    BasicModalScreen::on_calculate();
    // Alt+Enter while the box is open: the box shows the window's new mode.
    if (settings_->follow_window())
        full_screen_->set_checked(settings_->full_screen());
}

void OptionsScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    BasicModalScreen::on_screen_control_draw(graphics);
    ravel::wren::Skin& skin = *ravel::wren::skin();
    // A title whose font is missing is left out.
    Wren::Font* volumes_font = skin.find_font(options_root + "/volumes_titles/font");
    Wren::Font* font = skin.find_font(options_root + "/check_boxes_titles/font");
    if (volumes_font == nullptr || font == nullptr)
        return;
    graphics.SetFont(volumes_font);
    // Both volume titles share one font; each title's colour and place come from "<slider>/title",
    // and its text is the text of the slider node itself.
    for (const char* slider : {"/sound", "/music"}) {
        const std::string title = options_root + slider + "/title";
        graphics.SetColor(skin.color(title));
        const auto at = skin.position(title);
        graphics.DrawString(skin.text(options_root + slider), at.x, at.y);
    }
    graphics.SetFont(font);
    graphics.SetColor(skin.color(options_root + "/check_boxes_titles"));
    // The check-box titles share one x from the skin, and each y follows its box: a box at y 200
    // with a font 20 high draws its title at y 220.
    const int x = skin.int_value(options_root + "/check_boxes_titles", "x");
    const std::pair<const ravel::wren::ImageCheckButton*, const char*> titles[] = {
        {full_screen_.get(), "/full-screen"},
        {acceleration_.get(), "/acceleration_3d"},
        {cursors_.get(), "/custom_cursors"}};
    for (const auto& [check, text] : titles)
        graphics.DrawString(skin.text(options_root + text), x, check->position().y + font->GetHeight());
}

} // namespace ravel::gloam::gui
