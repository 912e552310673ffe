// The player's five settings in the user configuration file, and GameSettings, the editable
// snapshot of them that the options screen works on.
//
//   "screen/@full_screen"      full screen (true) or windowed
//   "screen/@acceleration_3d"  3-D drawing
//   "screen/@custom_cursors"   the game's own image cursors
//   "sound/@volume"            sound-effect volume, percent
//   "music/@volume"            music volume, percent
//
// The process-wide values below write their defaults (true, true, true, 50, 50) when the user
// configuration has been loaded and lacks a key, so a first start runs full screen. GameSettings
// reads the file itself, so it sees what the options screen applied earlier in the run.
#pragma once

#include <memory>

#include "wren/config_value.h"

namespace ravel::gloam {

namespace gui {
class ScreenSystem;
}

extern ravel::wren::UserConfigValueReadOnly<bool> full_screen_setting;
extern ravel::wren::UserConfigValue<bool> acceleration_3d_setting;
extern ravel::wren::UserConfigValueReadOnly<bool> custom_cursors_setting;
extern ravel::wren::UserConfigValueReadOnly<int> sound_volume_setting;
extern ravel::wren::UserConfigValueReadOnly<int> music_volume_setting;

class GameSettings {
public:
    // Takes the snapshot: a missing key is first written with its start value (false for full
    // screen, true for 3-D and the cursors, 50 for the volumes), then read; both volumes are
    // applied at once.
    explicit GameSettings(gui::ScreenSystem* screen_system);
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    bool full_screen() const;
    void set_full_screen(bool on);
    bool acceleration_3d() const;
    void set_acceleration_3d(bool on);
    bool custom_cursors() const;
    void set_custom_cursors(bool on);
    int sound_volume() const;
    int music_volume() const;
    // Store the percent and apply it to the application at once.
    void set_sound_volume(int percent);
    void set_music_volume(int percent);

    // The window's mode decides full screen when an application shows a display: a switch made
    // outside the options (Alt+Enter) is taken into the snapshot and the file. True when the
    // snapshot changed.
    bool follow_window();

    // Makes the snapshot the current settings: switches the screen mode when full screen or 3-D
    // differ from the file (windowed = not full screen), switches the image cursors, and writes
    // all five keys.
    void apply();

private:
    struct Snapshot;
    std::unique_ptr<Snapshot> snapshot_;
};

} // namespace ravel::gloam
