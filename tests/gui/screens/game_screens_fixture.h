// The game's menus and dialogs on the game's own data (<build>/data, made by the target game_data):
// the skins and the groups "Init" and "Common" loaded as the game loads them, a game screen system
// on a widget manager that draws into an 800 x 600 image, a session on a private folder, and a
// bottom screen standing for the main menu. Input goes in as window messages through the screen
// system and, for the focused text field, through the widget manager, as the application hands
// them on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/profiles.h"
#include "framework/graphics/memory_image.h"
#include "framework/resources/resource_test_support.h"
#include "framework/widgets/widget_manager.h"
#include "gui/screens/basic_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "support/game_data.h"
#include "support/session_folder.h"
#include "wren/control.h"
#include "wren/resource_manager.h"

namespace dialogtest {

// A controller that starts nothing: the tests push what they need.
class QuietController : public ravel::gloam::gui::SingleSessionController {
public:
    using SingleSessionController::SingleSessionController;
    void start() override {}
};

class GameScreensTest : public ::testing::Test {
protected:
    GameScreensTest();
    ~GameScreensTest() override;

    ravel::gloam::gui::SessionControllerBase& controller() { return *screens->session_controller(); }
    ravel::gloam::core::Session& session();

    // One update of the screens and the widgets, then drawing.
    void frame();
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames, the count of those whose step marked the screens for redrawing. A still picture is
    // redrawn only by the quiet refresh, once every ScreenSystem::kQuietRedrawSteps steps.
    int redrawn_frames(int n)
    {
        int redrawn = 0;
        for (int i = 0; i < n; ++i) {
            frame();
            redrawn += screens->last_step_redrawn() ? 1 : 0;
        }
        return redrawn;
    }
    // The frame that pushes a queued screen, frames until its push effect has ended (at most 100),
    // then one more.
    void fade_in(const ravel::wren::BasicScreen& screen)
    {
        frame();
        for (int i = 0; i < 100 && screen.push_effect() != nullptr; ++i)
            frame();
        frame();
    }
    // A key press and release as the application passes it on (virtual key code).
    void key(int code);
    void type(const std::wstring& text);
    // A left click in the middle of the control.
    void click(const ravel::wren::Control& control);
    // A left click at a screen point.
    void click_at(int x, int y);
    // Writes the screen image as a PNG under the tests' output folder; the path.
    std::string save_screenshot(const std::string& name);

    std::filesystem::path previous_folder;
    restest::LoadingApp app;
    std::unique_ptr<ravel::wren::ResourceManager> resources;
    Wren::WidgetManager manager;
    Wren::MemoryImage screen_image;
    testsupport::SessionFolder env;
    ravel::gloam::core::Profiles profiles;
    std::unique_ptr<ravel::gloam::gui::ScreenSystem> screens;
    std::unique_ptr<ravel::gloam::gui::BasicScreen> menu;
};

} // namespace dialogtest
