// The widget tree: child order, the update walk, dirty marking, hit testing
// and the widget's own helpers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::FixedFont;
using widgettest::LogWidget;

// Copies the children in stored order: the first is the bottom and the last the top, as RaiseChild
// moving a to the end shows.
std::vector<Widget*> Order(WidgetContainer& c) { return {c.mChildren.begin(), c.mChildren.end()}; }

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override { widgettest::SizeManager(manager); }

    std::vector<std::string> log;
    WidgetManager manager{nullptr};
    LogWidget a{"a", &log, 0, 0, 10, 10};
    LogWidget b{"b", &log, 0, 0, 10, 10};
    LogWidget c{"c", &log, 0, 0, 10, 10};
};

TEST_F(TreeTest, ChildOrderFollowsRaiseLowerAndPlacementWithinZOrderGroups)
{
    manager.AddChild(&a);
    manager.AddChild(&b);
    manager.AddChild(&c);
    manager.AddChild(&a); // already a child: nothing
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&a, &b, &c}));

    manager.RaiseChild(&a);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&b, &c, &a}));
    manager.LowerChild(&c);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&c, &b, &a}));
    // From c,b,a, placing c in front of b puts it directly above b, giving b,c,a; placing a behind
    // b then gives a,b,c.
    manager.PlaceChildInFront(&c, &b);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&b, &c, &a}));
    manager.PlaceChildBehind(&a, &b);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&a, &b, &c}));

    // A higher z-order stays on top whatever is raised.
    manager.RemoveChild(&a);
    // With a higher z-order a stays after the zero-order group: raising b cannot pass it, and
    // lowering a cannot drop it below them.
    a.mZOrder = 1;
    manager.AddChild(&a);
    manager.RaiseChild(&b);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&c, &b, &a}));
    manager.LowerChild(&a);
    EXPECT_EQ(Order(manager), (std::vector<Widget*>{&c, &b, &a}));
}

TEST_F(TreeTest, AWidgetRemovingItselfDuringUpdateNeitherSkipsNorRepeatsASibling)
{
    manager.AddChild(&a);
    manager.AddChild(&b);
    manager.AddChild(&c);
    // The hook removes b during its own update; the walk must still reach c exactly once.
    b.onUpdate = [&] { manager.RemoveChild(&b); };
    manager.UpdateStep();
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "b update", "c update"}));
    EXPECT_EQ(b.mParent, nullptr);
    EXPECT_EQ(b.mManager, nullptr);

    // Raising itself during the walk does not update it twice in one pass.
    log.clear();
    // After b left the order is a,c; raising a moves it to the end, after c, yet the pass updates
    // it only once.
    a.onUpdate = [&] { manager.RaiseChild(&a); };
    manager.UpdateStep();
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "c update"}));
}

TEST_F(TreeTest, HidingMarksWhatItCoveredDownToAnOpaqueCover)
{
    LogWidget floor{"floor", &log, 0, 0, 400, 400};   // covers the top one
    LogWidget under{"under", &log, 100, 100, 50, 50}; // overlaps the top one
    LogWidget far{"far", &log, 500, 500, 10, 10};     // overlaps only the bottom one
    LogWidget top{"top", &log, 90, 90, 30, 30};
    LogWidget below{"below", &log, 0, 0, 800, 600}; // beneath the cover
    for (Widget* w : std::vector<Widget*>{&below, &floor, &under, &far, &top})
        manager.AddChild(w);
    for (Widget* w : manager.mChildren)
        w->mDirty = false;

    // Hiding top marks the widgets beneath that overlap its 90..120 area: under at 100..150, and
    // floor, which holds it wholly and, being opaque, ends the walk before below; far at 500 does
    // not overlap.
    top.SetShown(false);
    EXPECT_TRUE(top.mDirty);
    EXPECT_TRUE(under.mDirty);
    EXPECT_TRUE(floor.mDirty);
    EXPECT_FALSE(far.mDirty);
    EXPECT_FALSE(below.mDirty) << "the opaque cover stops the downward walk";
}

TEST_F(TreeTest, AlphaMarksSiblingsBeneathWhileOpaqueMarksOnlyThoseAbove)
{
    LogWidget bottom{"bottom", &log, 0, 0, 50, 50};
    LogWidget mid{"mid", &log, 10, 10, 50, 50};
    LogWidget upper{"upper", &log, 20, 20, 50, 50};
    manager.AddChild(&bottom);
    manager.AddChild(&mid);
    manager.AddChild(&upper);
    auto clean = [&] {
        for (Widget* w : manager.mChildren)
            w->mDirty = false;
    };

    clean();
    // Opaque mid marks itself and upper, which lies above and overlaps it, but not bottom.
    mid.FlagDirty();
    EXPECT_EQ((std::vector<bool>{bottom.mDirty, mid.mDirty, upper.mDirty}), (std::vector<bool>{false, true, true}));

    clean();
    mid.mHasAlpha = true;
    // With alpha, what lies beneath shows through, so bottom is marked as well.
    mid.FlagDirty();
    EXPECT_EQ((std::vector<bool>{bottom.mDirty, mid.mDirty, upper.mDirty}), (std::vector<bool>{true, true, true}));
}

TEST_F(TreeTest, HitTestHonoursFlagsVisibilityMouseVisibilityAndInsets)
{
    LogWidget parent{"parent", &log, 100, 100, 100, 100};
    LogWidget child{"child", &log, 10, 10, 20, 20};
    parent.AddChild(&child);
    manager.AddChild(&parent);

    struct Case {
        const char* what;
        std::function<void()> setup;
        int x, y;
        Widget* expected;
        int localX, localY;
    };
    const std::vector<Case> cases = {
        {"child wins over its parent", [] {}, 115, 115, &child, 5, 5},
        {"parent outside the child", [] {}, 150, 150, &parent, 50, 50},
        {"parent not mouse visible: its child still counts", [&] { parent.mMouseVisible = false; }, 115, 115, &child, 5,
         5},
        {"parent not mouse visible: its own area is transparent", [&] { parent.mMouseVisible = false; }, 150, 150,
         nullptr, 0, 0},
        {"mouse bit removed from the subtree", [&] { parent.mRemoveMask = WidgetFlags::Mouse; }, 115, 115, nullptr, 0,
         0},
        {"invisible parent hides its subtree", [&] { parent.mVisible = false; }, 115, 115, nullptr, 0, 0},
        {"inside the rectangle but inside the inset", [&] { parent.mLeftInset = 60; }, 150, 150, nullptr, 0, 0},
        {"disabled widget counts as none", [&] { child.mDisabled = true; }, 115, 115, nullptr, 0, 0},
    };
    for (const auto& k : cases) {
        // Every flag is reset before each case, so a setup affects only its own case.
        parent.mMouseVisible = true;
        parent.mRemoveMask = 0;
        parent.mVisible = true;
        parent.mLeftInset = 0;
        child.mDisabled = false;
        k.setup();
        int lx = 0, ly = 0;
        // Local points are the hit widget's own: child at absolute 110,110 gives 115 - 110 = 5,
        // parent gives 150 - 100 = 50; with mLeftInset 60, a point 50 from parent's left lies in
        // the inset and hits nothing.
        Widget* hit = manager.HitTest(k.x, k.y, &lx, &ly);
        EXPECT_EQ(hit, k.expected) << k.what;
        if (hit != nullptr && hit == k.expected) {
            EXPECT_EQ(lx, k.localX) << k.what;
            EXPECT_EQ(ly, k.localY) << k.what;
        }
    }
    manager.RemoveChild(&parent);
    parent.RemoveChild(&child);
}

TEST(WidgetHelpers, ClickCodesCountDigitsAndColourTable)
{
    const struct {
        int code, button, count;
    } clicks[] = {{1, 0, 1}, {2, 0, 2}, {-1, 1, 1}, {-2, 1, 2}, {3, 2, 1}};
    for (const auto& k : clicks) {
        int button = -9, count = -9;
        // For 1, 2, -1 and -2, positive codes are button 0 and negative ones button 1, the
        // magnitude being the count; 3 maps to button 2 with count 1.
        ClickCodeToButton(k.code, &button, &count);
        EXPECT_EQ(button, k.button) << k.code;
        EXPECT_EQ(count, k.count) << k.code;
    }

    Widget w;
    const struct {
        int value, digits;
    } digits[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {-50, 1}, {2147483647, 10}};
    // A negative value counts as 1 digit here, as -50 shows, and the largest int has 10.
    for (const auto& k : digits)
        EXPECT_EQ(w.CountDigits(k.value), k.digits) << k.value;

    // Setting index 2 grows the table to three entries; the ones filled in read as opaque black.
    w.SetColorAt(2, Color(1, 2, 3));
    ASSERT_EQ(w.mColors.size(), 3u);
    EXPECT_EQ(w.GetColorAt(0), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorAt(2), Color(1, 2, 3));
    // A read past the end gives opaque black, or the given fallback, and leaves the size at 3.
    EXPECT_EQ(w.GetColorAt(7), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(7, Color(9, 9, 9)), Color(9, 9, 9));
    EXPECT_EQ(w.mColors.size(), 3u) << "reading past the end does not grow the table";
}

TEST(WidgetHelpers, ShadowedLineIsTheCentredLineWidenedByTheOffset)
{
    Widget w;
    w.mWidth = 100;
    std::vector<FixedFont::Piece> drawn;
    FixedFont font(12, 16, &drawn);
    MemoryImage image;
    image.Create(100, 40);
    Graphics g(&image);
    g.SetFont(&font);
    // "abcd" is 40 wide in the 100-wide widget, so x = 30; the top is the baseline 20 minus the
    // ascent 12, so y = 8, and the height is the font's 16.
    const Rect plain = w.DrawCenteredLine(&g, 20, L"abcd");
    EXPECT_EQ(plain, Rect(30, 8, 40, 16));
    // The offset {2,-1} widens the rectangle by its size: x stays 30 and the width becomes 42; y
    // moves up to 7 and the height grows to 17.
    const Rect shadowed = w.DrawCenteredLineShadowed(&g, 20, L"abcd", Color(1, 1, 1), Color(2, 2, 2), {2, -1});
    EXPECT_EQ(shadowed, Rect(30, 7, 42, 17));
    ASSERT_EQ(drawn.size(), 3u);
    // drawn[0] is the plain line; the shadow pass puts its text at 30 + 2 and 20 - 1.
    EXPECT_EQ(drawn[1].x, 32); // the shadow first, at the offset
    EXPECT_EQ(drawn[1].y, 19);
}

} // namespace
