// Buttons on a shown screen, driven by window messages through the screen system: a click, a
// press dragged off, a check button's toggle, and a click that closes its own screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "wren/buttons.h"
#include "wren/gui/basic_screen.h"
#include "wren/gui/screen_system.h"
#include "wren/skin_settings.h"
#include "wren/window_messages.h"

namespace {

using namespace ravel::wren;
namespace msg = ravel::wren::messages;

struct PlainScreen : BasicScreen {
    explicit PlainScreen(ScreenSystem* s) : BasicScreen(s, "") {}
};

class ButtonsOnScreen : public ::testing::Test {
protected:
    ButtonsOnScreen() : manager(&app), screens(&manager) { set_screen_size(640, 480); }

    void pointer(std::uint32_t message, int x, int y)
    {
        screens.post_message(message, 0, static_cast<std::int32_t>(platform::events::make_point_lparam(x, y)));
    }
    template <class B>
    std::unique_ptr<B> button_at(Control& parent, int x, int y)
    {
        auto b = std::make_unique<B>(&parent, "");
        b->set_position({x, y});
        b->set_dimensions({40, 20});
        return b;
    }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    ScreenSystem screens;
};

TEST_F(ButtonsOnScreen, WindowMessagesClickToggleAndCloseTheScreen)
{
    auto screen = std::make_unique<PlainScreen>(&screens);
    screens.push_screen(screen.get());
    screens.update();
    auto ok = button_at<ImagePushButton>(screen->control(), 100, 100);
    auto check = button_at<ImageCheckButton>(screen->control(), 100, 200);
    int clicks = 0;
    std::vector<bool> checked;
    ok->set_click_handler([&] { ++clicks; });
    check->connect_checked([&](bool value) { checked.push_back(value); });

    pointer(msg::WM_MOUSEMOVE, 110, 110);
    EXPECT_TRUE(ok->is_active());
    pointer(msg::WM_LBUTTONDOWN, 110, 110);
    pointer(msg::WM_LBUTTONUP, 110, 110);
    EXPECT_EQ(clicks, 1);

    // Pressed, dragged off and released elsewhere: no click, the button idle.
    pointer(msg::WM_LBUTTONDOWN, 110, 110);
    pointer(msg::WM_MOUSEMOVE, 300, 300);
    pointer(msg::WM_LBUTTONUP, 300, 300);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ok->is_selected());
    EXPECT_FALSE(ok->is_active());

    pointer(msg::WM_MOUSEMOVE, 110, 210);
    pointer(msg::WM_LBUTTONDOWN, 110, 210);
    pointer(msg::WM_LBUTTONUP, 110, 210);
    EXPECT_EQ(checked, std::vector<bool>{true});

    // A click that pops the button's screen: the screen goes at the next update, nothing breaks.
    ok->set_click_handler([&] { screens.pop_screen(); });
    pointer(msg::WM_MOUSEMOVE, 110, 110);
    pointer(msg::WM_LBUTTONDOWN, 110, 110);
    pointer(msg::WM_LBUTTONUP, 110, 110);
    screens.update();
    EXPECT_TRUE(screens.empty());
    ok.reset();
    check.reset();
    screen.reset();
}

} // namespace
