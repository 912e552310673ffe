// Screens: the shade of modal screens, the root control's keys and clicks, and push effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "wren/control_impl.h"
#include "wren/gui/basic_screen.h"
#include "wren/gui/screen_system.h"
#include "wren/skin_settings.h"
#include "wren/window_messages.h"
#include "../skinned_fixture.h"

namespace {

using namespace ravel::wren;
namespace msg = ravel::wren::messages;

// Reads the top 8 bits of the shade image's first pixel, which these tests treat as the shade's
// alpha.
int shade_byte(BasicScreen& screen) { return static_cast<int>(screen.shade_image().GetBits()[0] >> 24); }

// Notes its hooks.
struct NotingScreen : BasicScreen {
    NotingScreen(ScreenSystem* system, std::vector<std::string>& log, std::string tag)
        : BasicScreen(system, ""), log_(log), tag_(std::move(tag))
    {}
    void on_escape() override { log_.push_back(tag_ + " escape"); }
    void on_enter() override { log_.push_back(tag_ + " enter"); }
    void on_click() override { log_.push_back(tag_ + " click"); }
    void on_closed() override { log_.push_back(tag_ + " closed"); }
    void on_push_effect_done() override { log_.push_back(tag_ + " effect done"); }
    // Returns whatever effect the test assigned, null unless set. The effects live on the test's
    // stack.
    PushScreenEffect* create_push_effect() override { return effect; }
    std::vector<std::string>& log_;
    std::string tag_;
    PushScreenEffect* effect = nullptr;
};

// Runs for a given number of drawn steps.
struct CountedEffect : PushScreenEffect {
    CountedEffect(BasicScreen* screen, int steps) : PushScreenEffect(screen), left(steps) {}
    // Records whether the screen's root control was already hidden when the effect began.
    void on_start() override { controls_hidden_at_start = !screen()->control().is_visible(); }
    // The effect runs while this returns true. With 2 steps, the first step leaves 1 and
    // continues, and the second leaves 0 and ends.
    bool on_step() override { return --left > 0; }
    int left;
    bool controls_hidden_at_start = false;
};

class ScreensTest : public ::testing::Test {
protected:
    // These 64 by 48 dimensions match the images drawn below.
    ScreensTest() : manager(&app), screens(&manager) { set_screen_size(64, 48); }

    // A frame of drawing: marks every effect control drawn the way the widget manager would.
    void draw_effect(BasicScreen& screen)
    {
        Wren::MemoryImage target;
        target.Create(64, 48);
        Wren::Graphics g(&target);
        screen.effect_control().draw(g);
    }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    ScreenSystem screens;
    std::vector<std::string> log;
};

TEST_F(ScreensTest, AModalShadeIs128OrHalfThatOverAnOpenModal)
{
    NotingScreen base(&screens, log, "base");
    NotingScreen first(&screens, log, "first");
    screens.push_screen(&base);
    screens.push_modal_screen(&first);
    screens.update();
    // A modal pushed with no other modal open gets a shade of 128.
    EXPECT_EQ(shade_byte(first), 128);
    EXPECT_EQ(screens.modal_screens(), 1);
    EXPECT_TRUE(first.shade_control().is_visible());
    NotingScreen second(&screens, log, "second");
    // The second screen is built while one modal is open and is never pushed, yet its shade is
    // already 64. The shade is therefore fixed when the screen is built.
    EXPECT_EQ(shade_byte(second), 64);

    // The shade darkens what lies below it by its alpha; a clear one leaves every pixel as it was,
    // and the shade darkens again once its alpha comes back.
    const auto blue_over_white = [&first] {
        Wren::MemoryImage target;
        target.Create(64, 48);
        Wren::Graphics g(&target);
        g.SetColor(Wren::Color(255, 255, 255));
        g.FillRect(0, 0, 64, 48);
        first.shade_control().draw(g);
        // Reads the blue byte, the low 8 bits, of the pixel at row 10, column 20, after the shade
        // is drawn over white.
        return static_cast<int>(target.GetBits()[10 * 64 + 20] & 0xFFu);
    };
    struct Case {
        float alpha;
        int byte;
        bool darker;
    };
    // Alpha 0.5 gives 128, 0.25 gives 64 and 1.0 gives 255. Each clear case falls between shaded
    // ones, so a shade that stayed clear would fail the next case.
    for (const Case c : {Case{0.5f, 128, true}, Case{0.0f, 0, false}, Case{0.25f, 64, true}, Case{0.0f, 0, false},
                         Case{1.0f, 255, true}}) {
        first.set_shade_alpha(c.alpha);
        EXPECT_EQ(shade_byte(first), c.byte);
        const int blue = blue_over_white();
        EXPECT_EQ(blue < 255, c.darker) << "alpha " << c.alpha << ": blue " << blue;
        if (c.byte == 255)
            EXPECT_EQ(blue, 0);
    }

    // Popping the modal takes effect on update. Only its closed hook runs, and its shade and root
    // widgets leave the manager.
    screens.pop_screen();
    screens.update();
    EXPECT_EQ(screens.modal_screens(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"first closed"});
    EXPECT_FALSE(manager.HasChild(&first.shade_control().widget()));
    EXPECT_FALSE(manager.HasChild(&first.control().widget()));
}

TEST_F(ScreensTest, ADestroyedModalScreenNoLongerCountsAsOpen)
{
    NotingScreen base(&screens, log, "base");
    screens.push_screen(&base);
    {
        NotingScreen modal(&screens, log, "modal");
        // The modal is destroyed at the end of this scope without being popped.
        screens.push_modal_screen(&modal);
        screens.update();
        EXPECT_EQ(screens.modal_screens(), 1);
    }
    EXPECT_EQ(screens.modal_screens(), 0);
    NotingScreen next(&screens, log, "next");
    // With no modal counted, a new screen gets the full 128 again.
    EXPECT_EQ(shade_byte(next), 128);
}

TEST_F(ScreensTest, KeysAndClicksActOnlyForTheTopScreenAndOnlyWhenNoControlTookThem)
{
    NotingScreen below(&screens, log, "below");
    NotingScreen top(&screens, log, "top");
    screens.push_screen(&below);
    screens.update();
    screens.push_modal_screen(&top);
    screens.update();
    // Escape, Enter and a press map to the escape, enter and click hooks, and only the modal top
    // screen hears them.
    screens.post_message(msg::WM_KEYDOWN, msg::KeyEscape, 0);
    screens.post_message(msg::WM_KEYDOWN, msg::KeyEnter, 0);
    screens.post_message(msg::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"top escape", "top enter", "top click"}));

    // A button of the top screen that takes the key press keeps Escape from the screen.
    struct Taker : Control {
        // Accepts and handles every event, so nothing reaches the screen's own key handling.
        EventResult accepts_event(events::Event&) override { return EventResult(true); }
        EventResult process_event(events::Event&) override { return EventResult(true); }
    } button;
    top.control().add_control(&button);
    log.clear();
    screens.post_message(msg::WM_KEYDOWN, msg::KeyEscape, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreensTest, APushEffectKeepsTheControlsHiddenUntilItEndsOnADrawnStep)
{
    NotingScreen screen(&screens, log, "screen");
    CountedEffect effect(&screen, 2);
    screen.effect = &effect;
    screens.push_screen(&screen);
    screens.update(); // pushed; the effect starts; nothing drawn yet
    EXPECT_TRUE(effect.controls_hidden_at_start);
    EXPECT_TRUE(effect.running());
    EXPECT_TRUE(manager.HasChild(&screen.effect_control().widget()));
    // Steps are counted only after the effect control has been drawn, so an update with no frame
    // drawn leaves the count at 2.
    screens.update(); // not drawn: no progress
    EXPECT_EQ(effect.left, 2);

    // While it runs the effect takes every event: the screen hears nothing.
    screens.post_message(msg::WM_KEYDOWN, msg::KeyEscape, 0);
    screens.post_message(msg::WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(log.empty());

    draw_effect(screen);
    screens.update();
    // After one drawn step, one step remains and the controls stay hidden.
    EXPECT_EQ(effect.left, 1);
    EXPECT_FALSE(screen.control().is_visible());
    draw_effect(screen);
    screens.update();
    // The second drawn step ends the effect. The controls are shown, the effect is detached and
    // its control removed, and the done hook runs once.
    EXPECT_TRUE(screen.control().is_visible());
    EXPECT_FALSE(effect.running());
    EXPECT_EQ(screen.push_effect(), nullptr);
    EXPECT_FALSE(manager.HasChild(&screen.effect_control().widget()));
    EXPECT_EQ(log, std::vector<std::string>{"screen effect done"});
}

TEST_F(ScreensTest, AScreenDisabledDuringItsEffectShowsItsControlsWithoutTheDoneHook)
{
    NotingScreen screen(&screens, log, "screen");
    CountedEffect effect(&screen, 10);
    screen.effect = &effect;
    screens.push_screen(&screen);
    screens.update();
    NotingScreen next(&screens, log, "next");
    // A full push on top disables this screen while its 10-step effect is still running.
    screens.push_screen(&next); // a full push disables the screen below
    screens.update();
    EXPECT_FALSE(effect.running());
    EXPECT_TRUE(screen.control().is_visible());
    EXPECT_FALSE(manager.HasChild(&screen.effect_control().widget()));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(screen.control().widget().mRemoveMask, 63u); // neither updated nor drawn
}

TEST_F(ScreensTest, TheScreenImageDrawsTheRootControlEvenWhenHidden)
{
    struct Painter : BasicScreen {
        using BasicScreen::BasicScreen;
        void on_screen_control_draw(Wren::Graphics& g) override
        {
            g.SetColor(Wren::Color(255, 0, 0));
            g.FillRect(0, 0, 4, 4);
        }
    } screen(&screens, "");
    // Red fills only the top-left 4 by 4 of this 8 by 8 root, so pixel 0 is red and pixel 7 is
    // untouched.
    screen.control().set_dimensions({8, 8});
    screen.control().hide();
    // The image is made while the root is hidden, and it stays hidden afterwards.
    const auto image = create_screen_image(screen);
    ASSERT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetBits()[0], 0xFFFF0000u);
    EXPECT_EQ(image->GetBits()[7], 0u);
    EXPECT_FALSE(screen.control().is_visible());
}

} // namespace

namespace {

using ScreenSkins = wrentest::SkinnedWidgets;

TEST_F(ScreenSkins, TheRootControlTakesItsBackgroundFromTheSkinAndItsSizeWhenTheNodeHasNone)
{
    set_screen_size(64, 48);
    // The bare node gives no dimensions, so its control takes the 30 by 20 background size. The
    // sized node keeps its own 8 by 6.
    make_skin("<bare/>\n<sized dimensions=\"8;6\"/>\n");
    add_image("menu/bare/background", 30, 20, 0xFF112233u);
    add_image("menu/sized/background", 30, 20, 0xFF445566u);
    // The screen system is built with a null manager. These screens are only built and drawn to
    // images, never pushed.
    ScreenSystem screens(nullptr);
    BasicScreen bare(&screens, "menu/bare");
    BasicScreen sized(&screens, "menu/sized");
    EXPECT_EQ(bare.dimensions(), Control::Size(30, 20));
    EXPECT_EQ(sized.dimensions(), Control::Size(8, 6));

    // Drawn unscaled when the sizes agree, stretched over the control otherwise.
    for (BasicScreen* screen : {&bare, &sized}) {
        const auto image = create_screen_image(*screen);
        ASSERT_EQ(image->GetWidth(), screen->dimensions().width);
        const std::uint32_t* bits = image->GetBits();
        // The last pixel's index is width times height minus one, which is 599 for 30 by 20 and 47
        // for 8 by 6.
        const std::size_t last = static_cast<std::size_t>(image->GetWidth() * image->GetHeight()) - 1;
        // The framework's blend may lose a little of each channel: compared within a few steps.
        const std::uint32_t want = screen == &bare ? 0xFF112233u : 0xFF445566u;
        // The first and last pixels are checked, each on all four 8-bit channels.
        for (const std::size_t at : {std::size_t{0}, last})
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(static_cast<int>((bits[at] >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 6)
                    << screen->name() << " pixel " << at << " channel " << shift / 8;
    }
}

} // namespace
