// A window that first presents through the processor's renderer and then through the device's, as
// the display does around its first picture: under a real X server (a virtual display of the test's
// own) a window made for the device keeps its X window and is never hidden; one made without is
// replaced by SDL, which is what the flag is for. Under SDL's dummy driver, which has no OpenGL,
// the flag falls back to a plain window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/events.h"
#include "platform/window.h"
#include "support/this_test_in_child.h"
#include "support/virtual_display.h"

namespace {

namespace win = platform::window;
namespace pd = platform::display;

struct DeviceWindowCase {
    bool for_device;
    bool keeps_its_x_window;
};

// Presents one grey frame of the window's size through a presenter of `kind`, then closes it.
void device_window_present(win::Handle window, pd::PresenterKind kind)
{
    pd::PresenterPtr presenter(pd::open_presenter(window, 64, 48, pd::format_xrgb8888(), kind));
    ASSERT_TRUE(presenter) << pd::last_error();
    pd::SurfacePtr frame(pd::create_surface(64, 48, pd::format_xrgb8888()));
    pd::fill(frame.get(), nullptr, 0x808080);
    EXPECT_TRUE(pd::present(presenter.get(), frame.get(), pd::Rect{0, 0, 64, 48}, pd::Rect{0, 0, 64, 48}))
        << pd::last_error();
}

constexpr const char* kDeviceWindowChild = "GLOAM_DEVICE_WINDOW_CHILD";

class DeviceWindowUnderX : public ::testing::TestWithParam<DeviceWindowCase> {};

TEST_P(DeviceWindowUnderX, MovingFromTheProcessorsRendererToTheDevicesKeepsTheWindowOnlyWhenMadeForIt)
{
    if (std::getenv(kDeviceWindowChild) == nullptr) {
        // The case runs in a child on a virtual display of its own: the X and OpenGL libraries keep
        // allocations to the end of the process, which the leak check would count against the test.
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed";
        testsupport::VirtualDisplay display;
        ASSERT_TRUE(display.started()) << "Xvfb did not start";
        testsupport::expect_this_test_passes_in_child({std::string(kDeviceWindowChild) + "=1",
                                                       "DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11",
                                                       "ASAN_OPTIONS=detect_leaks=0"},
                                                      120);
        return;
    }
    ASSERT_TRUE(win::video_init()) << win::last_video_error();
    ASSERT_EQ(win::video_driver(), "x11");

    win::CreateParams params;
    params.title = "device window";
    params.width = 64;
    params.height = 48;
    params.visible = true;
    params.for_device = GetParam().for_device;
    win::Handle window = win::create(params);
    ASSERT_NE(window, nullptr) << win::last_video_error();
    EXPECT_EQ(win::made_for_device(window), GetParam().for_device);

    device_window_present(window, pd::PresenterKind::processor);
    const std::uint64_t first = win::system_id(window);
    EXPECT_NE(first, 0u);
    device_window_present(window, pd::PresenterKind::device);
    platform::events::pump([](const platform::events::Message&) {});
    if (GetParam().keeps_its_x_window) {
        EXPECT_EQ(win::system_id(window), first);
        EXPECT_EQ(win::times_hidden(window), 0);
    } else {
        EXPECT_NE(win::system_id(window), first) << "SDL kept the window: the case above proves nothing";
        EXPECT_GT(win::times_hidden(window), 0);
    }
    EXPECT_TRUE(win::is_shown(window));
    win::destroy(window);
    win::video_quit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeviceWindowUnderX,
                         ::testing::Values(DeviceWindowCase{true, true}, DeviceWindowCase{false, false}),
                         [](const ::testing::TestParamInfo<DeviceWindowCase>& info) {
                             return info.param.for_device ? std::string("MadeForTheDevice")
                                                          : std::string("MadeWithout");
                         });

TEST(DeviceWindowHeadless, AWindowForTheDeviceIsMadeWithoutOpenGlWhereTheDriverHasNone)
{
    // ctest runs the tests on SDL's dummy driver, which offers no OpenGL.
    ASSERT_TRUE(win::video_init()) << win::last_video_error();
    if (win::video_driver() != "dummy") {
        win::video_quit();
        GTEST_SKIP() << "runs on SDL's dummy video driver only";
    }
    win::CreateParams params;
    params.width = 32;
    params.height = 24;
    params.for_device = true;
    win::Handle window = win::create(params);
    ASSERT_NE(window, nullptr) << win::last_video_error();
    EXPECT_FALSE(win::made_for_device(window));
    EXPECT_EQ(win::system_id(window), 0u) << "the dummy driver has no system window";
    EXPECT_EQ(win::system_id(nullptr), 0u);
    win::destroy(window);
    win::video_quit();
}

} // namespace
