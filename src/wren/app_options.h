// The user's settings applied to the framework's application: volumes, the screen mode, the
// cursors, and what the display says about 3-D acceleration. Without an application object the
// setters do nothing and the questions answer false. Main thread only.
#pragma once

#include <optional>

namespace ravel::wren {

// Volumes in percent of full (50 -> 0.5).
void set_sound_volume_percent(int percent);
void set_music_volume_percent(int percent);
// The framework's mode switch, not forced: the same windowed mode again changes only the 3-D
// choice.
void switch_screen_mode(bool windowed, bool accelerated);
// Writes the user configuration file now, so that a confirmed change outlives a kill, a crash or a
// full disc at quit. False without an application or when the file could not be written (the old
// file then stays).
bool save_user_settings();
// Image cursors on or off.
void set_custom_cursors(bool on);
// The framework's 3-D test recommends acceleration (false while no test exists).
bool is_3d_recommended();
// The display runs with 3-D acceleration.
bool is_3d_accelerated();
// Whether the main window is a window (true) or full screen (false) as it was last made, which a
// switch outside the settings (Alt+Enter, maximising) changes too; nothing while no application
// shows a display.
std::optional<bool> window_is_windowed();

} // namespace ravel::wren
