/*
 * Passes the user settings to the framework's application object when one exists: a percent
 * becomes a fraction, e.g. 50 gives 0.5, and the mode switch is requested without forcing it.
 */
#include "gui/app_options.h"

#include "framework/app/app_base.h"

namespace ravel::gloam {

void set_sound_volume_percent(int percent)
{
    if (Wren::gAppBase)
        Wren::gAppBase->SetSfxVolume(percent * 0.01);
}

void set_music_volume_percent(int percent)
{
    if (Wren::gAppBase)
        Wren::gAppBase->SetMusicVolume(percent * 0.01);
}

void switch_screen_mode(bool windowed, bool acceleration_3d)
{
    if (Wren::gAppBase)
        Wren::gAppBase->SwitchScreenMode(windowed, acceleration_3d, false);
}

void set_custom_cursors(bool on)
{
    if (Wren::gAppBase)
        Wren::gAppBase->SetCustomCursorsEnabled(on);
}

} // namespace ravel::gloam
