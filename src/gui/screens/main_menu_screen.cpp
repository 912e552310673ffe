/*
 * Builds the main menu from the skin root "menu/main" and wires each button to a handler that
 * starts play or pushes a modal screen from the session controller. Each activation first makes
 * sure a player is logged in, then sets the greeting when one is. Each step creates the
 * decorations the first time the menu is active, on top and with no queued request, and reports
 * whether the picture changed. Drawing layers the title, the decorations, the greeting, the logos
 * and the version line, then brackets beside the active main buttons. Under a debug flag a held
 * key writes an HTML list of object pictures.
 */
#include "gui/screens/main_menu_screen.h"

#include <map>
#include <memory>

#include "base/folders.h"
#include "base/profile.h"
#include "base/save_file.h"
#include "base/text_conversion.h"
#include "core/campaign_player.h"
#include "core/obj_image_cache.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
#include "framework/app/app_base.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/dialog_button.h"
#include "gui/effects/main_menu_effects.h"
#include "gui/screens/options_screen.h"
#include "gui/app/play_flow.h"
#include "gui/screens/player_screens.h"
#include "gui/app/profile_actions.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/app/web_shortcut.h"
#include "logic/obj_data.h"
#include "wren/app_options.h"
#include "wren/buttons.h"
#include "wren/config_value.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/spot.h"
#include "wren/static_controls.h"
#include "wren/text_spot.h"

namespace ravel::gloam::gui {

namespace {

// Skin root for every node the menu reads; the base screen is also built on it, so its buttons and
// texts live under this node.
const std::string kMainMenuRoot = "menu/main";
const char* const kTitlePicture = "data\\Gui\\Backgrounds\\menu-title";
const char* const kBracketLeft = "data\\Gui\\Buttons\\main-menu-bracket-left";
const char* const kBracketRight = "data\\Gui\\Buttons\\main-menu-bracket-right";
// Key code that on_calculate polls through the widget manager, under the cheating flag, to run
// dump_items on every frame it is held.
constexpr int kKeyD = 68;

// Read-only config flags, all false by default; each is read through value() at the moment it is
// used.
ravel::wren::ConfigValueReadOnly<bool> main_menu_cheating("debug/@cheating", false);
ravel::wren::ConfigValueReadOnly<bool> main_menu_open_single_mode("debug/@open_single_mode", false);
ravel::wren::ConfigValueReadOnly<bool> draw_menu_control_rect("debug/@draw_control_rect", false);

// a / b rounded toward minus infinity.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Fills an image spot from one skin node: the image, the skin position and the "scale" attribute
// (1.0 when absent).
void place_logo(ravel::wren::ImageSpot& logo, const std::string& node)
{
    ravel::wren::Skin& skin = *ravel::wren::skin();
    Wren::MemoryImage* image = skin.find_image(node);
    logo.set_image(image);
    logo.set_position(skin.position(node));
    if (image != nullptr)
        logo.set_dimensions({image->GetWidth(), image->GetHeight()});
    logo.set_scale(skin.number(node, "scale", true, 1.0f));
}

} // namespace

// State behind the screen. The buttons and the publisher text are heap objects made by the
// constructor. The effects stay null until on_calculate creates them, and on_disabled drops them
// again.
struct MainMenuScreen::Impl_ {
    std::unique_ptr<ravel::wren::ImageTextPushButton> play, options, results, exit, logoff;
    std::unique_ptr<ravel::wren::ImagePushButton> publisher_button;
    ravel::wren::OrientedString welcome;
    std::unique_ptr<ravel::wren::StaticString> publisher_text;
    ravel::wren::ImageSpot publisher, developer;
    std::unique_ptr<MainMenuEffects> effects;
    core::ObjImagesCache images;
    // Starts true so the very first frame is drawn; on_calculate clears it at the start of each
    // step and sets it again only on a change.
    bool step_changed = true;
};

// The five text buttons come from make_push_button with their handlers bound to this screen. The
// publisher button is built directly and gets its click handler afterwards.
MainMenuScreen::MainMenuScreen(ScreenSystem* system)
    : BasicScreen(system, kMainMenuRoot), impl_(std::make_unique<Impl_>())
{
    Impl_& m = *impl_;
    m.play = make_push_button(control(), kMainMenuRoot + "/play", [this] { on_play(); });
    m.options = make_push_button(control(), kMainMenuRoot + "/options", [this] { on_options(); });
    m.results = make_push_button(control(), kMainMenuRoot + "/results", [this] { on_results(); });
    m.exit = make_push_button(control(), kMainMenuRoot + "/exit", [this] { on_exit(); });
    m.logoff = make_push_button(control(), kMainMenuRoot + "/logoff", [this] { on_logoff(); });
    m.publisher_button =
        std::make_unique<ravel::wren::ImagePushButton>(&control(), kMainMenuRoot + "/publisher_button");
    m.publisher_button->set_click_handler([this] { on_publisher(); });

    ravel::wren::Skin& skin = *ravel::wren::skin();
    // Only the font, colour and angle are fixed here; the text, size and position depend on the
    // logged-in player and are set by show_greeting on each activation.
    m.welcome.set_font(skin.font_by_path(kMainMenuRoot + "/welcome/font"));
    m.welcome.set_color(skin.color(kMainMenuRoot + "/welcome"));
    m.welcome.set_angle(0.0f);
    // The publisher line reuses the greeting's font; the two logos are placed from their own skin
    // nodes.
    m.publisher_text = make_publisher_text(control());
    place_logo(m.publisher, kMainMenuRoot + "/publisher");
    place_logo(m.developer, kMainMenuRoot + "/developer");
}

MainMenuScreen::~MainMenuScreen() = default;

// Sets the text before sizing, so the control's box is exactly the text's extent in the greeting
// font under "menu/main/welcome/font".
std::unique_ptr<ravel::wren::StaticString> make_publisher_text(ravel::wren::Control& parent)
{
    ravel::wren::Skin& skin = *ravel::wren::skin();
    auto text = std::make_unique<ravel::wren::StaticString>(&parent, kMainMenuRoot + "/publisher_text");
    text->set_font(skin.font_by_path(kMainMenuRoot + "/welcome/font"));
    text->set_color(skin.color(kMainMenuRoot + "/publisher_text"));
    text->set_text(skin.text(kMainMenuRoot + "/@publisher_text"));
    text->set_dimensions(text->text_size());
    return text;
}

// These accessors dereference pointers that the constructor always sets, so they are valid for the
// screen's whole life.
ravel::wren::ImageTextPushButton& MainMenuScreen::play_button() const { return *impl_->play; }
ravel::wren::ImageTextPushButton& MainMenuScreen::options_button() const { return *impl_->options; }
ravel::wren::ImageTextPushButton& MainMenuScreen::results_button() const { return *impl_->results; }
ravel::wren::ImageTextPushButton& MainMenuScreen::exit_button() const { return *impl_->exit; }
ravel::wren::ImageTextPushButton& MainMenuScreen::logoff_button() const { return *impl_->logoff; }
ravel::wren::ImagePushButton& MainMenuScreen::publisher_button() const { return *impl_->publisher_button; }
const std::wstring& MainMenuScreen::greeting() const { return impl_->welcome.text(); }
ravel::math::Point2i MainMenuScreen::greeting_position() const { return impl_->welcome.position(); }
// Null before the first step that qualifies and again after the menu has been disabled.
MainMenuEffects* MainMenuScreen::effects() const { return impl_->effects.get(); }

void MainMenuScreen::on_enabled()
{
    ravel::ProfileScope scope("MainMenuScreen::on_enabled()");
    BasicScreen::on_enabled();
}

void MainMenuScreen::on_disabled()
{
    BasicScreen::on_disabled();
    // Dropping the decorations here makes the next step that finds the menu on top again build a
    // fresh set.
    impl_->effects.reset();
}

void MainMenuScreen::on_activated()
{
    ravel::ProfileScope scope("MainMenuScreen::on_activated()");
    BasicScreen::on_activated();
    // Login comes first. When it logs a profile in directly, the greeting appears in this same
    // activation. When it pushes a modal screen instead, nobody is logged in yet and the greeting
    // waits for a later activation.
    login_or_ask_player();
    core::Session& session = session_controller().session();
    if (session.is_logged_in())
        show_greeting();
    // Marks the single mode open for authoring; the activation goes on.
    if (main_menu_open_single_mode.value() && session.is_logged_in())
        if (auto player = session.profile()->get_property<core::CampaignPlayer>())
            player->single_mode = true;
}

// Returns at once when a profile is logged in. An empty store gets the new-player screen, whose
// name callback logs the new name in. The last logged profile is reused when it is still in the
// store. Any other case gets the select-player screen.
void MainMenuScreen::login_or_ask_player()
{
    core::Session& session = session_controller().session();
    if (session.is_logged_in())
        return;
    SessionControllerBase& controller = session_controller();
    if (session.profiles().empty()) {
        NewPlayerScreen* ask = controller.new_player_screen(false);
        ask->set_on_name([this](const std::string& name) { on_new_player_named(name); });
        screen_system()->push_modal_screen(ask);
        return;
    }
    const std::string last = session.last_logged_profile_name();
    // An empty last name, or one whose profile is gone from the store, falls through to the
    // select-player screen.
    if (!last.empty() && session.profiles().find(last) != nullptr) {
        add_and_log_in(session, last);
        return;
    }
    screen_system()->push_modal_screen(controller.select_player_screen());
}

// Requires a logged-in profile, since it dereferences the session's profile. The skin text has
// %name% replaced by the widened profile name and is sized to its text. It is then centred
// horizontally on the skin point: for a point at x 400 and a width of 120, the left edge is at
// 340.
void MainMenuScreen::show_greeting()
{
    core::Session& session = session_controller().session();
    ravel::wren::Skin& skin = *ravel::wren::skin();
    const std::wstring name = ravel::widen(session.profile()->name());
    impl_->welcome.set_text(skin.text_with(kMainMenuRoot + "/welcome", {{L"%name%", name}}));
    const auto size = impl_->welcome.size();
    impl_->welcome.set_dimensions(size);
    const ravel::math::Point2i at = skin.position(kMainMenuRoot + "/welcome");
    impl_->welcome.set_position({at.x - size.width / 2, at.y});
}

// Runs the item dump before the base step, then computes the step in seconds. step_changed is
// cleared and set again only when the decorations are created or their update reports a change.
void MainMenuScreen::on_calculate()
{
    ravel::ProfileScope scope("MainMenuScreen::on_calculate()");
    ScreenSystem* system = screen_system();
    if (main_menu_cheating.value() && system != nullptr && system->widget_manager() != nullptr &&
        system->widget_manager()->IsKeyDown(kKeyD))
        dump_items();
    BasicScreen::on_calculate();
    // Without a screen system the step falls back to 10 ms; for example, a 20 ms step gives dt
    // 0.02 seconds.
    const float dt = static_cast<float>(system != nullptr ? system->step_ms() : 10) * 0.001f;
    impl_->step_changed = false;
    // The decorations wait until the menu is the top screen with no pending request, so they never
    // start behind a login screen that was just pushed.
    if (impl_->effects == nullptr && is_active() && system != nullptr && system->top_screen() == this &&
        system->requests_empty()) {
        impl_->effects = std::make_unique<MainMenuEffects>();
        impl_->step_changed = true;
    }
    // The mouse falls back to the origin without a screen system; the 3-D flag decides whether the
    // title's stars run.
    if (impl_->effects != nullptr &&
        impl_->effects->update(dt, system != nullptr ? system->mouse_position() : ravel::math::Point2i(),
                               ravel::wren::is_3d_accelerated()))
        impl_->step_changed = true;
}

bool MainMenuScreen::step_changed_picture() const { return impl_->step_changed; }

void MainMenuScreen::on_screen_control_draw(Wren::Graphics& graphics)
{
    ravel::ProfileScope scope("MainMenuScreen::on_screen_control_draw");
    Impl_& m = *impl_;
    // The title picture comes through the image cache; when it cannot be found it is simply not
    // drawn.
    if (Wren::MemoryImage* title = m.images.image(kTitlePicture).get())
        graphics.DrawImage(title, 0, 0);
    if (m.effects != nullptr)
        m.effects->draw(graphics);
    m.welcome.draw(graphics);
    m.publisher.draw(graphics);
    m.developer.draw(graphics);
    draw_version(graphics);

    // Each active main button gets the left bracket ending at its left edge and the right bracket
    // starting at its right edge. Both are centred vertically with floor division. For a cel
    // height of 50 and a button height of 30, top is y-10; for 29 and 30, floor(-1/2) is -1, so
    // top is y+1.
    Wren::MemoryImage* left = m.images.image(kBracketLeft).get();
    Wren::MemoryImage* right = m.images.image(kBracketRight).get();
    for (ravel::wren::ImageTextPushButton* button : {m.play.get(), m.options.get(), m.results.get(), m.exit.get()}) {
        // An inactive button, or a missing left bracket, skips the button entirely; the right
        // bracket is optional. The logoff button is not in this list and never gets brackets.
        if (!button->is_active() || left == nullptr)
            continue;
        const auto at = button->position();
        const auto size = button->dimensions();
        const int top = at.y - floor_div(left->GetCelHeight() - size.height, 2);
        // Only cel 0 of each bracket picture is drawn.
        graphics.DrawImagePart(left, at.x - left->GetCelWidth(), top, left->GetCelRect(0));
        if (right != nullptr)
            graphics.DrawImagePart(right, at.x + size.width, top, right->GetCelRect(0));
    }
    // Outlines in white and then restores the caller's colour, so drawing after this keeps its
    // colour.
    if (draw_menu_control_rect.value()) {
        const Wren::Color saved = graphics.GetColor();
        graphics.SetColor(Wren::Color(255, 255, 255));
        for (ravel::wren::ImageTextPushButton* button : {m.play.get(), m.options.get(), m.results.get(), m.exit.get()})
            graphics.DrawRect(button->position().x, button->position().y, button->dimensions().width,
                              button->dimensions().height);
        graphics.SetColor(saved);
    }
}

// Nothing is drawn without the common skin or its "/version" font. The text is the application's
// product version, or empty without an app object. It ends at the right screen edge: x is the
// screen width minus the string width.
void MainMenuScreen::draw_version(Wren::Graphics& graphics)
{
    ravel::wren::Skin* common = ravel::wren::common_skin();
    Wren::Font* font = common != nullptr ? common->find_font(kMainMenuRoot + "/version/font") : nullptr;
    if (font == nullptr)
        return;
    const std::wstring text = ravel::widen(Wren::gAppBase != nullptr ? Wren::gAppBase->mProductVersion : "");
    // The font and colour are set on a local Graphics built from the caller's one, not on the
    // caller's object itself.
    Wren::Graphics g(graphics);
    g.SetFont(font);
    g.SetColor(common->color(kMainMenuRoot + "/version"));
    const int x = ravel::wren::screen_size().width - font->GetStringWidth(text);
    g.DrawString(text, x, common->position(kMainMenuRoot + "/version").y);
}

void MainMenuScreen::on_play() { start_play(*screen_system()); }

// The options screen comes from the session controller. Its close callback pops the top screen
// whatever button closed it.
void MainMenuScreen::on_options()
{
    OptionsScreen* options = session_controller().options_screen();
    ScreenSystem* system = screen_system();
    options->set_on_close([system](OptionsScreen::ButtonId) { system->pop_screen(); });
    system->push_modal_screen(options);
}

void MainMenuScreen::on_results() { screen_system()->push_modal_screen(session_controller().best_results_screen()); }

void MainMenuScreen::on_exit()
{
    ConfirmCloseGameScreen* confirm = session_controller().confirm_close_game_screen();
    // The question has popped itself: popping the menu too empties the stack, which ends the game.
    ScreenSystem* system = screen_system();
    // The callback captures the screen system rather than this menu, so it does not depend on the
    // menu object when it runs.
    confirm->set_on_close([system] { system->pop_screen(); });
    system->push_modal_screen(confirm);
}

// The menu stays on the stack; the select-player screen is pushed over it.
void MainMenuScreen::on_logoff() { screen_system()->push_modal_screen(session_controller().select_player_screen()); }

// Pops the new-player screen that called this, then adds and logs in the chosen name.
void MainMenuScreen::on_new_player_named(const std::string& name)
{
    screen_system()->pop_screen();
    add_and_log_in(session_controller().session(), name);
}

// Does nothing when "website.url" is missing from the working folder.
void MainMenuScreen::on_publisher()
{
    if (ravel::file_exists("website.url"))
        open_web_shortcut("website.url");
}

// For each presentation that has a skin title under "menu/objs/", makes sure a JPEG copy exists
// under "images/" in the app data folder, converting from the objects' image folder when absent.
// Only objects with a JPEG are listed, so the returned count can be below the number of
// presentations.
int MainMenuScreen::dump_items()
{
    core::Session& session = session_controller().session();
    ravel::wren::Skin& skin = *ravel::wren::skin();
    const std::string folder = core::app_data_path();
    const std::string images = folder + "images/";
    std::wstring html = L"<BODY>\n";
    int listed = 0;
    for (const auto& [file, presentation] : session.objs_data_reader().data()->presentations) {
        // Null presentations, and titles without skin text, are skipped before any picture work is
        // done.
        if (presentation == nullptr)
            continue;
        const std::string key = "menu/objs/" + presentation->title_key;
        if (!skin.has_text(key))
            continue;
        const std::wstring title = skin.text(key);
        // An absent pair text leaves the "Pair title" line empty rather than skipping the object.
        const std::wstring pair = skin.has_text(key + "/pair") ? skin.text(key + "/pair") : std::wstring();
        const std::string jpeg = images + file + ".jpg";
        // An existing JPEG is kept, so repeated frames with the key held do not convert the
        // picture again.
        if (!ravel::file_exists(jpeg.c_str())) {
            const std::string source = core::ObjsDataReader::objects_images_folder() + "/" + file;
            std::unique_ptr<ImageLib::Image> picture(ImageLib::LoadImageFile(source, true));
            // Writes only when the source loaded and the folder could be created. On failure there
            // is no JPEG, and the check below drops the object.
            if (picture != nullptr && ravel::create_folders(images.c_str()))
                ImageLib::WriteJPEGImage(jpeg, *picture);
        }
        if (!ravel::file_exists(jpeg.c_str()))
            continue;
        html += L"Language file path: " + ravel::widen(key) + L"<BR>\n";
        html += L"Title: " + title + L"<BR>\n";
        html += L"Pair title: " + pair + L"<BR>\n";
        html += L"<img src=\"./images/" + ravel::widen(file) + L".jpg\">\n";
        html += L"<BR>\n";
        ++listed;
    }
    html += L"</BODY>\n";
    std::string bytes;
    // The wide HTML is converted to UTF-8 bytes before saving, overwriting "items.html" on each
    // dump.
    ravel::wide_to_code_page(html.c_str(), static_cast<int>(html.size()), bytes, ravel::code_page_utf8);
    ravel::save_file(folder + "items.html", bytes);
    return listed;
}

} // namespace ravel::gloam::gui
