// The user settings applied to the framework's application object: volumes, screen mode and
// image cursors. Nothing happens while there is no application object.
#pragma once

namespace ravel::gloam {

// Volumes in percent: the application's volume becomes percent x 0.01.
void set_sound_volume_percent(int percent);
void set_music_volume_percent(int percent);
// The framework's mode switch, not forced: nothing happens when both are unchanged.
void switch_screen_mode(bool windowed, bool acceleration_3d);
void set_custom_cursors(bool on);

} // namespace ravel::gloam
