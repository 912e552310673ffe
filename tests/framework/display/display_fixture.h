// Shared pieces of the display tests: the video services of SDL's dummy
// driver, a simulated desktop, and an application with a real window.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/display/dd_interface.h"
#include "platform/display.h"
#include "platform/window.h"

namespace displaytest {

namespace pd = platform::display;

// The desktop answers `desktop` while this lives.
class SimulatedDesktop {
public:
    explicit SimulatedDesktop(const platform::display::Desktop& desktop)
    {
        platform::display::simulate_desktop(&desktop);
    }
    ~SimulatedDesktop() { platform::display::simulate_desktop(nullptr); }
};

inline platform::display::Desktop Desktop(int width, int height,
                                          platform::display::PixelFormat format = platform::display::format_xrgb8888(),
                                          int hz = 60)
{
    platform::display::Desktop d;
    d.width = width;
    d.height = height;
    d.format = format;
    d.refresh_hz = hz;
    return d;
}

// An application of the given screen size with a window (windowed or full
// screen) and a display made for it, not yet set up.
class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::window::video_init()) << platform::window::last_video_error();
        app = std::make_unique<Wren::WrenAppBase>();
    }
    void TearDown() override
    {
        app.reset(); // deletes the display, then the main window
        platform::window::destroy(window);
        platform::window::video_quit();
    }
    // Makes the window and the display; the display is owned by the application.
    Wren::DDInterface& Make(int width, int height, bool windowed)
    {
        app->mScreenWidth = width;
        app->mScreenHeight = height;
        platform::window::CreateParams params;
        params.title = "display test";
        params.width = width;
        params.height = height;
        params.full_screen = !windowed;
        window = platform::window::create(params);
        EXPECT_NE(window, nullptr);
        app->mMainWindow = window;
        app->mWindowedNow = windowed;
        app->mDisplay = std::make_unique<Wren::DDInterface>(app.get());
        return *app->mDisplay;
    }

    apptest::PrivateFolders folders;
    std::unique_ptr<Wren::WrenAppBase> app;
    platform::window::Handle window = nullptr;
};

} // namespace displaytest
