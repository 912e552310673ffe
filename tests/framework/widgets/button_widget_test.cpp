// Push buttons: label placement, the pressed and normal looks, the events
// reported to the listener and the fading over image.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/button_widget.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::FixedFont;
using Log = std::vector<std::string>;

// Records each callback as a line, so tests can compare whole event sequences; Take hands over the
// lines gathered so far and empties the log, so each check sees only the events since the previous
// one.
class RecordingListener : public ButtonListener {
public:
    Log log;
    void ButtonPressedWithClicks(int id, int clicks) override
    {
        log.push_back("clicks " + std::to_string(id) + " " + std::to_string(clicks));
        ButtonListener::ButtonPressedWithClicks(id, clicks);
    }
    void ButtonPressed(int id) override { log.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override { log.push_back("released " + std::to_string(id)); }
    void ButtonHeld(int id) override { log.push_back("held " + std::to_string(id)); }
    void ButtonMouseEntered(int id) override { log.push_back("entered " + std::to_string(id)); }
    void ButtonMouseLeft(int id) override { log.push_back("left " + std::to_string(id)); }
    Log Take()
    {
        Log out;
        out.swap(log);
        return out;
    }
};

class ButtonTest : public ::testing::Test {
protected:
    // The button is placed at 100,100 with a size of 100 by 20, so 110,110 is inside it and
    // 400,400 is outside; the manager draws onto an 800 by 600 memory screen.
    void SetUp() override
    {
        widgettest::SizeManager(manager);
        button.Resize(100, 100, 100, 20);
        manager.AddChild(&button);
        screen.Create(800, 600);
        manager.SetScreenImage(&screen);
    }
    // The button is destroyed before the manager declared above it, so it is detached from the
    // manager first.
    void TearDown() override { manager.RemoveChild(&button); }
    // A move before and after the press gives the button the pointer position a real click has; a
    // positive code releases with 1 and any other code with -1.
    void Click(int x, int y, int code = 1)
    {
        manager.HandleMouseMove(x, y);
        manager.HandleMouseDown(x, y, code);
        manager.HandleMouseMove(x, y);
        manager.HandleMouseUp(x, y, code > 0 ? 1 : -1);
    }
    // The top eight bits are masked off, leaving only the 24 colour bits for comparison.
    std::uint32_t Pixel(int x, int y) const { return screen.mBits[y * screen.mWidth + x] & 0xFFFFFFu; }

    RecordingListener listener;
    // Members are built in declaration order, so the listener exists before the button that
    // receives its address.
    WidgetManager manager{nullptr};
    ButtonWidget button{7, &listener};
    MemoryImage screen;
};

TEST_F(ButtonTest, LabelBaselineAndJustification)
{
    std::vector<FixedFont::Piece> drawn;
    FixedFont font(12, 16, &drawn);
    button.mLabel = L"OK";
    button.SetLabelFont(&font);
    const struct {
        int justification, x;
    } cases[] = {{0, 40}, {1, 80}, {2, 0}};
    for (const auto& k : cases) {
        drawn.clear();
        button.mLabelJustification = k.justification;
        // Flagging the button dirty makes DrawDirtyWidgets repaint it after each change of
        // justification.
        button.FlagDirty();
        manager.DrawDirtyWidgets();
        // The button owns a duplicate that draws into the same record.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, k.x) << k.justification;
        // The formula in the message works out as (20 - 2 + 11) / 2 = 29 / 2 = 14 in integer
        // division.
        EXPECT_EQ(drawn[0].y, 14) << "(20 - 12 / 6 + 12 - 1) / 2";
    }
}

TEST_F(ButtonTest, AButtonWithoutAFontMakesItsDefaultOnFirstDraw)
{
    button.mLabel = L"Go";
    ASSERT_EQ(button.mFont, nullptr);
    manager.DrawDirtyWidgets();
    ASSERT_NE(button.mFont, nullptr);
    EXPECT_GT(button.mFont->GetAscent(), 0);
}

TEST_F(ButtonTest, FrameLooksSwapWhenPressedAndWhenInverted)
{
    // Normal look: light top-left edge; pressed look: dark top-left edge.
    const std::uint32_t light = 0xFFFFFF, dark = 0x000000;
    struct Case {
        bool inverted, pressed;
        std::uint32_t topLeft;
    };
    // Inverting swaps the pressed and normal frames, so the top-left pixel is light only when
    // inverted equals pressed, while the face keeps the same colour in all four states.
    for (const Case& k :
         {Case{false, false, light}, Case{false, true, dark}, Case{true, false, dark}, Case{true, true, light}}) {
        button.mInverted = k.inverted;
        button.mIsDown = k.pressed;
        button.mIsOver = k.pressed;
        button.FlagDirty();
        manager.DrawDirtyWidgets();
        EXPECT_EQ(Pixel(100, 100), k.topLeft) << k.inverted << k.pressed;
        EXPECT_EQ(Pixel(150, 110), 0xD4D4D4u) << "the face";
    }
    button.mIsDown = button.mIsOver = false;
}

TEST_F(ButtonTest, ReleasingOutsideCancelsTheClick)
{
    // The press happens inside the button, but moving out before the release gives left instead of
    // released.
    manager.HandleMouseMove(110, 110);
    manager.HandleMouseDown(110, 110, 1);
    manager.HandleMouseMove(400, 400);
    manager.HandleMouseUp(400, 400, 1);
    EXPECT_EQ(listener.Take(), (Log{"entered 7", "clicks 7 1", "pressed 7", "left 7"}));

    Click(110, 110);
    EXPECT_EQ(listener.Take(), (Log{"entered 7", "clicks 7 1", "pressed 7", "released 7"}));

    // Without the application's focus the release is not a click either.
    manager.HandleAppLostFocus();
    Click(110, 110);
    // No entered line appears because the pointer is still over the button from the previous
    // click.
    EXPECT_EQ(listener.Take(), (Log{"clicks 7 1", "pressed 7"}));
    manager.HandleAppGainedFocus();
}

TEST_F(ButtonTest, ADoubleClickReportsTwoPressesAndOneReleaseEach)
{
    Click(110, 110, 1);
    // Code 2 is the second press of a double click; its release still passes 1, and the listener
    // receives a count of 2.
    Click(110, 110, 2);
    EXPECT_EQ(listener.Take(),
              (Log{"entered 7", "clicks 7 1", "pressed 7", "released 7", "clicks 7 2", "pressed 7", "released 7"}));
}

TEST_F(ButtonTest, HeldIsReportedOncePerUpdateWhileDownAndOver)
{
    manager.HandleMouseMove(110, 110);
    manager.HandleMouseDown(110, 110, 1);
    // Discarding the enter and press events leaves only what the updates add.
    listener.Take();
    manager.UpdateStep();
    manager.UpdateStep();
    EXPECT_EQ(listener.Take(), (Log{"held 7", "held 7"}));
    // Once the pointer has left, an update made while the button is still down reports nothing.
    manager.HandleMouseMove(400, 400);
    listener.Take();
    manager.UpdateStep();
    EXPECT_EQ(listener.Take(), Log{});
    // Releasing here keeps the button from being left down when the fixture is torn down.
    manager.HandleMouseUp(400, 400, 1);
}

TEST_F(ButtonTest, OverImageFadesInAndOut)
{
    MemoryImage over;
    over.Create(100, 20);
    button.mOverImage = &over;

    button.mFadeInSpeed = 0.1;
    manager.HandleMouseMove(110, 110);
    int updates = 0;
    // Each loop is capped at 100 updates, so a fade that never completes fails the count instead
    // of hanging.
    while (button.mOverAlpha < 1 && updates < 100) {
        manager.UpdateStep();
        ++updates;
    }
    EXPECT_EQ(updates, 10);

    button.mFadeInSpeed = 0;
    button.mFadeOutSpeed = 0.25;
    // Alpha is forced to 0 here to show that leaving the button resets it to full before the
    // fade-out begins.
    button.mOverAlpha = 0;
    manager.HandleMouseMove(400, 400);
    EXPECT_EQ(button.mOverAlpha, 1.0) << "the fade-out starts from the full over image";
    updates = 0;
    // At 0.25 per update, four updates take alpha from 1 to 0.
    while (button.mOverAlpha > 0 && updates < 100) {
        manager.UpdateStep();
        ++updates;
    }
    EXPECT_EQ(updates, 4);
}

} // namespace
