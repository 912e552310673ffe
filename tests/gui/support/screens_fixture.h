// The game's screen system over skins written by the test: a framework application without a
// window, a widget manager, the property managers, a session folder, a profile store, and a
// session controller that starts no screen of its own, so each test pushes what it needs.
#pragma once

#include <memory>
#include <string>

#include "core/profiles.h"
#include "framework/app/app_base.h"
#include "framework/widgets/widget_manager.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "support/session_folder.h"
#include "wren/config_file.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/skinned_fixture.h"

namespace guitest {

// The game's controller without the start-up sequence.
class QuietController : public ravel::gloam::gui::SingleSessionController {
public:
    using SingleSessionController::SingleSessionController;
    void start() override {}
};

struct GameScreens : wrentest::SkinnedWidgets {
    Wren::WrenAppBase app;
    Wren::WidgetManager manager{&app};
    testsupport::SessionFolder env;
    ravel::gloam::core::Profiles profiles;
    std::unique_ptr<ravel::gloam::gui::ScreenSystem> screens;

    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        ravel::wren::app_config().changed();
        ravel::wren::set_screen_size(64, 48);
    }
    void TearDown() override
    {
        screens.reset();
        ravel::wren::user_config().set<bool>("screen/@acceleration_3d", false);
        ravel::wren::set_common_skin_file("");
        // Not on this fixture's resources, which die with it: the common skin outlives the test.
        ravel::wren::create_common_skin(nullptr);
        SkinnedWidgets::TearDown();
    }

    // The common skin from elements inside "menu", as make_skin does for the main skin.
    void make_common_skin(const std::string& elements)
    {
        testsupport::write_file(dir.file("common.xml"), "<?xml version=\"1.0\"?>\n<menu>\n" + elements + "</menu>\n");
        ravel::wren::set_common_skin_file(dir.file("common.xml"));
        ravel::wren::create_common_skin(&resources);
    }

    // The screen system with the quiet controller (skins first: screens read them when made).
    void start_screens()
    {
        screens = std::make_unique<ravel::gloam::gui::ScreenSystem>(&manager, profiles, nullptr);
        screens->set_session_controller(std::make_shared<QuietController>(screens.get(), profiles));
    }

    static void set_acceleration(bool on) { ravel::wren::user_config().set<bool>("screen/@acceleration_3d", on); }
};

} // namespace guitest
