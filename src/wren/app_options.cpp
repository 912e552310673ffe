/*
 * Thin wrappers that pass the user's settings to the framework's global application object and
 * read back what its display reports, each checking first that the object exists.
 */
#include "wren/app_options.h"

#include "framework/app/app_base.h"
#include "framework/graphics/display/dd_interface.h"
#include "wren/app.h"

namespace ravel::wren {

void set_sound_volume_percent(int percent)
{
    // The percent is scaled without clamping: 50 gives 0.5, and 150 would give 1.5.
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SetSfxVolume(percent * 0.01);
}

void set_music_volume_percent(int percent)
{
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SetMusicVolume(percent * 0.01);
}

void switch_screen_mode(bool windowed, bool accelerated)
{
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SwitchScreenMode(windowed, accelerated, false);
}

void set_custom_cursors(bool on)
{
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SetCustomCursorsEnabled(on);
}

bool save_user_settings()
{
    // Only an App can write the user configuration; any other application type, or none, yields
    // false.
    auto* app = dynamic_cast<App*>(Wren::gAppBase);
    return app != nullptr && app->save_user_config();
}

bool is_3d_recommended() { return Wren::gAppBase != nullptr && Wren::gAppBase->Is3DRecommended(); }

bool is_3d_accelerated() { return Wren::gAppBase != nullptr && Wren::gAppBase->Is3DAccelerated(); }

std::optional<bool> window_is_windowed()
{
    // Before the display has been initialised there is no mode to report.
    if (Wren::gAppBase == nullptr || Wren::gAppBase->mDisplay == nullptr || !Wren::gAppBase->mDisplay->mInitialised)
        return std::nullopt;
    return Wren::gAppBase->mWindowedNow;
}

} // namespace ravel::wren
