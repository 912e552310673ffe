// Input routing of the widget manager: the over, capture and focus roles,
// popups, modal layers, keys, the pointer mapping and the draw step.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/memory_image.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::LogWidget;
using Log = std::vector<std::string>;

// Each test gets a fresh log and a manager with no application, sized 800 x 600; every LogWidget
// of a test writes into this one log, so an expected list fixes the order of events across
// widgets.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override { widgettest::SizeManager(manager); }
    // The press and release as the application sends them: the move first.
    void Press(int x, int y, int code = 1)
    {
        // The move comes first so the manager knows the widget under the point before the press,
        // which is why "a enter" and "a move 10,20" precede "a down" in the first test.
        manager.HandleMouseMove(x, y);
        manager.HandleMouseDown(x, y, code);
    }
    void Release(int x, int y, int code = 1)
    {
        manager.HandleMouseMove(x, y);
        manager.HandleMouseUp(x, y, code);
    }
    // Swapping with an empty vector hands back everything logged so far and leaves the log empty,
    // so each expectation sees only the events since the previous Take.
    Log Take()
    {
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
    // The widgets of each test are locals that end before this member does, so each test removes
    // them from the tree before returning.
    WidgetManager manager{nullptr};
};

TEST_F(ManagerTest, DragOffAWidgetKeepsTrafficOnItUntilTheRelease)
{
    LogWidget a{"a", &log, 100, 100, 50, 50};
    LogWidget b{"b", &log, 300, 100, 50, 50};
    manager.AddChild(&a);
    manager.AddChild(&b);

    // The press at 110,120 lands on a at 100,100, local 10,20; the move to 200,120 drags at
    // 100,20, and the move onto b at 310,130 makes a leave yet still drags a at 210,30 because a
    // holds the capture.
    Press(110, 120);
    manager.HandleMouseMove(200, 120);
    manager.HandleMouseMove(310, 130);
    // The release's own move logs a second drag at 210,30; only after the up ends the capture do
    // b's enter and its move at 10,30 arrive.
    Release(310, 130);
    EXPECT_EQ(Take(), (Log{"a enter", "a move 10,20", "a down 10,20 b0 c1", "a drag 100,20", "a leave", "a drag 210,30",
                           "a drag 210,30", "a up 210,30 b0 c1", "b enter", "b move 10,30"}));
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    EXPECT_EQ(manager.mOverWidget, &b);
    manager.RemoveChild(&a);
    manager.RemoveChild(&b);
}

TEST_F(ManagerTest, NestedWidgetsGetPressDragAndReleaseInTheirOwnCoordinates)
{
    LogWidget panel{"panel", &log, 100, 100, 200, 200};
    LogWidget inner{"inner", &log, 50, 40, 30, 30};
    panel.AddChild(&inner);
    manager.AddChild(&panel);

    // inner sits at 50,40 inside panel at 100,100, so its absolute corner is 150,140 and the press
    // at 160,150 is local 10,10; panel logs nothing, as the innermost hit takes the events.
    Press(160, 150);
    manager.HandleMouseMove(165, 155);
    Release(165, 155);
    EXPECT_EQ(Take(), (Log{"inner enter", "inner move 10,10", "inner down 10,10 b0 c1", "inner drag 15,15",
                           "inner drag 15,15", "inner up 15,15 b0 c1"}));
    manager.RemoveChild(&panel);
    panel.RemoveChild(&inner);
}

TEST_F(ManagerTest, ASecondButtonGoesToTheCaptureWhichEndsWhenBothAreReleased)
{
    LogWidget a{"a", &log, 0, 0, 50, 50};
    LogWidget b{"b", &log, 100, 0, 50, 50};
    manager.AddChild(&a);
    manager.AddChild(&b);
    Press(10, 10, 1);
    manager.HandleMouseMove(110, 10);
    // Code -1 is the second button, b1 in the log; while a holds the capture it goes to a at a's
    // local 110,10, not to b under the pointer.
    manager.HandleMouseDown(110, 10, -1);
    EXPECT_EQ(manager.GetHeldButtons(), 3);
    // Releasing only the first button leaves the capture on a; it ends once the second is up as
    // well.
    manager.HandleMouseUp(110, 10, 1);
    EXPECT_EQ(manager.mCaptureWidget, &a);
    manager.HandleMouseUp(110, 10, -1);
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    Log events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "a down 110,10 b1 c1"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a up 110,10 b1 c1"), 1);
    for (const auto& e : events)
        EXPECT_TRUE(e.rfind("b down", 0) != 0 && e.rfind("b up", 0) != 0) << e;
    manager.RemoveChild(&a);
    manager.RemoveChild(&b);
}

TEST_F(ManagerTest, APressOutsideAPopupClosesItFirst)
{
    LogWidget base{"base", &log, 0, 0, 800, 600};
    LogWidget popup{"popup", &log, 100, 100, 50, 50};
    manager.AddChild(&base);
    manager.OpenPopupWidget(&popup);
    Press(120, 120);
    Release(120, 120);
    EXPECT_EQ(manager.mPopupWidget, &popup) << "a press inside keeps it";
    Take();
    // The press outside closes and removes the popup first, then still reaches base at its local
    // 400,400.
    Press(400, 400);
    EXPECT_EQ(manager.mPopupWidget, nullptr);
    EXPECT_FALSE(manager.HasChild(&popup));
    const Log events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "base down 400,400 b0 c1"), events.end());
    // base took the capture with that press, so the button is released before base is removed.
    manager.HandleMouseUp(400, 400, 1);
    manager.RemoveChild(&base);
}

TEST_F(ManagerTest, ModalLayersTakeRolesFromWidgetsBelowAndGiveTheFocusBack)
{
    LogWidget below{"below", &log, 0, 0, 400, 400};
    LogWidget dialog{"dialog", &log, 500, 0, 100, 100};
    below.mWantsFocus = true;
    manager.AddChild(&below);
    manager.AddChild(&dialog);
    Press(10, 10); // below: over, capture and focus
    Take();

    // Pushing the layer takes each role from below in turn: a leave, a release at the last point
    // 10,10 that ends the capture, then the loss of focus.
    manager.PushModalLayer(&dialog);
    EXPECT_EQ(Take(), (Log{"below leave", "below up 10,10 b0 c1", "below unfocus"}));
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(manager.mCaptureWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);

    // The point 20,20 lies inside below but outside dialog, the layer's base, so neither press nor
    // release reaches any widget.
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(Take(), Log{}) << "nothing below the modal widget takes the pointer";

    manager.PopModalLayer(&below); // not on top: nothing
    EXPECT_EQ(manager.mModalBase, &dialog);
    // Popping the top layer gives the focus back to below, which held it before the push.
    manager.PopModalLayer(&dialog);
    EXPECT_EQ(manager.mModalBase, nullptr);
    EXPECT_EQ(manager.mFocusWidget, &below);
    EXPECT_EQ(Take(), Log{"below focus"});
    manager.RemoveChild(&below);
    manager.RemoveChild(&dialog);
}

TEST_F(ManagerTest, PoppingUnwindsLayersWhoseEarlierBaseLeftTheTree)
{
    LogWidget first{"first", &log, 0, 0, 10, 10};
    LogWidget second{"second", &log, 0, 0, 10, 10};
    LogWidget third{"third", &log, 0, 0, 10, 10};
    manager.AddChild(&first);
    manager.AddChild(&second);
    manager.AddChild(&third);
    manager.PushModalLayer(&first);
    manager.PushModalLayer(&second);
    manager.PushModalLayer(&third);
    // second is the base of the layer under third's, so after this removal popping third drops
    // that layer too, leaving only first's.
    manager.RemoveChild(&second); // the earlier base of the top layer
    manager.PopModalLayer(&third);
    EXPECT_EQ(manager.mModalBase, &first) << "the layer of the removed base goes with the popped one";
    ASSERT_EQ(manager.mModalLayers.size(), 1u);
    manager.RemoveChild(&first);
    manager.RemoveChild(&third);
}

TEST_F(ManagerTest, KeysReachTheFocusAndLosingTheAppFocusReleasesHeldKeysInOrder)
{
    LogWidget field{"field", &log, 0, 0, 10, 10};
    manager.AddChild(&field);
    manager.SetFocus(&field);
    Take();

    manager.HandleKeyDown(65);
    manager.HandleKeyDown(16);
    // 300 lies outside the manager's table of held keys: the widget gets the press, but IsKeyDown
    // stays false and no release follows for it.
    manager.HandleKeyDown(300); // reaches the widget, not the table
    EXPECT_FALSE(manager.IsKeyDown(300));
    // Losing the application focus releases held keys in reverse order of their presses, 16 then
    // 65, before the focus is lost; regaining it gives the focus back.
    manager.HandleAppLostFocus();
    manager.HandleAppGainedFocus();
    EXPECT_EQ(Take(), (Log{"field key 65", "field key 16", "field key 300", "field keyup 16", "field keyup 65",
                           "field unfocus", "field focus"}));
    EXPECT_FALSE(manager.IsKeyDown(16));

    // Control+Tab: the press arrives, its character and release do not.
    manager.HandleKeyDown(17);
    // With 17 held, the press of 9 reaches the widget but its character and its release are
    // dropped; the later character x arrives as 120.
    manager.HandleKeyDown(9);
    manager.HandleCharacter(9);
    manager.HandleKeyUp(9);
    manager.HandleCharacter(L'x');
    manager.HandleMouseWheel(-2);
    EXPECT_EQ(Take(), (Log{"field key 17", "field key 9", "field char 120", "field wheel -2"}));
    manager.RemoveChild(&field);
}

TEST_F(ManagerTest, TabMovesTheFocusAlongTheNeighboursShiftBackwards)
{
    LogWidget a{"a", &log, 0, 0, 10, 10};
    LogWidget b{"b", &log, 0, 20, 10, 10};
    manager.AddChild(&a);
    manager.AddChild(&b);
    a.mTabNext = &b;
    b.mTabPrev = &a;
    manager.SetFocus(&a);
    manager.HandleKeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, &b);
    // Tab is released and Shift pressed, so the second Tab press differs from the first only by
    // Shift, which sends the focus to mTabPrev.
    manager.HandleKeyUp(9);
    manager.HandleKeyDown(16);
    manager.HandleKeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, &a);
    manager.RemoveChild(&a);
    manager.RemoveChild(&b);
    EXPECT_EQ(manager.mFocusWidget, nullptr) << "a widget leaving the tree loses the focus role";
}

TEST_F(ManagerTest, RemapMousePointScalesFromTheSourceToTheDestination)
{
    const struct {
        Rect dest, src;
        int x, y, ex, ey;
    } cases[] = {
        {{-80, 0, 960, 600}, {0, 0, 960, 600}, 80, 10, 0, 10},
        {{0, 0, 800, 600}, {0, 0, 1600, 1200}, 801, 3, 400, 1},
        {{0, 0, 800, 600}, {100, 50, 400, 300}, 300, 200, 400, 300},
        {{0, 0, 800, 600}, {0, 0, 0, 0}, 7, 9, 7, 9}, // no area: unchanged, no division by zero
    };
    // The expected points follow x' = dest.x + (x - src.x) * dest.w / src.w: 80 - 80 = 0; 801 *
    // 800 / 1600 = 400.5 gives 400; (300 - 100) * 800 / 400 = 400 and (200 - 50) * 600 / 300 =
    // 300.
    for (const auto& k : cases) {
        manager.SetDisplayRects(k.dest, k.src);
        int x = k.x, y = k.y;
        manager.RemapMousePoint(x, y);
        EXPECT_EQ(x, k.ex);
        EXPECT_EQ(y, k.ey);
    }
    manager.SetDisplayRects(Rect(-80, -20, 960, 640), Rect(0, 0, 960, 640));
    EXPECT_EQ(manager.mWidth, 800);
    EXPECT_EQ(manager.mHeight, 600);
}

TEST_F(ManagerTest, WidgetsAppearingOrEnabledUnderAStillPointerGetTheirEnter)
{
    // The pointer rests at 120,120 before any widget exists, so later enters come from showing or
    // enabling, not from a move.
    manager.HandleMouseMove(120, 120);
    LogWidget shown{"shown", &log, 100, 100, 50, 50};
    shown.mVisible = false;
    manager.AddChild(&shown);
    EXPECT_EQ(Take(), Log{});
    // Showing the widget under the resting pointer sends its enter and a move at local 20,20, that
    // is 120 - 100.
    shown.SetShown(true);
    EXPECT_EQ(Take(), (Log{"shown enter", "shown move 20,20"}));

    // A nested widget is tested by its absolute rectangle.
    LogWidget inner{"inner", &log, 10, 10, 20, 20};
    inner.mDisabled = true;
    shown.AddChild(&inner);
    Take();
    // inner's absolute corner is 110,110, so the resting pointer is at its local 10,10.
    inner.SetDisabled(false);
    EXPECT_EQ(Take(), (Log{"inner enter", "inner move 10,10"}));
    inner.SetDisabled(true);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(Take(), Log{"inner leave"});
    shown.RemoveChild(&inner);
    manager.RemoveChild(&shown);
}

TEST_F(ManagerTest, DrawStepDrawsOnlyDirtyVisibleTopLevelWidgetsAndReportsIt)
{
    MemoryImage screen;
    screen.Create(800, 600);
    LogWidget a{"a", &log, 0, 0, 10, 10};
    LogWidget b{"b", &log, 100, 0, 10, 10};
    LogWidget child{"child", &log, 1, 1, 5, 5};
    b.AddChild(&child);
    manager.AddChild(&a);
    manager.AddChild(&b);
    // Without a screen image the step draws nothing and returns false.
    EXPECT_FALSE(manager.DrawDirtyWidgets()) << "no screen image yet";
    manager.SetScreenImage(&screen);
    // The first step draws every new widget, each parent before its child, and returns true; the
    // second finds nothing dirty.
    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(Take(), (Log{"a draw", "b draw", "child draw"}));
    EXPECT_FALSE(manager.DrawDirtyWidgets());
    EXPECT_EQ(Take(), Log{});

    // Marking the child redraws its top-level widget b with b's subtree, while a stays clean.
    child.FlagDirty();
    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(Take(), (Log{"b draw", "child draw"})) << "a marking climbs to its top-level widget";

    a.mVisible = false;
    a.mDirty = true;
    EXPECT_FALSE(manager.DrawDirtyWidgets());
    EXPECT_TRUE(a.mDirty) << "an invisible top-level widget keeps its flag";
    b.RemoveChild(&child);
    manager.RemoveChild(&a);
    manager.RemoveChild(&b);
}

} // namespace
