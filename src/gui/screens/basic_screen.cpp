/*
 * Adds game behaviour on top of the adapter screen. The constructor reads the screen's music
 * settings from the common skin into a separately allocated Music record, activation plays that
 * playlist through the app, and closing sets the finished flag. Every music request goes through
 * play_screen_music, which does nothing when the screen has no screen system or that system has no
 * app. DummyAnyKeyScreenControl is a separate empty control that turns a select press or key 32
 * into a callback.
 */
#include "gui/screens/basic_screen.h"

#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "wren/events.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

struct BasicScreen::Music {
    BasicScreen* screen;
    std::string playlist;
    bool random = false;
};

namespace {

void play_screen_music(const BasicScreen& screen, const std::string& playlist, bool random)
{
    // Either link may be missing; then no music starts and nothing else happens.
    if (GameApp* app = screen.screen_system() ? screen.screen_system()->app() : nullptr)
        app->play_music(playlist, random);
}

} // namespace

BasicScreen::BasicScreen(ScreenSystem* system, const std::string& skin_root)
    : ravel::wren::BasicScreen(system, skin_root), music_(new Music{this, {}, false})
{
    if (ravel::wren::Skin* common = ravel::wren::common_skin()) {
        music_->playlist = common->attribute_text(skin_root, "playlist");
        // random stays false unless the skin sets playlist_random, and bool_value is only asked
        // once that attribute exists.
        if (common->value_exist(skin_root + "/@playlist_random"))
            music_->random = common->bool_value(skin_root, "playlist_random");
    }
}

BasicScreen::~BasicScreen() = default;

ScreenSystem* BasicScreen::screen_system() const
{
    return static_cast<ScreenSystem*>(ravel::wren::BasicScreen::screen_system());
}

SessionControllerBase& BasicScreen::session_controller() const { return *screen_system()->session_controller(); }

const std::string& BasicScreen::playlist() const { return music_->playlist; }

void BasicScreen::set_playlist(const std::string& path)
{
    // An unchanged path returns before play_screen_music, so setting the same playlist again makes
    // no call to the app.
    if (path == music_->playlist)
        return;
    music_->playlist = path;
    play_screen_music(*this, path, music_->random);
}

// Only stored: the new order takes effect at the next play, whether that comes from set_playlist
// or from activation.
void BasicScreen::set_music_random(bool random) { music_->random = random; }

void BasicScreen::on_activated()
{
    ravel::wren::BasicScreen::on_activated();
    if (!music_->playlist.empty())
        play_screen_music(*this, music_->playlist, music_->random);
}

void BasicScreen::on_closed()
{
    ravel::wren::BasicScreen::on_closed();
    // Nothing in this class resets the flag, so a closed screen stays finished.
    finished_ = true;
}

BasicModalScreen::~BasicModalScreen() = default;

DummyAnyKeyScreenControl::DummyAnyKeyScreenControl(ravel::wren::Control* parent)
    : ravel::wren::Control(parent, std::string())
{}

DummyAnyKeyScreenControl::~DummyAnyKeyScreenControl() = default;

ravel::wren::EventResult DummyAnyKeyScreenControl::accepts_event(ravel::wren::events::Event& event)
{
    // Keyboard events of every key are accepted, so other keys stop here even though process_event
    // reports them unhandled.
    return ravel::wren::EventResult(dynamic_cast<ravel::wren::SelectPressEvent*>(&event) != nullptr ||
                                    dynamic_cast<ravel::wren::events::KeyboardEvent*>(&event) != nullptr);
}

ravel::wren::EventResult DummyAnyKeyScreenControl::process_event(ravel::wren::events::Event& event)
{
    const auto* key = dynamic_cast<ravel::wren::KeyPressEvent*>(&event);
    const bool any_key = dynamic_cast<ravel::wren::SelectPressEvent*>(&event) != nullptr || (key && key->key() == 32);
    if (!any_key)
        return ravel::wren::EventResult(false);
    if (on_any_key_)
        on_any_key_();
    return ravel::wren::EventResult(true);
}

} // namespace ravel::gloam::gui
