// The editor's slider with an edit box: values shown from code run no callback, the user's slider
// moves and box edits run it once, and the box keeps what the user typed beyond the range.
#include <gtest/gtest.h>

#include <string>

#include "framework/widgets/widget.h"
#include "gui/editor/slidebar_edit.h"
#include "gui/screens/user_edit_box.h"

namespace {

using ravel::gloam::gui::SlidebarEdit;

struct Panel {
    Wren::Widget parent;
    SlidebarEdit slider{&parent, "menu/editor-interface/brightness"};
    int calls = 0;
    Panel()
    {
        slider.set_on_change([this] { ++calls; });
    }
    // One update step of the box: it reports the change of its text.
    void step() { slider.edit().Update(); }
    void type(const std::wstring& text)
    {
        slider.edit().set_text(text);
        step();
    }
    void move_slider(double position)
    {
        slider.mValue = position;
        slider.mListener->SliderValueChanged(slider.mId, position);
    }
};

TEST(SlidebarEdit, ValuesFromCodeAndFromTheUserShowInBothHalves)
{
    struct Case {
        const char* what;
        float min, max;
        void (*act)(Panel&);
        double position;
        float value;
        std::wstring box;
        int calls;
    };
    const Case cases[] = {
        {"set_value(0) in -1..1", -1.0f, 1.0f, [](Panel& p) { p.slider.set_value(0.0f); }, 0.5, 0.0f, L"0", 0},
        {"set_value beyond the range", 0.0f, 2.0f, [](Panel& p) { p.slider.set_value(3.0f); }, 1.0, 2.0f, L"3", 0},
        {"typed 5 in 0..2", 0.0f, 2.0f, [](Panel& p) { p.type(L"5"); }, 1.0, 2.0f, L"5", 1},
        {"typed -0.5 in -1..1", -1.0f, 1.0f, [](Panel& p) { p.type(L"-0.5"); }, 0.25, -0.5f, L"-0.5", 1},
        {"min equal to max", 3.0f, 3.0f, [](Panel& p) { p.slider.set_value(7.0f); }, 0.5, 3.0f, L"7", 0},
        {"slider moved to a quarter of 0..2", 0.0f, 2.0f, [](Panel& p) { p.move_slider(0.25); }, 0.25, 0.5f, L"0.5", 1},
        {"angle shown in six digits", -6.2831855f, 6.2831855f, [](Panel& p) { p.slider.set_value(6.2831855f); }, 1.0,
         6.2831855f, L"6.28319", 0},
        // Text that is no number leaves the slider where it was; the callback still hears of it.
        {"typed text", 0.0f, 2.0f, [](Panel& p) { p.type(L"abc"); }, 0.0, 0.0f, L"abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        p.slider.set_range(c.min, c.max);
        p.slider.set_value(c.min);
        p.step();
        p.calls = 0;
        c.act(p);
        p.step(); // a quiet text must stay quiet at the next update too
        EXPECT_DOUBLE_EQ(p.slider.position(), c.position);
        EXPECT_FLOAT_EQ(p.slider.value(), c.value);
        EXPECT_EQ(p.slider.edit().text(), c.box);
        EXPECT_EQ(p.calls, c.calls);
    }
}

TEST(SlidebarEdit, SetRangeMovesNeitherHalfAndHidingHidesBoth)
{
    Panel p;
    p.slider.set_range(-1.0f, 1.0f);
    p.slider.set_value(0.5f);
    p.slider.set_range(0.0f, 10.0f);
    EXPECT_DOUBLE_EQ(p.slider.position(), 0.75);
    EXPECT_EQ(p.slider.edit().text(), L"0.5");
    EXPECT_FLOAT_EQ(p.slider.value(), 7.5f);

    p.slider.set_visible(false);
    EXPECT_FALSE(p.slider.mVisible);
    EXPECT_FALSE(p.slider.edit().mVisible);
    p.slider.set_visible(true);
    EXPECT_TRUE(p.slider.edit().mVisible);
}

TEST(SlidebarEdit, AUserEditAfterAQuietValueStillReachesTheCallback)
{
    Panel p;
    p.slider.set_range(0.0f, 2.0f);
    p.slider.set_value(1.0f); // not yet reported by the box
    p.type(L"1.5");           // the user's text replaces it before the box's update
    EXPECT_EQ(p.calls, 1);
    EXPECT_FLOAT_EQ(p.slider.value(), 1.5f);
}

} // namespace
