// The window layer under SDL's dummy video driver: system events become the
// window messages the framework handles.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/window.h"

namespace {

using namespace platform::events;
namespace win = platform::window;

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(win::video_init()) << win::last_video_error();
        win::CreateParams p;
        p.title = "Test Окно";
        p.width = 320;
        p.height = 200;
        window = win::create(p);
        ASSERT_NE(window, nullptr) << win::last_video_error();
        Collect(); // what the window system says about a new window
    }
    void TearDown() override
    {
        win::destroy(window);
        win::video_quit();
    }
    std::vector<Message> Collect()
    {
        std::vector<Message> out;
        pump([&](const Message& m) {
            if (m.window == window && m.message != WM_PAINT)
                out.push_back(m);
        });
        return out;
    }

    win::Handle window = nullptr;
};

struct Expected {
    std::uint32_t message;
    std::uint32_t wparam;
    std::int32_t lparam;
};

TEST_F(WindowEventsTest, WindowKeepsItsTitleSizeAndUserData)
{
    EXPECT_EQ(win::title(window), "Test Окно");
    int w = 0, h = 0;
    ASSERT_TRUE(win::client_size(window, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_FALSE(win::is_shown(window));
    win::show(window);
    EXPECT_TRUE(win::is_shown(window));
    int marker = 0;
    win::set_user_data(window, &marker);
    EXPECT_EQ(win::user_data(window), &marker);
    win::clear(window); // must not fail without a display

    // The icon changes in place: the same window keeps its title and size.
    const std::uint32_t icon[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
    EXPECT_TRUE(win::set_icon(window, icon, 2, 2));
    EXPECT_EQ(win::title(window), "Test Окно");
    EXPECT_FALSE(win::set_icon(window, icon, 0, 2));
    EXPECT_FALSE(win::set_icon(window, nullptr, 2, 2));

    win::Handle invisible = win::create_invisible();
    EXPECT_FALSE(win::set_icon(invisible, icon, 2, 2));
    EXPECT_TRUE(win::is_invisible(invisible));
    win::set_user_data(invisible, &marker);
    EXPECT_EQ(win::user_data(invisible), &marker);
    win::destroy(invisible);
    EXPECT_EQ(win::user_data(invisible), nullptr); // a destroyed handle is no longer known
}

TEST_F(WindowEventsTest, PointerInputUsesSignedCoordinatesButtonMasksAndClickCounts)
{
    push_pointer_motion(window, 10, -3);
    push_button(window, Button::left, true, 1, 5, 6);
    push_pointer_motion(window, 7, 8); // with the left button held
    push_button(window, Button::left, false, 1, 5, 6);
    push_button(window, Button::left, true, 2, -20, 30000);
    push_button(window, Button::left, true, 3, 0, 0);
    push_button(window, Button::right, true, 2, 1, 1);
    push_button(window, Button::right, false, 2, 1, 1);
    push_button(window, Button::middle, true, 1, 2, 2);
    push_wheel(window, 1);
    push_wheel(window, -2);
    const std::vector<Expected> expected = {
        {WM_MOUSEMOVE, 0, make_point_lparam(10, -3)},
        {WM_LBUTTONDOWN, MK_LBUTTON, make_point_lparam(5, 6)},
        {WM_MOUSEMOVE, MK_LBUTTON, make_point_lparam(7, 8)},
        {WM_LBUTTONUP, 0, make_point_lparam(5, 6)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, make_point_lparam(-20, 30000)},
        {WM_LBUTTONDOWN, MK_LBUTTON, 0},
        {WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, make_point_lparam(1, 1)},
        {WM_RBUTTONUP, MK_LBUTTON, make_point_lparam(1, 1)},
        {WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, make_point_lparam(2, 2)},
    };
    const auto got = Collect();
    ASSERT_EQ(got.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wparam, expected[i].wparam) << i;
        EXPECT_EQ(got[i].lparam, expected[i].lparam) << i;
    }
    EXPECT_EQ(point_x(got[4].lparam), -20);
    EXPECT_EQ(point_y(got[4].lparam), 30000);
    // Wheel: notches x 120, signed, in the high word.
    EXPECT_EQ(got[9].message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(got[9].wparam >> 16), 120);
    EXPECT_EQ(static_cast<std::int16_t>(got[10].wparam >> 16), -240);
    // Release the buttons the test left held, for the tests that follow.
    push_button(window, Button::left, false, 1, 0, 0);
    push_button(window, Button::middle, false, 1, 0, 0);
    Collect();
}

TEST_F(WindowEventsTest, KeysGiveVirtualKeyCodesAndTheCharactersTheyMake)
{
    struct Case {
        std::uint32_t vk;
        bool alt, control, shift;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases = {
        {'A', false, false, false, {{WM_KEYDOWN, 'A', 0}, {WM_KEYUP, 'A', 0}}},
        {'7', false, false, false, {{WM_KEYDOWN, '7', 0}, {WM_KEYUP, '7', 0}}},
        {VK_F10, false, false, false, {{WM_SYSKEYDOWN, VK_F10, 0}, {WM_SYSKEYUP, VK_F10, 0}}},
        {VK_RETURN, false, false, false, {{WM_KEYDOWN, VK_RETURN, 0}, {WM_CHAR, 13, 0}, {WM_KEYUP, VK_RETURN, 0}}},
        {VK_BACK, false, false, false, {{WM_KEYDOWN, VK_BACK, 0}, {WM_CHAR, 8, 0}, {WM_KEYUP, VK_BACK, 0}}},
        {VK_ESCAPE, false, false, false, {{WM_KEYDOWN, VK_ESCAPE, 0}, {WM_CHAR, 27, 0}, {WM_KEYUP, VK_ESCAPE, 0}}},
        {'C', false, true, false, {{WM_KEYDOWN, 'C', 0}, {WM_CHAR, 3, 0}, {WM_KEYUP, 'C', 0}}},
        {'X', true, false, false, {{WM_SYSKEYDOWN, 'X', 0}, {WM_SYSCHAR, 'x', 0}, {WM_SYSKEYUP, 'X', 0}}},
        {VK_RETURN,
         true,
         false,
         false,
         {{WM_SYSKEYDOWN, VK_RETURN, 0}, {WM_SYSCHAR, 13, 0}, {WM_SYSKEYUP, VK_RETURN, 0}}},
        {VK_F4, true, false, false, {{WM_SYSKEYDOWN, VK_F4, 0}, {WM_SYSKEYUP, VK_F4, 0}}},
        {VK_LEFT, false, false, true, {{WM_KEYDOWN, VK_LEFT, 0}, {WM_KEYUP, VK_LEFT, 0}}},
        {VK_OEM_4, false, false, false, {{WM_KEYDOWN, VK_OEM_4, 0}, {WM_KEYUP, VK_OEM_4, 0}}},
    };
    for (const Case& c : cases) {
        push_key(window, c.vk, true, c.alt, c.control, c.shift);
        push_key(window, c.vk, false, c.alt, c.control, c.shift);
        const auto got = Collect();
        ASSERT_EQ(got.size(), c.expected.size()) << "key " << c.vk;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].message, c.expected[i].message) << "key " << c.vk << " #" << i;
            EXPECT_EQ(got[i].wparam, c.expected[i].wparam) << "key " << c.vk << " #" << i;
        }
        // A release has the transition bit; a press does not.
        EXPECT_GE(got.front().lparam, 0) << c.vk;
        EXPECT_LT(got.back().lparam, 0) << c.vk;
    }
}

TEST_F(WindowEventsTest, TypedTextGivesOneCharacterEachAndIsDroppedWhileAltIsHeld)
{
    push_text(window, "aЖ€😀");
    auto got = Collect();
    ASSERT_EQ(got.size(), 4u);
    const std::uint32_t chars[] = {'a', 0x416, 0x20AC, 0x1F600};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].message, WM_CHAR);
        EXPECT_EQ(got[i].wparam, chars[i]);
    }
    // Alt+letter makes a system character from the key; the text of the same press is not doubled.
    push_key(window, VK_MENU, true, true);
    push_key(window, 'Q', true, true);
    push_text(window, "q");
    push_key(window, 'Q', false, true);
    push_key(window, VK_MENU, false);
    got = Collect();
    std::vector<std::uint32_t> messages;
    for (const auto& m : got)
        messages.push_back(m.message);
    EXPECT_EQ(messages,
              (std::vector<std::uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
}

TEST_F(WindowEventsTest, WindowChangesBecomeCloseActivationSizeAndMoveMessages)
{
    push_window_change(window, WindowChange::close);
    push_window_change(window, WindowChange::focus_gained);
    push_window_change(window, WindowChange::focus_lost);
    push_window_change(window, WindowChange::minimized);
    push_window_change(window, WindowChange::restored);
    push_window_change(window, WindowChange::maximized);
    push_window_change(window, WindowChange::moved, -5, 40);
    const std::vector<Expected> expected = {
        {WM_CLOSE, 0, 0},
        {WM_ACTIVATEAPP, 1, 0},
        {WM_ACTIVATEAPP, 0, 0},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, 0},
        {WM_SIZE, SIZE_MAXIMIZED, 0},
        {WM_MOVE, 0, make_point_lparam(-5, 40)},
    };
    const auto got = Collect();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wparam, expected[i].wparam) << i;
        if (expected[i].message == WM_MOVE) {
            EXPECT_EQ(got[i].lparam, expected[i].lparam);
        }
    }
    // The end of the session asks every real window to close.
    push_quit();
    const auto quit = Collect();
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].message, WM_CLOSE);
}

TEST_F(WindowEventsTest, PostedMessagesComeFirstAndDieWithTheirWindow)
{
    push_pointer_motion(window, 1, 1);
    post(window, 0x0400, 7, -9);
    auto got = Collect();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x0400u);
    EXPECT_EQ(got[0].wparam, 7u);
    EXPECT_EQ(got[0].lparam, -9);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);

    win::Handle other = win::create_invisible();
    post(other, 0x0401, 0, 0);
    win::destroy(other);
    int delivered = 0;
    pump([&](const Message&) { ++delivered; });
    EXPECT_EQ(delivered, 0);
}

TEST_F(WindowEventsTest, TimersDeliverOneMessageWhenDueAndStopWhenKilled)
{
    // Nothing is due before its first period; whether that holds can only be judged when this
    // thread got to look within the period (a busy machine may stop it for longer).
    const std::uint32_t set_at = platform::clock::tick_count();
    set_timer(window, 100, 5);
    const bool early = Collect().empty();
    if (platform::clock::tick_count() - set_at < 5)
        EXPECT_TRUE(early);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // several periods: still one message
    auto got = Collect();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_TIMER);
    EXPECT_EQ(got[0].wparam, 100u);
    EXPECT_TRUE(wait(50)); // the next one is due within the period
    kill_timer(window, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Collect().empty());
}

// The hover clock of the tests below, stepped by hand.
std::uint32_t gHoverNow = 1000;
std::uint32_t HoverNow() { return gHoverNow; }

TEST_F(WindowEventsTest, ARestingPointerHoversAndLeavingTheWindowSaysSo)
{
    set_hover_clock(HoverNow);
    auto hovers = [&] {
        std::vector<Message> out;
        for (const Message& m : Collect())
            if (m.message == WM_MOUSEHOVER)
                out.push_back(m);
        return out;
    };
    push_pointer_motion(window, 50, 60);
    Collect();
    gHoverNow += kHoverTimeMs - 1;
    EXPECT_TRUE(hovers().empty()); // not rested long enough
    // Wandering inside the square keeps the rest going; the hover gives where the pointer is now.
    push_pointer_motion(window, 52, 58);
    gHoverNow += 1;
    auto got = hovers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].lparam, make_point_lparam(52, 58));
    EXPECT_EQ(got[0].wparam, 0u);
    // Armed again by the delivery: another rest of the full time gives one more.
    gHoverNow += kHoverTimeMs - 1;
    EXPECT_TRUE(hovers().empty());
    gHoverNow += 1;
    EXPECT_EQ(hovers().size(), 1u);
    // A move out of the square starts a new rest.
    gHoverNow += 300;
    push_pointer_motion(window, 55, 58);
    Collect();
    gHoverNow += 300;
    EXPECT_TRUE(hovers().empty());
    gHoverNow += 100;
    EXPECT_EQ(hovers().size(), 1u);
    // A hover falling due ends a wait for anything, not a wait for input.
    gHoverNow += kHoverTimeMs;
    EXPECT_FALSE(wait(0u, WaitFor::input));
    EXPECT_TRUE(wait(0u));
    Collect();
    // Leaving the window says so and stops the tracking until the pointer comes back.
    push_window_change(window, WindowChange::pointer_left);
    got = Collect();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOUSELEAVE);
    gHoverNow += 10 * kHoverTimeMs;
    EXPECT_TRUE(hovers().empty());
    EXPECT_FALSE(wait(0u));
    push_pointer_motion(window, 5, 5);
    Collect();
    gHoverNow += kHoverTimeMs;
    EXPECT_EQ(hovers().size(), 1u);
    set_hover_clock(nullptr);
}

// How many times the calling thread has gone to sleep so far (its voluntary
// context switches); -1 where the system does not say.
long SleepsOfThisThread()
{
    std::ifstream in("/proc/thread-self/status");
    const std::string key = "voluntary_ctxt_switches:";
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

TEST_F(WindowEventsTest, AnIdleWaitSleepsOnceInsteadOfPolling)
{
    if (SleepsOfThisThread() < 0)
        GTEST_SKIP() << "the system does not count a thread's sleeps";
    // A timer falling due does not end a wait for input; it waits for the pump.
    set_timer(window, 100, 5);
    const long before = SleepsOfThisThread();
    EXPECT_FALSE(wait(60, WaitFor::input));
    const long after = SleepsOfThisThread();
    kill_timer(window, 100);
    // Polling every millisecond would have slept about 60 times.
    EXPECT_LE(after - before, 4);
}

TEST_F(WindowEventsTest, InputOrAMessageFromAnotherThreadEndsAWait)
{
    for (const bool posted : {false, true}) {
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (posted)
                post(window, 0x0400, 0, 0);
            else
                push_pointer_motion(window, 3, 4);
        });
        const std::uint32_t start = platform::clock::tick_count();
        EXPECT_TRUE(wait(5000, WaitFor::input)) << posted;
        // Woken by it, long before the time-out.
        EXPECT_LT(platform::clock::tick_count() - start, 4000u) << posted;
        other.join();
        EXPECT_EQ(Collect().size(), 1u) << posted;
    }
}

TEST(WindowMessagesTest, RegisteredMessagesAreStablePerName)
{
    const std::uint32_t a = register_message("NotifyAlpha");
    const std::uint32_t b = register_message("NotifyBeta");
    EXPECT_GE(a, WM_REGISTERED_FIRST);
    EXPECT_NE(a, b);
    EXPECT_EQ(register_message("NotifyAlpha"), a);
}

} // namespace
