// Dialogs without an application: button modes and labels, each dialog's own
// colour table, the button layout, dragging within the manager's area, the
// result and listener events, and the dialog button's pressed look.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/dialog.h"
#include "widget_test_support.h"

namespace {

using namespace Wren;
using widgettest::FixedFont;

// DialogLog records each listener callback as a "pressed d b" or "released d b" string, with d the
// dialog id and b the button id. A test can then check the events and their order in one
// comparison.
class DialogLog : public DialogListener {
public:
    std::vector<std::string> log;
    void DialogButtonPressed(int d, int b) override
    {
        log.push_back("pressed " + std::to_string(d) + " " + std::to_string(b));
    }
    void DialogButtonReleased(int d, int b) override
    {
        log.push_back("released " + std::to_string(d) + " " + std::to_string(b));
    }
};

// Make builds a dialog with id 5, the header "Head", the body "Body text", the footer "Foot" and
// the given button mode. When no button image is passed, a null image goes to the constructor.
std::unique_ptr<Dialog> Make(int mode, Image* buttonImage = nullptr)
{
    return std::make_unique<Dialog>(nullptr, buttonImage, 5, false, L"Head", L"Body text", L"Foot", mode);
}

// Each case gives the expected labels, and a null label means the mode must leave that button
// pointer null. Modes 0 and 7 expect no buttons at all, and mode 3 expects one button labelled
// with the footer text. Every new dialog must report kNoResult.
TEST(DialogTest, ButtonModesGiveTheStandardButtonsAndLabels)
{
    const struct {
        int mode;
        const wchar_t* yes;
        const wchar_t* no; // null: no such button
    } cases[] = {
        {1, L"YES", L"NO"}, {2, L"OK", L"CANCEL"}, {3, L"Foot", nullptr}, {0, nullptr, nullptr}, {7, nullptr, nullptr},
    };
    for (const auto& k : cases) {
        auto d = Make(k.mode);
        // These are ASSERTs because the label checks below dereference the buttons, so a missing
        // button ends the case instead of crashing.
        ASSERT_EQ(d->mYesButton != nullptr, k.yes != nullptr) << k.mode;
        ASSERT_EQ(d->mNoButton != nullptr, k.no != nullptr) << k.mode;
        if (k.yes != nullptr) {
            EXPECT_EQ(d->mYesButton->mLabel, k.yes);
        }
        if (k.no != nullptr) {
            EXPECT_EQ(d->mNoButton->mLabel, k.no);
        }
        EXPECT_EQ(d->GetResult(), Dialog::kNoResult);
    }
}

// A dialog built without an image must keep colour slots 3 and 4 black. One built with a 30 x 30
// button image turns them white and takes the image's height of 30 as its button height.
TEST(DialogTest, ADialogWithoutAButtonImageLeavesLaterDialogsAlone)
{
    auto plain = Make(1);
    EXPECT_EQ(plain->GetColorAt(3), Color(0, 0, 0));
    EXPECT_EQ(plain->GetColorAt(4), Color(0, 0, 0));
    EXPECT_EQ(plain->mYesButton->GetColorAt(0), Color(0, 0, 0)) << "rows 3 and 4 are the buttons' label rows";
    MemoryImage buttonImage;
    buttonImage.Create(30, 30);
    auto imaged = Make(1, &buttonImage);
    EXPECT_EQ(imaged->GetColorAt(3), Color(255, 255, 255));
    EXPECT_EQ(imaged->GetColorAt(4), Color(255, 255, 255));
    EXPECT_EQ(imaged->mButtonHeight, 30);
    // Setting the dialog's slot 4 must show up as the no button's slot 1, so the buttons' colours
    // follow the dialog's own table.
    imaged->SetColorAt(4, Color(1, 2, 3));
    EXPECT_EQ(imaged->mNoButton->GetColorAt(1), Color(1, 2, 3));
}

// Traced for Resize(100, 50, 400, 200): the yes button sits at x 100 + 24 = 124 and y 50 + 200 -
// 24 - 24 = 202, and is 172 wide, since (400 - 48 - 8) / 2 = 172. The no button starts 8 pixels
// past the yes button's right edge, at 304.
TEST(DialogTest, ButtonsAreLaidOutInTheManagersCoordinates)
{
    auto two = Make(1);
    two->Resize(100, 50, 400, 200);
    EXPECT_EQ(two->mYesButton->GetBounds(), Rect(124, 50 + 200 - 24 - 24, 172, 24));
    EXPECT_EQ(two->mNoButton->GetBounds(), Rect(124 + 172 + 8, 50 + 200 - 24 - 24, 172, 24));
    // With a side margin of 10 and a background left of 4, the yes button moves to x 100 + 4 + 24
    // + 10 = 138. The taller height of 202 puts its top at y 50 + 202 - 48 = 204.
    two->mButtonSideMargin = 10;
    two->mBackgroundLeft = 4;
    two->Resize(100, 50, 400, 202);
    EXPECT_EQ(two->mYesButton->GetBounds(), Rect(100 + 4 + 24 + 10, 50 + 202 - 24 - 24, 160, 24));

    // Mode 3's single button spans the width less both 24-pixel insets: 300 - 48 = 252 wide, at y
    // 100 - 24 - 24 = 52.
    auto one = Make(3);
    one->Resize(0, 0, 300, 100);
    EXPECT_EQ(one->mYesButton->GetBounds(), Rect(24, 52, 300 - 48, 24));
}

// Once the dialog is added, the manager holds three children, and the yes button's parent is the
// manager. A press and release on the no button reaches the listener with dialog id 5 and button
// id 1001, and sets the dialog's result to 1001.
TEST(DialogTest, TheButtonsLiveBesideTheDialogAndReportThroughIt)
{
    WidgetManager manager(nullptr);
    widgettest::SizeManager(manager);
    DialogLog listener;
    auto d = Make(1);
    d->mDialogListener = &listener;
    d->Resize(100, 100, 400, 200);
    manager.AddChild(d.get());
    EXPECT_EQ(manager.mChildren.size(), 3u);
    EXPECT_EQ(d->mYesButton->mParent, &manager);
    const Rect no = d->mNoButton->GetBounds();
    manager.HandleMouseMove(no.mX + 5, no.mY + 5);
    manager.HandleMouseDown(no.mX + 5, no.mY + 5, 1);
    manager.HandleMouseUp(no.mX + 5, no.mY + 5, 1);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"pressed 5 1001", "released 5 1001"}));
    EXPECT_EQ(d->GetResult(), 1001);
    // Removing only the dialog must empty the manager, taking both buttons out with it.
    manager.RemoveChild(d.get());
    EXPECT_TRUE(manager.mChildren.empty()) << "the buttons leave with the dialog";
}

// The press at (110, 110) grabs the dialog 10 pixels inside its corner, so a move to (150, 160)
// puts it at (140, 150). The dialog may range from -8 to 800 - 200 + 8 = 608 across and from -8 to
// 600 - 100 + 8 = 508 down. After a clamp the grab offset stays 9 pixels inside the right and
// bottom edges, so (400, 300) gives (209, 209).
TEST(DialogTest, DraggingStopsEightPixelsPastTheManagersEdges)
{
    WidgetManager manager(nullptr);
    widgettest::SizeManager(manager); // 800 x 600
    auto d = Make(0);
    d->Resize(100, 100, 200, 100);
    manager.AddChild(d.get());
    const struct {
        int toX, toY; // pointer positions on the screen
        int x, y;     // where the dialog ends up
    } drags[] = {
        {150, 160, 140, 150},   // free movement
        {-500, -500, -8, -8},   // pulled past the top-left corner
        {5000, 5000, 608, 508}, // past the bottom-right corner: 800 - 200 + 8
        // The grab point was held 9 pixels inside the right and bottom edges.
        {400, 300, 400 - 191, 300 - 91},
    };
    manager.HandleMouseMove(110, 110);
    manager.HandleMouseDown(110, 110, 1);
    for (const auto& k : drags) {
        manager.HandleMouseMove(k.toX, k.toY);
        EXPECT_EQ(d->mX, k.x) << k.toX;
        EXPECT_EQ(d->mY, k.y) << k.toY;
        // On every move the horizontal grab offset must stay between 8 and 191, that is, 200 - 9.
        EXPECT_GE(d->mDragX, 8);
        EXPECT_LE(d->mDragX, 200 - 9);
    }
    manager.HandleMouseUp(400, 300, 1);
    EXPECT_FALSE(d->mDragging);
    manager.RemoveChild(d.get());
}

// The test draws mode 0 and mode 3 into the same 400 x 300 image with a recording font, then looks
// through the recorded text pieces. The footer text must appear only when the mode is not 3, and
// the header must be the first piece drawn.
TEST(DialogTest, ModeThreeDrawsNoFooterLine)
{
    std::vector<FixedFont::Piece> drawn;
    FixedFont font(12, 16, &drawn);
    MemoryImage image;
    image.Create(400, 300);
    for (int mode : {0, 3}) {
        drawn.clear();
        auto d = Make(mode);
        d->SetHeaderFont(&font);
        d->SetLinesFont(&font);
        d->Resize(0, 0, 400, 300);
        Graphics g(&image);
        d->Draw(&g);
        std::vector<std::wstring> texts;
        for (const auto& p : drawn)
            texts.push_back(p.text);
        const bool footer = std::find(texts.begin(), texts.end(), L"Foot") != texts.end();
        EXPECT_EQ(footer, mode != 3) << mode;
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].text, L"Head");
        EXPECT_EQ(drawn[0].y, 24 + 12) << "the header's baseline below the top inset";
        // The preferred height counts the footer line only where it is drawn.
        const int withButton = mode == 3 ? 8 + 24 + 8 : 0;
        const int footerLine = mode == 3 ? 0 : 8 + 16;
        EXPECT_EQ(d->GetPreferredHeight(400), 48 + 16 + 10 + 16 + footerLine + withButton) << mode;
    }
}

// A 6 x 6 solid red component with no cels is drawn as a 40 x 20 button into a 50 x 30 target.
// Unpressed, the red box covers (0, 0) and not (40, 20). Pressed, meaning down and over, it moves
// so that (40, 20) is red and (0, 0) is not.
TEST(DialogButtonTest, APressedButtonWithoutCelsShiftsItsBoxAndLabel)
{
    struct Blank : ButtonListener {
    } listener;
    MemoryImage component;
    const std::vector<std::uint32_t> red(36, 0xFFFF0000u);
    component.SetBits(red.data(), 6, 6);
    std::vector<FixedFont::Piece> drawn;
    FixedFont font(12, 16, &drawn);
    DialogButton button(&component, 1000, &listener);
    button.mLabel = L"OK";
    button.SetLabelFont(&font);
    button.Resize(0, 0, 40, 20);
    for (bool pressed : {false, true}) {
        MemoryImage target;
        target.Create(50, 30);
        Graphics g(&target);
        button.mIsDown = button.mIsOver = pressed;
        button.Draw(&g);
        // The check needs a red channel of at least 0xF0 and zero green and blue, and it ignores
        // the alpha byte.
        auto red = [&](int x, int y) {
            const std::uint32_t v = target.mBits[y * 50 + x];
            return (v & 0xFF0000u) >= 0xF00000u && (v & 0xFFFFu) == 0;
        };
        EXPECT_EQ(red(0, 0), !pressed) << pressed;
        EXPECT_EQ(red(40, 20), pressed) << pressed;
    }
    // One label piece is recorded per draw. The pressed one lands one pixel right and one pixel
    // down, and the first is centred at (40 - 20) / 2 = 10.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].x + drawn[1].tx, drawn[0].x + drawn[0].tx + 1);
    EXPECT_EQ(drawn[1].y + drawn[1].ty, drawn[0].y + drawn[0].ty + 1);
    EXPECT_EQ(drawn[0].x, (40 - 20) / 2);
}

} // namespace
