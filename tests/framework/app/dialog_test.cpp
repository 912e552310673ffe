// The application's dialogs: the registry, placement, modal layers, the
// application's derived button ids, clean-up at destruction, the hooks around
// system message boxes, the clipboard keys of an edit field, and a scripted
// run that drives a dialog with an edit field through the real message path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/app_base.h"
#include "framework/app/command_line.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/edit_widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/events.h"

namespace {

using namespace Wren;
using namespace platform::events;

class DialogApp : public WrenAppBase {
public:
    std::vector<std::string> log;
    // Run by the application's button handlers, for the scripted runs.
    std::function<void(int)> onReleased;
    void ButtonPressed(int id) override { log.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override
    {
        log.push_back("released " + std::to_string(id));
        if (onReleased)
            onReleased(id);
    }
    void OnModalDialogAdded() override { log.push_back("modal added"); }
    void OnModalDialogRemoved() override { log.push_back("modal removed"); }
    bool HandleChangeDir(const std::string&) override { return true; }
    // A scripted run that goes wrong ends after this many updates, not never.
    int updateLimit = 1000;
    void UpdateOnce() override
    {
        WrenAppBase::UpdateOnce();
        if (mUpdateCount == updateLimit)
            push_window_change(mMainWindow, WindowChange::close);
    }
};

class AppDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.mScreenWidth = 800;
        app.mScreenHeight = 600;
        manager().SetDisplayRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    }
    WidgetManager& manager() { return *app.mWidgetManager; }
    void Click(int x, int y)
    {
        manager().HandleMouseMove(x, y);
        manager().HandleMouseDown(x, y, 1);
        manager().HandleMouseUp(x, y, 1);
    }
    void ClickCentre(Widget* w)
    {
        const Rect r = w->GetBounds();
        Click(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    }

    DialogApp app;
};

TEST_F(AppDialogTest, AWidthlessDialogIsPlacedAndOnePerIdIsRegistered)
{
    Dialog* first = app.ShowDialog(5, false, L"Header", L"Some lines", L"", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mX, 200);
    EXPECT_EQ(first->mY, 120);
    EXPECT_EQ(first->mWidth, 400);
    EXPECT_EQ(first->mHeight, first->GetPreferredHeight(400));
    EXPECT_EQ(app.FindDialog(5), first);
    EXPECT_TRUE(manager().HasChild(first));

    Dialog* second = app.ShowDialog(5, false, L"Again", L"", L"", 0);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.FindDialog(5), second);
    EXPECT_FALSE(manager().HasChild(first)) << "the first left the tree and waits for its deletion";
    EXPECT_EQ(app.mDeferredDeletes.size(), 1u);

    auto* sized = new Dialog(nullptr, nullptr, 9, false, L"", L"", L"", 0);
    sized->Resize(10, 20, 100, 50);
    app.AddDialog(sized);
    EXPECT_EQ(sized->GetBounds(), Rect(10, 20, 100, 50)) << "a sized dialog keeps its place";
    EXPECT_FALSE(app.RemoveDialog(77, true, true));
    app.CloseDialogWidget(sized);
    EXPECT_EQ(app.FindDialog(9), nullptr);
    // Dialogs still registered, and those waiting for deletion, go with the application.
}

// Each dialog is registered once: again under its own id nothing changes, a second id is
// refused, and a dialog closed and registered again is taken off the deletion queue. The deletion
// pass and the application's end then free each dialog exactly once (the sanitizer sees any other).
TEST_F(AppDialogTest, ADialogRegisteredAgainStaysLiveAndASecondIdIsRefused)
{
    Dialog* five = app.ShowDialog(5, true, L"Five", L"", L"", 1);
    Dialog* six = app.ShowDialog(6, false, L"Six", L"", L"", 1);
    const std::vector<std::string> modalAdded{"modal added"};
    const struct {
        const char* what;
        int id; // -1: AddDialog with the dialog's own id
        Dialog* registeredUnderSix;
    } cases[] = {
        {"again through its own id", -1, six},
        {"again under its own id", 5, six},
        {"under a second, taken id", 6, six},
        {"under a second, free id", 7, six},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.id < 0)
            app.AddDialog(five);
        else
            app.AddDialogWithId(c.id, five);
        EXPECT_EQ(app.FindDialog(5), five);
        EXPECT_EQ(app.FindDialog(6), c.registeredUnderSix);
        EXPECT_EQ(app.FindDialog(7), nullptr);
        EXPECT_EQ(app.GetDialogCount(), 2);
        EXPECT_TRUE(manager().HasChild(five));
        EXPECT_EQ(manager().mModalBase, five) << "one modal layer, still on";
        EXPECT_TRUE(app.mDeferredDeletes.empty());
        EXPECT_EQ(app.log, modalAdded);
    }
    // Closed, then registered again: it is live and registered, not due for deletion.
    EXPECT_TRUE(app.CloseDialog(5));
    app.AddDialog(five);
    EXPECT_EQ(app.FindDialog(5), five);
    EXPECT_TRUE(app.mDeferredDeletes.empty());
    app.ProcessDeferredDeletes();
    ClickCentre(five->mYesButton.get());
    EXPECT_EQ(five->GetResult(), 1000);
}

TEST_F(AppDialogTest, YesAndNoBecomeTheApplicationsDerivedButtonIds)
{
    Dialog* five = app.ShowDialog(5, false, L"Sure?", L"", L"", 1);
    ClickCentre(five->mYesButton.get());
    EXPECT_EQ(five->GetResult(), 1000);
    Dialog* six = app.ShowDialog(6, false, L"Sure?", L"", L"", 1);
    six->MoveTo(0, 0);
    ClickCentre(six->mNoButton.get());
    EXPECT_EQ(six->GetResult(), 1001);
    EXPECT_EQ(app.log, (std::vector<std::string>{"pressed 2005", "released 2005", "pressed 3006", "released 3006"}));
}

TEST_F(AppDialogTest, AModalDialogHoldsInputAndGivesTheFocusBack)
{
    struct : EditListener {
    } plain;
    EditWidget edit(1, &plain);
    edit.Resize(0, 0, 100, 20);
    manager().AddChild(&edit);
    manager().SetFocus(&edit);
    Dialog* modal = app.ShowDialog(3, true, L"Wait", L"", L"", 2);
    EXPECT_EQ(manager().mFocusWidget, nullptr);
    Click(10, 10);
    EXPECT_EQ(manager().mFocusWidget, nullptr) << "below the modal dialog nothing takes a press";
    ClickCentre(modal->mYesButton.get());
    EXPECT_TRUE(app.CloseDialog(3));
    EXPECT_EQ(manager().mFocusWidget, &edit);
    EXPECT_EQ(manager().mModalBase, nullptr);
    EXPECT_EQ(app.log, (std::vector<std::string>{"modal added", "pressed 2003", "released 2003", "modal removed"}));
    manager().RemoveChild(&edit);
}

TEST_F(AppDialogTest, AfterASystemBoxNoKeyOrButtonIsLeftHeld)
{
    apptest::FakeClock clock;
    struct Held : Widget {
        int releases = 0;
        void MouseUp(int, int, int, int) override { ++releases; }
    } held;
    held.Resize(0, 0, 50, 50);
    manager().AddChild(&held);
    manager().HandleMouseMove(5, 5);
    manager().HandleMouseDown(5, 5, 1);
    manager().HandleKeyDown(65);
    app.mCtrlDown = app.mAltDown = true;
    clock.advance(5000);
    app.PrepareForSystemDialog();
    app.RestoreAfterSystemDialog();
    EXPECT_EQ(held.releases, 1);
    EXPECT_EQ(manager().GetHeldButtons(), 0);
    EXPECT_FALSE(manager().IsKeyDown(65));
    EXPECT_FALSE(app.mCtrlDown || app.mAltDown);
    EXPECT_EQ(app.mLastTime, clock.now()) << "the time the box was up is not made up";
    manager().RemoveChild(&held);
}

// Runs the application headless; the caller scripts the input.
class HeadlessDialogRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProcessCommandLine("headless");
        app.mProductName = "DialogRun";
        app.Init();
        ASSERT_TRUE(app.mInitialized);
        window = app.mMainWindow;
        // A modal dialog with a name field and OK / CANCEL.
        dialog = app.NewDialog(5, true, L"Your name", L"Type it below.", L"", 2);
        dialog->Resize(100, 100, 400, 200);
        edit.Resize(30, 60, 340, 24);
        dialog->AddChild(&edit);
        app.AddDialog(dialog);
        push_window_change(window, WindowChange::focus_gained);
    }
    void TearDown() override { SetProcessCommandLine(""); }
    void PushClick(int x, int y)
    {
        push_pointer_motion(window, x, y);
        push_button(window, Button::left, true, 1, x, y);
        push_button(window, Button::left, false, 1, x, y);
    }
    void PushKey(std::uint32_t vk, bool shift = false)
    {
        push_key(window, vk, true, false, false, shift);
        push_key(window, vk, false, false, false, shift);
    }

    apptest::PrivateFolders folders;
    DialogApp app;
    struct : EditListener {
    } plain;
    EditWidget edit{1, &plain}; // with the default system font
    Dialog* dialog = nullptr;
    platform::window::Handle window = nullptr;
};

TEST_F(HeadlessDialogRun, AScriptedRunTypesANameAndConfirmsTheDialog)
{
    std::wstring nameAtRelease;
    app.onReleased = [&](int) { nameAtRelease = edit.mText; };
    PushClick(200, 170); // into the field
    push_text(window, "Anx");
    PushKey(VK_BACK);
    push_text(window, "nie");
    push_key(window, VK_SHIFT, true);
    PushKey(VK_LEFT, true);
    PushKey(VK_LEFT, true);
    push_key(window, VK_SHIFT, false);
    push_text(window, "a");
    PushClick(200, 262); // OK: (124, 252) 172 x 24

    EXPECT_EQ(dialog->WaitForResult(true), 1000);
    EXPECT_EQ(nameAtRelease, L"Anna");
    EXPECT_EQ(app.log, (std::vector<std::string>{"modal added", "pressed 2005", "released 2005", "modal removed"}));
    EXPECT_EQ(app.FindDialog(5), nullptr);
    EXPECT_EQ(app.mWidgetManager->mModalBase, nullptr);
    dialog->RemoveChild(&edit);
}

TEST_F(HeadlessDialogRun, TheWaitSurvivesTheDialogBeingDeletedInsideIt)
{
    // A widget closes the dialog during an update: the same loop step then
    // deletes it, before the wait looks at it again.
    struct Closer : Widget {
        WrenAppBase* app = nullptr;
        void Update() override
        {
            Widget::Update();
            app->CloseDialog(5);
        }
    } closer;
    closer.app = &app;
    app.mWidgetManager->AddChild(&closer);
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::kNoResult);
    EXPECT_TRUE(app.mDeferredDeletes.empty()) << "deleted inside the wait";
    EXPECT_EQ(app.GetDialogCount(), 0);
    EXPECT_EQ(edit.mParent, nullptr) << "the deleted dialog let go of the field";
    app.mWidgetManager->RemoveChild(&closer);
}

TEST_F(HeadlessDialogRun, TheWaitClosesOnlyItsOwnDialogNotALaterOneUnderTheSameId)
{
    // A widget takes the dialog out (keeping it) and shows another under the same id.
    struct Replacer : Widget {
        WrenAppBase* app = nullptr;
        Dialog* later = nullptr;
        void Update() override
        {
            Widget::Update();
            if (later != nullptr)
                return;
            app->RemoveDialog(5, true, false);
            later = app->ShowDialog(5, false, L"Later", L"", L"", 1);
        }
    } replacer;
    replacer.app = &app;
    app.mWidgetManager->AddChild(&replacer);
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::kNoResult);
    ASSERT_NE(replacer.later, nullptr);
    EXPECT_EQ(app.FindDialog(5), replacer.later) << "the later dialog stays";
    EXPECT_TRUE(app.mWidgetManager->HasChild(replacer.later));
    EXPECT_EQ(replacer.later->GetResult(), Dialog::kNoResult);
    app.mWidgetManager->RemoveChild(&replacer);
    dialog->RemoveChild(&edit);
    delete dialog; // taken out without deletion: the caller's
}

TEST_F(HeadlessDialogRun, ClipboardKeysCopyCutAndPasteTheFirstLine)
{
    app.mWidgetManager->SetFocus(&edit);
    auto control = [&](wchar_t c) {
        app.mWidgetManager->HandleKeyDown(17);
        app.mWidgetManager->HandleCharacter(c);
        app.mWidgetManager->HandleKeyUp(17);
    };
    edit.SetText(L"hello", false); // all selected
    control(3);
    EXPECT_EQ(app.GetClipboardText(), "hello");
    edit.mAnchor = 1;
    control(24);
    EXPECT_EQ(app.GetClipboardText(), "ello");
    EXPECT_EQ(edit.mText, L"h");
    app.CopyToClipboard("ab\ncd");
    control(22);
    EXPECT_EQ(edit.mText, L"hab") << "only the first line is pasted";
    // A password field hands out its password characters.
    edit.mPasswordChar = L'*';
    edit.SetText(L"pw", false);
    control(3);
    EXPECT_EQ(app.GetClipboardText(), "**");
    dialog->RemoveChild(&edit);
}

} // namespace
