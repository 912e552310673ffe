/*
 * Builds the main menu as a bare screen on the skin root "menu/main"; the constructor only flags
 * its buttons, effects and screen flow as unbuilt.
 */
#include "gui/main_menu_screen.h"

#include "base/not_yet_built.h"

namespace ravel::gloam::gui {

MainMenuScreen::MainMenuScreen(ScreenSystem* system) : BasicScreen(system, "menu/main")
{
    GLOAM_NOT_YET_BUILT("the main menu's buttons, effects and screen flow", "main menu screen");
}

MainMenuScreen::~MainMenuScreen() = default;

} // namespace ravel::gloam::gui
