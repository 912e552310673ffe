// The screen stack: hook order, modal screens, queued requests and screens destroyed while queued.
#include "base/screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ravel::screens::Screen;
using ravel::screens::ScreenSystem;

namespace {

using Trace = std::vector<std::string>;

// Writes the system's own hooks into the same trace the screens append to, so one vector shows how
// system and screen hooks interleave.
class TracingSystem : public ScreenSystem {
public:
    Trace trace;

protected:
    void on_screen_pushed(Screen* s) override;
    void on_modal_screen_pushed(Screen* s) override;
    void on_screen_popped() override { trace.push_back("popped"); }
};

// Each hook appends "<name> <hook>" to its system's trace. on_step lets a test run code from
// inside calculate.
class TracingScreen : public Screen {
public:
    TracingScreen(TracingSystem* system, std::string name) : Screen(system), name(std::move(name)), sys(system) {}
    std::string name;
    TracingSystem* sys;
    std::function<void()> on_step;

protected:
    void on_enabled() override { note("enabled"); }
    void on_disabled() override { note("disabled"); }
    void on_activated() override { note("activated"); }
    void on_deactivated() override { note("deactivated"); }
    void on_request_queued() override { note("request_queued"); }
    void on_requests_changed() override { note("requests_changed"); }
    void on_calculate() override
    {
        note("calculate");
        if (on_step)
            on_step();
    }

private:
    void note(const char* what) { sys->trace.push_back(name + " " + what); }
};

// The cast relies on every screen pushed in these tests being a TracingScreen or a subclass of it.
void TracingSystem::on_screen_pushed(Screen* s) { trace.push_back("pushed " + static_cast<TracingScreen*>(s)->name); }
void TracingSystem::on_modal_screen_pushed(Screen* s)
{
    trace.push_back("modal pushed " + static_cast<TracingScreen*>(s)->name);
}

} // namespace

TEST(ScreenStack, TwoPushesInOneStepRunTheHooksInOrder)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A"), b(&sys, "B");
    sys.push_screen(&a);
    sys.push_screen(&b);
    // Pushes are only queued, so the stack stays empty and no hook runs until update.
    EXPECT_TRUE(sys.empty());
    EXPECT_FALSE(sys.requests_empty());
    EXPECT_TRUE(sys.trace.empty());
    sys.update();
    // Both queued pushes are applied in one update. A is brought up fully, then disabled and
    // deactivated when B covers it. Only the final top receives calculate.
    const Trace expected = {"pushed A", "A activated", "A enabled", "A disabled", "A deactivated",
                            "pushed B", "B activated", "B enabled", "B calculate"};
    EXPECT_EQ(sys.trace, expected);
    EXPECT_EQ(sys.top_screen(), &b);
    EXPECT_TRUE(b.is_top());
    EXPECT_FALSE(a.is_active());
    EXPECT_TRUE(sys.requests_empty());
    EXPECT_FALSE(sys.requests_pending());
}

TEST(ScreenStack, PushingAScreenAgainMovesItToTheTop)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A"), b(&sys, "B");
    sys.push_screen(&a);
    sys.push_screen(&b);
    sys.push_screen(&a);
    sys.update();
    // Pushing a screen that is already on the stack moves it to the top instead of adding it
    // twice, so the size is 2 and not 3.
    EXPECT_EQ(sys.stack_size(), 2u);
    EXPECT_EQ(sys.top_screen(), &a);
    sys.pop_screen();
    sys.update();
    EXPECT_EQ(sys.top_screen(), &b);
}

TEST(ScreenStack, ModalScreenKeepsTheOneBelowRunning)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A"), m(&sys, "M");
    sys.push_screen(&a);
    sys.update();
    sys.trace.clear();
    sys.push_modal_screen(&m);
    // A request made while a normal screen is on top gives that screen both request_queued and
    // requests_changed.
    EXPECT_EQ(sys.trace, (Trace{"A request_queued", "A requests_changed"}));
    sys.trace.clear();
    sys.update();
    // A is deactivated but stays enabled beneath the modal screen, and both screens calculate,
    // bottom first.
    EXPECT_EQ(sys.trace,
              (Trace{"A deactivated", "modal pushed M", "M activated", "M enabled", "A calculate", "M calculate"}));
    EXPECT_TRUE(m.is_modal());
    // A request while the modal screen is the top: only requests_changed for it.
    sys.trace.clear();
    sys.pop_screen();
    EXPECT_EQ(sys.trace, Trace{"M requests_changed"});
    sys.trace.clear();
    sys.update();
    // A comes back with only activated, because it was never disabled.
    EXPECT_EQ(sys.trace, (Trace{"M disabled", "M deactivated", "popped", "A activated", "A calculate"}));
    EXPECT_TRUE(m.is_modal()); // never cleared
}

TEST(ScreenStack, PopsDownToEmptyAndBeyond)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A");
    sys.push_screen(&a);
    sys.update();
    sys.pop_screen();
    // The second pop finds the stack empty and has no effect.
    sys.pop_screen();
    sys.update();
    EXPECT_TRUE(sys.empty());
    EXPECT_EQ(sys.top_screen(), nullptr);
    EXPECT_FALSE(a.is_active());
}

TEST(ScreenStack, RequestMadeInCalculateWaitsForTheNextUpdate)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A"), b(&sys, "B");
    sys.push_screen(&a);
    sys.update();
    a.on_step = [&] {
        sys.push_screen(&b);
        a.on_step = nullptr;
    };
    sys.update();
    EXPECT_EQ(sys.top_screen(), &a);
    // A push made during calculate stays queued until the next update applies it.
    EXPECT_TRUE(sys.requests_pending());
    sys.update();
    EXPECT_EQ(sys.top_screen(), &b);
}

TEST(ScreenStack, DestroyedTopQueuesAPopAndTheScreenBelowReturns)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A");
    auto b = std::make_unique<TracingScreen>(&sys, "B");
    sys.push_screen(&a);
    sys.push_screen(b.get());
    sys.update();
    b.reset();
    // The destroyed screen's place on the stack holds a null entry until the queued pop removes
    // it.
    EXPECT_EQ(sys.top_screen(), nullptr); // the null entry stays until the pop
    sys.trace.clear();
    sys.update();
    EXPECT_EQ(sys.top_screen(), &a);
    EXPECT_TRUE(a.is_active());
    // Nothing runs disabled or deactivated for the destroyed screen; A is activated and enabled
    // again.
    EXPECT_EQ(sys.trace, (Trace{"popped", "A activated", "A enabled", "A calculate"}));
}

TEST(ScreenStack, DestroyedScreenLeavesNoQueuedRequestBehind)
{
    TracingSystem sys;
    TracingScreen a(&sys, "A");
    sys.push_screen(&a);
    sys.update();
    {
        TracingScreen gone(&sys, "G");
        sys.push_screen(&gone);
        sys.push_modal_screen(&gone);
    }
    // Destroying a screen removes every queued request that names it.
    EXPECT_TRUE(sys.requests_empty());
    sys.update(); // nothing may touch the destroyed screen (the sanitizer watches)
    EXPECT_EQ(sys.top_screen(), &a);
    EXPECT_EQ(sys.stack_size(), 1u);

    // A screen destroyed by a hook while update applies the queue that still names it.
    struct Killer : TracingScreen {
        using TracingScreen::TracingScreen;
        std::unique_ptr<TracingScreen>* victim = nullptr;
        void on_activated() override { victim->reset(); }
    };
    auto victim = std::make_unique<TracingScreen>(&sys, "V");
    Killer k(&sys, "K");
    k.victim = &victim;
    sys.push_screen(&k);
    sys.push_screen(victim.get());
    sys.update();
    // The victim is destroyed inside K's on_activated hook while its own push is still queued.
    // That push is dropped, leaving A and K on the stack.
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(sys.top_screen(), &k);
    EXPECT_EQ(sys.stack_size(), 2u);
}

TEST(ScreenStack, ScreensOutliveTheirSystemSafely)
{
    auto sys = std::make_unique<TracingSystem>();
    TracingScreen a(sys.get(), "A");
    sys->push_screen(&a);
    sys->update();
    sys.reset();
    // Destroying the system detaches its screens, so a screen that outlives it reports no system.
    EXPECT_EQ(a.screen_system(), nullptr);
}
