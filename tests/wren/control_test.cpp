// Controls: geometry and its hooks, hit testing, the tree, liveness handles, the widget's mouse
// forwarding and the property holders bound to a control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/control.h"
#include "wren/control_impl.h"
#include "wren/property_holders.h"
#include "wren/property_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace {

using namespace ravel::wren;
using Point = Control::Point;
using Size = Control::Size;

// Records its hooks; adjust_* can be told to pull values back.
struct Probe : Control {
    using Control::Control;
    std::vector<std::string> calls;
    std::optional<Point> pull_position;
    std::optional<Size> asked_size;
    int children_changed = 0;

    void adjust_position(Point& p) override
    {
        if (pull_position)
            p = *pull_position;
    }
    void adjust_dimensions(Size& s) override { asked_size = s; }
    void on_position_changed() override { calls.push_back("moved"); }
    void on_dimensions_changed() override { calls.push_back("sized"); }
    void on_children_changed() override { ++children_changed; }
    void on_left_press(int x, int y) override { calls.push_back("lp " + std::to_string(x) + "," + std::to_string(y)); }
    void on_left_double_click(int, int) override { calls.push_back("ld"); }
    void on_left_release(int, int) override { calls.push_back("lr"); }
    void on_right_press(int, int) override { calls.push_back("rp"); }
    void on_right_double_click(int, int) override { calls.push_back("rd"); }
    void on_right_release(int, int) override { calls.push_back("rr"); }
};

TEST(Control, GeometryHooksRunOnlyOnARealChange)
{
    Probe c;
    c.set_position(Point(0, 0)); // the current position: no hook
    c.set_dimensions(Size(-5, 10));
    ASSERT_TRUE(c.asked_size);
    EXPECT_EQ(*c.asked_size, Size(0, 10)); // negative components are raised before asking
    EXPECT_EQ(c.dimensions(), Size(0, 10));
    c.pull_position = Point(0, 0); // adjusted back onto the current position: suppressed
    c.set_position(Point(4, 4));
    EXPECT_EQ(c.position(), Point(0, 0));
    c.pull_position.reset();
    c.set_position(Point(4, 4));
    EXPECT_EQ(c.calls, (std::vector<std::string>{"sized", "moved"}));
}

TEST(Control, ContainsLeavesOutTheFarEdgesAndTransparentMaskPixels)
{
    Control parent;
    Control child;
    parent.add_control(&child);
    parent.set_position(Point(100, 50));
    child.set_position(Point(10, 5));
    child.set_dimensions(Size(4, 2));
    EXPECT_EQ(child.absolute_position(), Point(110, 55));
    struct Case {
        Point p;
        bool in;
    };
    for (const Case& k : {Case{{110, 55}, true}, Case{{113, 56}, true}, Case{{114, 55}, false}, Case{{110, 57}, false},
                          Case{{109, 55}, false}})
        EXPECT_EQ(child.contains(k.p), k.in) << k.p.x << "," << k.p.y;

    // A 3x2 mask: the pixel at column 1, row 0 is transparent; column 3 lies outside the mask.
    auto mask = std::make_unique<Wren::MemoryImage>();
    mask->Create(3, 2);
    std::uint32_t* bits = mask->GetBits();
    for (int i = 0; i < 6; ++i)
        bits[i] = 0xFF000000u;
    bits[1] = 0x00FFFFFFu;
    child.set_input_mask(std::move(mask));
    EXPECT_TRUE(child.contains(Point(110, 55)));
    EXPECT_FALSE(child.contains(Point(111, 55)));
    EXPECT_TRUE(child.contains(Point(111, 56)));
    EXPECT_FALSE(child.contains(Point(113, 55)));
}

TEST(Control, TreeLinksAndTheParentHook)
{
    Probe parent;
    Probe other;
    auto child = std::make_unique<Probe>(&parent, "");
    EXPECT_EQ(parent.children_changed, 1);
    EXPECT_EQ(child->parent(), &parent);
    other.add_control(child.get()); // moves it: the old parent's widget lets it go
    EXPECT_EQ(child->parent(), &other);
    EXPECT_TRUE(parent.widget().mChildren.empty());
    EXPECT_EQ(other.widget().mChildren.size(), 1u);
    child.reset();
    EXPECT_TRUE(other.widget().mChildren.empty()); // a destroyed control leaves its parent

    // A parent destroyed before its child leaves the child outside any tree.
    auto p = std::make_unique<Probe>();
    Probe orphan;
    p->add_control(&orphan);
    p.reset();
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_EQ(orphan.widget().mParent, nullptr);
}

TEST(Control, LivenessHandles)
{
    auto c = std::make_unique<Control>();
    ravel::VitalityHandle<Control> first(c.get());
    ravel::VitalityHandle<Control> second(c.get());
    EXPECT_EQ(first.get(), c.get());
    c.reset();
    EXPECT_FALSE(first.alive());
    EXPECT_EQ(second.get(), nullptr);
    ravel::VitalityHandle<Control> copy(first);
    EXPECT_FALSE(copy.alive());

    // A control destroyed by its own handler while a list of handles is walked is skipped after.
    struct SelfDestroying : Control {
        std::unique_ptr<SelfDestroying>* slot = nullptr;
        void on_left_press(int, int) override { slot->reset(); }
    };
    auto victim = std::make_unique<SelfDestroying>();
    victim->slot = &victim;
    std::vector<ravel::VitalityHandle<Control>> takers{ravel::VitalityHandle<Control>(victim.get()),
                                                       ravel::VitalityHandle<Control>(victim.get())};
    int delivered = 0;
    for (const auto& h : takers)
        if (Control* target = h.get()) {
            target->on_left_press(0, 0);
            ++delivered;
        }
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(victim, nullptr);
}

TEST(Control, WidgetForwardsPressesByButtonAndClickCount)
{
    Probe c;
    Control_Impl_& w = c.widget();
    w.MouseDown(3, 4, 0, 1);
    w.MouseDown(0, 0, 0, 2);
    w.MouseDown(0, 0, 1, 1);
    w.MouseDown(0, 0, 1, 2);
    w.MouseDown(0, 0, 2, 1); // middle: events only
    w.MouseUp(0, 0, 0, 1);
    w.MouseUp(0, 0, 0, 2); // the release after a double click is not forwarded
    w.MouseUp(0, 0, 1, 1);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"lp 3,4", "ld", "rp", "rd", "lr", "rr"}));
}

// A global main skin over one skin file, with the process's two managers.
struct SkinnedControls : ::testing::Test {
    testsupport::TempDir dir;
    WrenPropertyManager common;
    WrenPropertyManager variant;
    void SetUp() override
    {
        set_property_manager(&common);
        set_variant_property_manager(&variant);
        testsupport::write_file(dir.file("skin.xml"),
                                "<?xml version=\"1.0\"?>\n<menu>\n"
                                " <ok position=\"10;20\" dimensions=\"30;40\"/>\n"
                                " <star position=\"1;2\" dimensions=\"3;4\" multi_instances=\"true\"/>\n"
                                "</menu>\n");
        set_skin_file(dir.file("skin.xml"));
        set_language_file("");
        set_resources_file("");
        create_skin(nullptr);
    }
    void TearDown() override
    {
        destroy_skins();
        set_skin_file("");
        set_property_manager(nullptr);
        set_variant_property_manager(nullptr);
    }
    void edit(WrenPropertyManager& m, const std::string& set, const std::string& name, const std::string& text)
    {
        m.find_properties(set)->find_property(name)->set_value(text);
    }
};

TEST_F(SkinnedControls, ANamedControlTakesItsSkinRectangleAndFollowsPropertyEdits)
{
    Control ok("menu/ok");
    EXPECT_EQ(ok.position(), Point(10, 20));
    EXPECT_EQ(ok.dimensions(), Size(30, 40));
    ASSERT_NE(ok.property_holder(), nullptr);
    edit(variant, "menu/ok", "position", "7; 8");
    EXPECT_EQ(ok.position(), Point(7, 8));
    edit(variant, "menu/ok", "dimensions", "-3; 9");
    EXPECT_EQ(ok.dimensions(), Size(0, 9));
    EXPECT_EQ(ok.property_holder()->dimensions(), Size(0, 9)); // the holder's size is the control's
    EXPECT_EQ(ok.property_holder()->origin(), Point(7, 8));
    EXPECT_FALSE(ok.property_holder()->is_active()); // not editable, on no screen

    Control star("menu/star");
    EXPECT_EQ(star.position(), Point(1, 2));
    EXPECT_TRUE(star.is_multi_instance());
    EXPECT_EQ(star.property_holder(), nullptr); // editors cannot reach it
}

TEST_F(SkinnedControls, APropertyControlHolderMovesItsControl)
{
    Control box;
    box.set_position(Point(5, 5));
    box.set_dimensions(Size(20, 10));
    {
        PropertyControlHolder holder(&box, "game/box", true);
        EXPECT_EQ(holder.position(), Point(5, 5));
        edit(common, "game/box", "position", "11; 12");
        EXPECT_EQ(box.position(), Point(11, 12));
        holder.set_dimensions(Size(6, 7));
        EXPECT_EQ(box.dimensions(), Size(6, 7));
    }
    // A stored rectangle wins over the control's own when a holder binds again.
    box.set_position(Point(0, 0));
    PropertyControlHolder again(&box, "game/box", true);
    EXPECT_EQ(box.position(), Point(11, 12));
}

} // namespace
