// The game's screen system and session controller: the start-up sequence of screens and the
// ownership of the screens the getters make.
#include <gtest/gtest.h>

#include <memory>

#include <boost/make_shared.hpp>

#include "core/profiles.h"
#include "framework/app/app_base.h"
#include "framework/widgets/widget_manager.h"
#include "gui/screens/logo_loading_screens.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "support/session_folder.h"
#include "wren/config_file.h"
#include "wren/skinned_fixture.h"

namespace {

using namespace ravel::gloam::gui;

class ScreenFlowTest : public wrentest::SkinnedWidgets {
protected:
    // The screens read an empty main skin: every value takes its default. A known player comes
    // back, so the main menu asks nothing.
    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        make_skin("");
        profiles.add(boost::make_shared<ravel::gloam::core::Profile>("Anna"));
        env.config.values["profiles/@last_logged"] = "Anna";
    }
    ScreenFlowTest() : manager(&app)
    {
        // The configuration values take their defaults, as at a start without files.
        ravel::wren::app_config().changed();
        screens = std::make_unique<ScreenSystem>(&manager, profiles, nullptr);
    }
    ~ScreenFlowTest() override
    {
        screens.reset();
        delete_logo_screen();
    }
    SessionControllerBase& controller() { return *screens->session_controller(); }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    testsupport::SessionFolder env;
    ravel::gloam::core::Profiles profiles;
    std::unique_ptr<ScreenSystem> screens;
};

TEST_F(ScreenFlowTest, LogoThenLoadingThenTheMainMenuOnlyAfterBoth)
{
    EXPECT_FALSE(screens->is_started()); // not during construction
    EXPECT_TRUE(screens->empty());
    bool loading_seen = false;
    int frames = 0;
    for (; frames < 20 && !dynamic_cast<MainMenuScreen*>(screens->top_screen()); ++frames) {
        screens->update();
        EXPECT_TRUE(screens->is_started());
        if (auto* loading = dynamic_cast<LoadingScreen*>(screens->top_screen())) {
            loading_seen = true;
            EXPECT_FALSE(dynamic_cast<MainMenuScreen*>(screens->top_screen()));
            (void)loading;
        }
    }
    ASSERT_NE(dynamic_cast<MainMenuScreen*>(screens->top_screen()), nullptr) << "after " << frames << " frames";
    EXPECT_TRUE(loading_seen);
    EXPECT_EQ(screens->stack_size(), 1u); // logo and loading screens have left the stack
}

TEST_F(ScreenFlowTest, AGetterCalledTwiceDeletesTheFirstScreen)
{
    MainMenuScreen* first = controller().main_menu_screen();
    screens->push_screen(first);
    screens->update();
    ASSERT_EQ(screens->top_screen(), first);
    MainMenuScreen* second = controller().main_menu_screen();
    EXPECT_NE(second, first);
    screens->update();
    EXPECT_NE(screens->top_screen(), first); // the deleted screen left the stack
    EXPECT_TRUE(screens->requests_empty());
}

TEST_F(ScreenFlowTest, AKeptScreenIsDeletedByTheUpdateThatClosesItNotAtOnce)
{
    screens->update(); // started
    auto kept = std::make_shared<MainMenuScreen>(screens.get());
    std::weak_ptr<MainMenuScreen> watch = kept;
    controller().push_modal_screen_kept(kept);
    kept.reset();
    screens->update();
    ASSERT_FALSE(watch.expired());
    screens->pop_screen();
    EXPECT_FALSE(watch.expired()); // not at once
    // The update applies the pop (the screen finishes), then sweeps.
    screens->update();
    EXPECT_TRUE(watch.expired());
}

} // namespace

namespace {

TEST_F(ScreenFlowTest, WithoutAutomaticClosingTheLoadingScreenWaitsForContinue)
{
    ravel::wren::app_config().set<bool>("loading_screen/@close_auto", false);
    ravel::wren::app_config().changed();
    LoadingScreen* loading = nullptr;
    for (int i = 0; i < 10 && !loading; ++i) {
        screens->update();
        loading = dynamic_cast<LoadingScreen*>(screens->top_screen());
    }
    ASSERT_NE(loading, nullptr);
    for (int i = 0; i < 5; ++i)
        screens->update();
    EXPECT_TRUE(loading->done());
    EXPECT_TRUE(loading->continue_shown());
    EXPECT_EQ(screens->top_screen(), loading);
    loading->press_continue();
    screens->update();
    screens->update();
    EXPECT_NE(dynamic_cast<MainMenuScreen*>(screens->top_screen()), nullptr);
    ravel::wren::app_config().set<bool>("loading_screen/@close_auto", true);
    ravel::wren::app_config().changed();
}

} // namespace
