/*
 * Defines the process-wide user settings and GameSettings, a copy of the five settings that the
 * options screen edits. The constructor fills the copy from the user configuration, writing start
 * values for missing keys, and applies both volumes. Setters change only the copy, except the
 * volume setters, which also reach the application at once. apply compares the copy with the file
 * to decide on a screen-mode switch, then writes every key and saves the file. follow_window pulls
 * a mode switch made outside the options into the copy and the configuration store.
 */
#include "gui/app/user_settings.h"

#include <exception>

#include "gui/app/save_failure_notice.h"
#include "wren/app_options.h"
#include "wren/config_file.h"

namespace ravel::gloam {

ravel::wren::UserConfigValueReadOnly<bool> full_screen_setting("screen/@full_screen", true);
ravel::wren::UserConfigValue<bool> acceleration_3d_setting("screen/@acceleration_3d", true);
ravel::wren::UserConfigValueReadOnly<bool> custom_cursors_setting("screen/@custom_cursors", true);
ravel::wren::UserConfigValueReadOnly<int> sound_volume_setting("sound/@volume", 50);
ravel::wren::UserConfigValueReadOnly<int> music_volume_setting("music/@volume", 50);

namespace {

// The key's value, or the fallback when it is missing or its text does not convert.
template <class T>
T read_setting(const char* key, T fallback)
{
    // Any exception from the lookup or conversion yields the fallback, so one bad value never
    // stops the settings from loading.
    try {
        return ravel::wren::user_config().get<T>(key, fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

// Writes the start value when the key is missing, then reads it.
template <class T>
T snapshot_setting(const char* key, T start, T fallback)
{
    ravel::wren::ConfigFile& store = ravel::wren::user_config();
    // Once a start value is written, the read below finds the key; the fallback then matters only
    // when the stored text cannot be converted, e.g. a volume key holding no number reads as 0.
    if (!store.exists(key))
        store.set<T>(key, start);
    return read_setting<T>(key, fallback);
}

} // namespace

// The editable copy: each value field mirrors one configuration key.
struct GameSettings::Snapshot {
    GameSettings* owner;
    gui::ScreenSystem* screen_system;
    bool full_screen;
    bool acceleration_3d;
    bool custom_cursors;
    int sound_volume;
    int music_volume;
};

// The braces fill the fields in declaration order, so the keys are read full screen first and
// music volume last.
GameSettings::GameSettings(gui::ScreenSystem* screen_system)
    : snapshot_(new Snapshot{this, screen_system, snapshot_setting("screen/@full_screen", false, false),
                             snapshot_setting("screen/@acceleration_3d", true, false),
                             snapshot_setting("screen/@custom_cursors", true, false),
                             snapshot_setting("sound/@volume", 50, 0), snapshot_setting("music/@volume", 50, 0)})
{
    // The volumes read from the file are applied right away; the screen mode and cursors wait for
    // apply.
    ravel::wren::set_sound_volume_percent(snapshot_->sound_volume);
    ravel::wren::set_music_volume_percent(snapshot_->music_volume);
}

GameSettings::~GameSettings() = default;

bool GameSettings::full_screen() const { return snapshot_->full_screen; }
// Only the copy changes; the screen and cursors follow when apply runs.
void GameSettings::set_full_screen(bool on) { snapshot_->full_screen = on; }
bool GameSettings::acceleration_3d() const { return snapshot_->acceleration_3d; }
void GameSettings::set_acceleration_3d(bool on) { snapshot_->acceleration_3d = on; }
bool GameSettings::custom_cursors() const { return snapshot_->custom_cursors; }
void GameSettings::set_custom_cursors(bool on) { snapshot_->custom_cursors = on; }
int GameSettings::sound_volume() const { return snapshot_->sound_volume; }
int GameSettings::music_volume() const { return snapshot_->music_volume; }

void GameSettings::set_sound_volume(int percent)
{
    // The copy and the application's volume are updated together, so dragging a volume is heard
    // while the options are open.
    snapshot_->sound_volume = percent;
    ravel::wren::set_sound_volume_percent(percent);
}

void GameSettings::set_music_volume(int percent)
{
    snapshot_->music_volume = percent;
    ravel::wren::set_music_volume_percent(percent);
}

bool GameSettings::follow_window()
{
    const std::optional<bool> windowed = ravel::wren::window_is_windowed();
    // No known window mode, or a mode that already matches the copy, changes nothing: a windowed
    // window with full_screen false returns false.
    if (!windowed || snapshot_->full_screen == !*windowed)
        return false;
    snapshot_->full_screen = !*windowed;
    // Only the in-memory configuration is set here; apply is what saves the file.
    ravel::wren::user_config().set<bool>("screen/@full_screen", snapshot_->full_screen);
    return true;
}

void GameSettings::apply()
{
    const Snapshot& s = *snapshot_;
    // The copy is compared with the file before the keys below are written, because afterwards
    // they would always match.
    bool switch_mode = read_setting("screen/@full_screen", false) != s.full_screen;
    if (!switch_mode)
        switch_mode = read_setting("screen/@acceleration_3d", false) != s.acceleration_3d;
    if (switch_mode)
        ravel::wren::switch_screen_mode(!s.full_screen, s.acceleration_3d);
    // The cursors are set on every apply, whether or not they changed.
    ravel::wren::set_custom_cursors(s.custom_cursors);

    ravel::wren::ConfigFile& store = ravel::wren::user_config();
    store.set<bool>("screen/@full_screen", s.full_screen);
    store.set<bool>("screen/@acceleration_3d", s.acceleration_3d);
    store.set<bool>("screen/@custom_cursors", s.custom_cursors);
    store.set<int>("sound/@volume", s.sound_volume);
    store.set<int>("music/@volume", s.music_volume);
    // Written when confirmed, not only at quit: a kill or a crash later keeps the choice.
    gui::note_save(gui::SavedFile::settings, ravel::wren::save_user_settings());
}

} // namespace ravel::gloam
