// The input hub: messages to events, the two dispatch passes, input kept while a push or pop is
// queued, the counted cursor and tooltip placement.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"
#include "wren/control_impl.h"
#include "wren/gui/basic_screen.h"
#include "wren/gui/screen_system.h"
#include "wren/skin_settings.h"
#include "wren/tooltip.h"
#include "support/process_log.h"
#include "wren/window_messages.h"

namespace {

using namespace ravel::wren;
namespace msg = ravel::wren::messages;
using Point = Control::Point;
using Size = Control::Size;

// Each check runs in turn and the first match returns, so an event matching none is logged as
// "other". Key events add their code and " repeat", wheel events their delta, and character events
// the character as a number.
std::string kind_of(events::Event& e)
{
    if (dynamic_cast<SelectPressEvent*>(&e))
        return "press";
    if (dynamic_cast<SelectReleaseEvent*>(&e))
        return "release";
    if (dynamic_cast<OpenEvent_*>(&e))
        return "open";
    if (dynamic_cast<ContextPressEvent*>(&e))
        return "context-press";
    if (dynamic_cast<ContextOpenEvent*>(&e))
        return "context-open";
    if (dynamic_cast<PositionEvent*>(&e))
        return "move";
    if (auto* k = dynamic_cast<KeyPressEvent*>(&e))
        return "key " + std::to_string(k->key()) + (k->repeat() ? " repeat" : "");
    if (auto* w = dynamic_cast<WheelEvent*>(&e))
        return "wheel " + std::to_string(w->delta());
    if (auto* c = dynamic_cast<CharEvent*>(&e))
        return "char " + std::to_string(c->character());
    return "other";
}

// Writes both passes into a shared log; can be told to handle, or to run something on process.
struct Probe : Control {
    // Only a reference to the log is kept, so the log must outlive every probe that writes to it.
    Probe(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    // Every event is accepted, so each probe the dispatcher reaches is logged in the first pass
    // and later asked to process.
    EventResult accepts_event(events::Event&) override
    {
        log_.push_back("accept " + tag_);
        return EventResult(true);
    }
    EventResult process_event(events::Event& e) override
    {
        // " (taken)" marks an event that already has a receiver, meaning an earlier control in
        // this pass handled it. The line is logged before on_process runs.
        log_.push_back("process " + tag_ + " " + kind_of(e) + (e.receiver() ? " (taken)" : ""));
        if (on_process)
            on_process(e);
        return EventResult(handles);
    }
    std::vector<std::string>& log_;
    std::string tag_;
    // Off by default, so a probe claims an event only when a test sets this.
    bool handles = false;
    std::function<void(events::Event&)> on_process;
};

class ScreenSystemTest : public ::testing::Test {
protected:
    // The members are built in declaration order: app, then the manager that uses it, then the
    // screen system that uses the manager. The 640 by 480 size bounds tooltip placement below.
    ScreenSystemTest() : manager(&app), screens(&manager) { set_screen_size(640, 480); }

    // Adds the widget straight to the manager as a top-level child, outside any screen.
    void add_top(Control& control) { manager.AddChild(&control.widget()); }
    // Packs a point into a message's lparam the way pointer messages carry it.
    std::int32_t at(int x, int y) { return static_cast<std::int32_t>(platform::events::make_point_lparam(x, y)); }

    Wren::WrenAppBase app;
    Wren::WidgetManager manager;
    ScreenSystem screens;
    std::vector<std::string> log;
};

TEST_F(ScreenSystemTest, BothPassesAskEveryControlTopmostAndDeepestFirst)
{
    Probe lower(log, "lower"), upper(log, "upper"), child_a(log, "a"), child_b(log, "b");
    add_top(lower);
    add_top(upper);
    upper.add_control(&child_a);
    upper.add_control(&child_b);
    child_b.handles = true;
    lower.handles = true;
    // The expected order is b, a, upper, lower in both passes: the last-added child comes first
    // and a parent comes after its children. Once b takes the press, the later controls are still
    // processed, but each sees it as taken.
    screens.post_message(msg::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"accept b", "accept a", "accept upper", "accept lower", "process b press",
                                             "process a press (taken)", "process upper press (taken)",
                                             "process lower press (taken)"}));

    // A hidden parent hides its visible children from both passes; a disabled control too.
    log.clear();
    upper.hide();
    lower.disable();
    screens.post_message(msg::WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenSystemTest, AControlDeletedByAnEarlierHandlerIsSkipped)
{
    auto doomed = std::make_unique<Probe>(log, "doomed");
    Probe killer(log, "killer");
    add_top(*doomed);
    add_top(killer);
    // The killer was added last, so it is processed first. Its handler detaches and deletes the
    // doomed probe, which was accepted in the first pass but must not be processed.
    killer.on_process = [&](events::Event&) {
        manager.RemoveChild(&doomed->widget());
        doomed.reset();
    };
    screens.post_message(msg::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(log, (std::vector<std::string>{"accept killer", "accept doomed", "process killer key 65"}));
}

TEST_F(ScreenSystemTest, MessagesBecomeTheirEvents)
{
    Probe p(log, "p");
    add_top(p);
    // Each row gives a message, its wparam and lparam, and the event names the probe should
    // process, in order.
    const struct {
        std::uint32_t message, wparam;
        std::int32_t lparam;
        std::vector<std::string> events;
    } cases[] = {
        {msg::WM_LBUTTONDBLCLK, 0, 0, {"press", "open"}}, // two events, the press first
        {msg::WM_RBUTTONDBLCLK, 0, 0, {"context-press", "context-open"}},
        {msg::WM_MBUTTONDBLCLK, 0, 0, {}},
        {msg::WM_MOUSEWHEEL, 0xFF880000u, 0, {"wheel -120"}},
        {msg::WM_KEYDOWN, 27, 1 << 30, {"key 27 repeat"}},
        {msg::WM_SYSKEYDOWN, 13, 0, {"key 13"}},
        {msg::WM_CHAR, 0x436, 0, {"char 1078"}}, // the whole character: 'ж', not '6'
        {msg::WM_SYSCHAR, 0xE9, 0, {"char 233"}},
        {msg::FirstAppMessage, 0, 0, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        screens.post_message(c.message, c.wparam, c.lparam);
        std::vector<std::string> seen;
        // Keeps only the probe's process lines and strips the 10-character "process p " prefix, so
        // only the event names are compared.
        for (const auto& line : log)
            if (line.rfind("process p ", 0) == 0)
                seen.push_back(line.substr(10));
        EXPECT_EQ(seen, c.events) << c.message;
    }
}

TEST_F(ScreenSystemTest, PointerMovesCarryTheMovementAndButtonsUseTheLastPosition)
{
    Probe p(log, "p");
    add_top(p);
    std::vector<Point> moves;
    std::vector<Point> positions;
    p.on_process = [&](events::Event& e) {
        if (auto* move = dynamic_cast<PositionEvent*>(&e))
            moves.push_back(move->movement());
        if (auto* cursor = dynamic_cast<CursorEvent*>(&e))
            positions.push_back(cursor->cursor_position());
    };
    screens.post_message(msg::WM_MOUSEMOVE, 0, at(10, 20));
    screens.post_message(msg::WM_MOUSEMOVE, 0, at(-5, 25));
    screens.post_message(msg::WM_LBUTTONDOWN, 0, at(300, 300)); // does not move the input
    // Movement is the change from the last position: (0,0) to (10,20) gives (10,20), then (10,20)
    // to (-5,25) gives (-15,5).
    EXPECT_EQ(moves, (std::vector<Point>{Point(10, 20), Point(-15, 5)}));
    EXPECT_EQ(positions.back(), Point(-5, 25));
    EXPECT_EQ(screens.mouse_position(), Point(-5, 25));
}

// A screen that closes itself on a press and a button that must see its release.
struct BareScreen : BasicScreen {
    // Builds a BasicScreen with nothing besides its screen system, for tests that only need
    // something to push.
    BareScreen(ScreenSystem* s) : BasicScreen(s, "") {}
};

TEST_F(ScreenSystemTest, AReleaseArrivingWhileAPushIsQueuedReachesTheButtonAfterThePush)
{
    BareScreen first(&screens);
    screens.push_screen(&first);
    // Update applies the queued push, so the first screen is the top screen before the button is
    // added to it.
    screens.update();
    Probe button(log, "button");
    first.control().add_control(&button);
    button.handles = true;
    BareScreen second(&screens);
    // The press opens the next screen (modal, so the button's screen stays shown below).
    button.on_process = [&](events::Event& e) {
        if (dynamic_cast<SelectPressEvent*>(&e))
            screens.push_modal_screen(&second);
    };
    screens.post_message(msg::WM_LBUTTONDOWN, 0, 0);
    screens.post_message(msg::WM_LBUTTONUP, 0, 0);
    screens.post_message(msg::WM_KEYDOWN, 'X', 0);
    // The press was delivered at once, but its handler queued a push. The release and the key that
    // follow are held, which makes two messages.
    EXPECT_EQ(screens.held_messages(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"accept button", "process button press"}));

    log.clear();
    screens.update();
    EXPECT_EQ(screens.top_screen(), &second);
    EXPECT_EQ(screens.held_messages(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"accept button", "process button release (taken)", "accept button",
                                             "process button key 88 (taken)"}))
        << "the covering modal screen's root takes them first; the button still sees both, in order";
}

TEST_F(ScreenSystemTest, ADoubleClickWhosePressQueuesAPushDeliversItsOpenEventAfterThePush)
{
    Probe p(log, "p");
    add_top(p);
    BareScreen next(&screens);
    p.on_process = [&](events::Event& e) {
        if (dynamic_cast<SelectPressEvent*>(&e))
            screens.push_screen(&next);
    };
    // A double-click gives a press and then an open. The press queues a push, so the open is the
    // one held message.
    screens.post_message(msg::WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(screens.held_messages(), 1u);
    log.clear();
    // Cleared so the held open, delivered after the push, does not queue a second push.
    p.on_process = nullptr;
    screens.update();
    std::vector<std::string> processed;
    for (const auto& line : log)
        if (line.rfind("process p", 0) == 0)
            processed.push_back(line);
    EXPECT_EQ(processed, (std::vector<std::string>{"process p open (taken)"}));
}

TEST_F(ScreenSystemTest, TheCursorCountsHidesAndShows)
{
    // Hides and shows are counted. While the count is above zero, the app reports kind 11. A show
    // at a count of zero is ignored.
    screens.set_cursor_kind(1);
    EXPECT_EQ(app.GetCursorKind(), 1);
    screens.set_cursor_shown(false);
    screens.set_cursor_shown(false);
    EXPECT_EQ(app.GetCursorKind(), 11);
    screens.set_cursor_shown(true);
    EXPECT_EQ(app.GetCursorKind(), 11) << "two hides and one show leave it hidden";
    screens.set_cursor_kind(2); // asked for while hidden: shown later
    EXPECT_EQ(app.GetCursorKind(), 11);
    screens.set_cursor_shown(true);
    EXPECT_EQ(app.GetCursorKind(), 2);
    screens.set_cursor_shown(true); // a show without a hide changes nothing
    // One hide after the ignored show hides the cursor again, and one show restores kind 2. This
    // proves the extra show did not push the count below zero.
    screens.set_cursor_shown(false);
    EXPECT_EQ(app.GetCursorKind(), 11);
    screens.set_cursor_shown(true);
    EXPECT_EQ(app.GetCursorKind(), 2);
}

TEST_F(ScreenSystemTest, AHoverOpensTheTooltipOfTheControlUnderThePointAndAMoveOffItClosesIt)
{
    auto content = std::make_shared<Control>();
    content->set_dimensions(Size(100, 20));
    struct WithTip : Control {
        std::shared_ptr<Tooltip> tip = std::make_shared<Tooltip>("");
        std::shared_ptr<Control> tooltip() override { return tip; }
    } owner;
    // The content is 20 high, and that height sets the tooltip's vertical placement.
    owner.tip->set_content(content);
    owner.set_dimensions(Size(200, 200));
    add_top(owner);
    // Placement reads the screen width from the app, so it is set here.
    app.mScreenWidth = 640;
    screens.post_message(msg::WM_MOUSEHOVER, 0, at(30, 150));
    ASSERT_EQ(screens.tooltip(), owner.tip.get());
    EXPECT_EQ(manager.mPopupWidget, &owner.tip->widget());
    // The hover at y 150 puts the tooltip at y 150 - 20 + 2 - 5 = 127, directly above the point.
    EXPECT_EQ(owner.tip->position(), Point(0, 150 - 20 + 2 - 5)) << "kept inside the window, raised by 5";
    // The point (40,130) lies within the tooltip's rows 127 to 147.
    screens.post_message(msg::WM_MOUSEMOVE, 0, at(40, 130)); // on the tooltip: kept
    screens.post_message(msg::WM_MOUSEHOVER, 0, at(40, 130));
    EXPECT_EQ(screens.tooltip(), owner.tip.get());
    screens.post_message(msg::WM_MOUSEMOVE, 0, at(300, 300));
    EXPECT_EQ(screens.tooltip(), nullptr);
    EXPECT_EQ(manager.mPopupWidget, nullptr);

    // Only the top screen and what lies above it count: a control under a screen's root does not.
    BareScreen screen(&screens);
    screens.push_screen(&screen);
    screens.update();
    // The root is sized to cover the whole window, so the hover point falls on it rather than on
    // the owner.
    screen.control().set_dimensions(Size(640, 480));
    screens.post_message(msg::WM_MOUSEHOVER, 0, at(30, 150));
    EXPECT_EQ(screens.tooltip(), nullptr);
}

TEST_F(ScreenSystemTest, ATextTooltipsPlacementIsLogged)
{
    struct WithTip : Control {
        std::shared_ptr<TextTooltip> tip = std::make_shared<TextTooltip>("", L"Hint");
        std::shared_ptr<Control> tooltip() override { return tip; }
    } owner;
    owner.set_dimensions(Size(200, 200));
    add_top(owner);
    // Created before the hover, so it captures the placement line the text tooltip writes.
    testsupport::ProcessLogTail tail;
    screens.post_message(msg::WM_MOUSEHOVER, 0, at(50, 60));
    EXPECT_NE(tail.text().find("Place Hint , x = 50, y = 60"), std::string::npos) << tail.text();
}

} // namespace
