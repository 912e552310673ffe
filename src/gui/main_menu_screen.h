// The main menu. Until its controls and effects are built it is an empty screen on the skin's
// "menu/main" with its background and music.
#pragma once

#include "gui/basic_screen.h"

namespace ravel::gloam::gui {

class MainMenuScreen : public BasicScreen {
public:
    explicit MainMenuScreen(ScreenSystem* system);
    ~MainMenuScreen() override;
};

} // namespace ravel::gloam::gui
