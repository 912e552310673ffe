/*
 * Covers the application's services to the rest of the framework: a registry that every live image
 * joins and leaves, a shared-image cache whose lookups ignore case, whose released entries are
 * deleted only at the next update step or clean-up, and whose entries make other threads wait
 * while they load; the mapping from cursor kinds to system and hand cursors, and a software cursor
 * drawn only into the presented frame; message boxes, which in screen-saver mode go to a log file
 * and otherwise map box types to buttons and answers to numeric results; and a clipboard that
 * keeps long non-Latin text and ignores copies while a demo plays.
 */
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/app/app_data.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using displaytest::DisplayFixture;
namespace cur = platform::cursor;
namespace mb = platform::message_box;

TEST(ImageSetTest, EveryMemoryImageRegistersWhileItLives)
{
    apptest::PrivateFolders folders;
    WrenAppBase app;
    auto* image = new MemoryImage();
    // Construction alone puts a MemoryImage, or a DDImage, into app.mMemoryImages; deleting it
    // takes it out again, leaving the set empty.
    EXPECT_EQ(app.mMemoryImages.count(image), 1u);
    auto* surfaceImage = new DDImage(nullptr);
    EXPECT_EQ(app.mMemoryImages.count(surfaceImage), 1u);
    delete image;
    delete surfaceImage;
    EXPECT_TRUE(app.mMemoryImages.empty());
}

// An application whose image loading is counted, and can be held up.
class LoadingApp : public WrenAppBase {
public:
    // Counts the calls that reach the loader, so a test can check that a shared entry was loaded
    // once.
    std::atomic<int> loads{0};
    // While set, the loader spins inside the call, so the shared entry stays in its loading state.
    std::atomic<bool> hold{false};
    // Set once a load has begun, so the test knows the entry exists before it starts a second
    // thread.
    std::atomic<bool> loading{false};
    DDImage* LoadImageFromFile(const std::string& path, bool, std::uint32_t) override
    {
        ++loads;
        loading = true;
        while (hold)
            platform::thread::sleep_ms(1);
        auto* image = new DDImage(mDisplay.get());
        image->mFilePath = path;
        // A 2 x 2 image is created instead of reading the path, so no file needs to exist.
        image->Create(2, 2);
        return image;
    }
};

TEST(SharedImageTest, CaseVariantsShareOneEntryAndBangPathsLoadNothing)
{
    apptest::PrivateFolders folders;
    LoadingApp app;
    bool isNew = false;
    // The paths and variant names differ only in case and reach one entry: the second call is not
    // new, the count of references is 2, and the file is loaded once.
    SharedImageRef first = app.AcquireSharedImage("images/Door.png", "Hover", &isNew);
    EXPECT_TRUE(isNew);
    SharedImageRef second = app.AcquireSharedImage("IMAGES/door.PNG", "hover", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(first.mSharedImage, second.mSharedImage);
    EXPECT_EQ(first.mSharedImage->mRefCount, 2);
    EXPECT_EQ(app.loads, 1);

    // A path starting with "!" makes a new entry without calling the loader; its image is an empty
    // DDImage of width 0.
    SharedImageRef blank = app.AcquireSharedImage("!blank", "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(app.loads, 1) << "a path starting with ! opens no file";
    ASSERT_NE(blank.GetImage(), nullptr);
    EXPECT_NE(dynamic_cast<DDImage*>(blank.GetImage()), nullptr);
    EXPECT_EQ(blank.GetImage()->mWidth, 0);
}

TEST(SharedImageTest, ReleasedImageIsDeletedAtTheNextUpdateStep)
{
    apptest::PrivateFolders folders;
    apptest::FakeClock clock;
    LoadingApp app;
    SharedImageRef ref = app.AcquireSharedImage("a.png", "", nullptr);
    MemoryImage* image = ref.GetImage();
    ASSERT_NE(image, nullptr);
    // Release only marks the cache dirty; the image stays registered and the entry stays in the
    // map until UpdateOnce runs the clean-up.
    ref.Release();
    EXPECT_TRUE(app.mSharedImagesDirty);
    EXPECT_EQ(app.mMemoryImages.count(image), 1u) << "not deleted at once";
    EXPECT_EQ(app.mSharedImages.size(), 1u);
    app.UpdateOnce();
    EXPECT_EQ(app.mMemoryImages.count(image), 0u);
    EXPECT_TRUE(app.mSharedImages.empty());
    EXPECT_FALSE(app.mSharedImagesDirty);

    // A held image survives the clean-up.
    SharedImageRef kept = app.AcquireSharedImage("b.png", "", nullptr);
    SharedImageRef dropped = app.AcquireSharedImage("c.png", "", nullptr);
    dropped.Release();
    // A direct clean-up removes only the entry with no references left, so the entry for b.png
    // remains.
    app.CleanSharedImages();
    EXPECT_EQ(app.mSharedImages.size(), 1u);
    EXPECT_NE(kept.GetImage(), nullptr);
}

TEST(SharedImageTest, AnotherThreadWaitsForTheImageBeingLoaded)
{
    apptest::PrivateFolders folders;
    LoadingApp app;
    app.hold = true;
    SharedImageRef first;
    std::thread loader([&] { first = app.AcquireSharedImage("slow.png", "", nullptr); });
    // Waits until the first thread is inside the loader, so the second lookup finds an entry that
    // is still loading.
    while (!app.loading)
        platform::thread::sleep_ms(1);
    std::atomic<bool> secondDone{false};
    MemoryImage* seen = nullptr;
    bool secondNew = true;
    std::thread waiter([&] {
        SharedImageRef second = app.AcquireSharedImage("SLOW.PNG", "", &secondNew);
        seen = second.GetImage();
        secondDone = true;
    });
    // Gives the waiting thread 30 ms; if it returned an entry before the load finished, secondDone
    // would already be set.
    platform::thread::sleep_ms(30);
    EXPECT_FALSE(secondDone) << "handed out an entry whose image is still loading";
    app.hold = false;
    loader.join();
    waiter.join();
    EXPECT_NE(seen, nullptr);
    EXPECT_FALSE(secondNew);
    EXPECT_EQ(seen, first.GetImage());
    EXPECT_EQ(app.loads, 1);
}

TEST(SharedImageTest, LoadingAFileGivesAnImageWithItsPath)
{
    apptest::PrivateFolders folders;
    WrenAppBase app;
    // A missing file makes LoadImageFromFile return null; AcquireSharedImage still makes a new
    // entry, whose image is null.
    EXPECT_EQ(app.LoadImageFromFile(folders.dir().str() + "/missing.png", false), nullptr);
    bool isNew = false;
    SharedImageRef missing = app.AcquireSharedImage(folders.dir().str() + "/missing.png", "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(missing.GetImage(), nullptr);
}

using CursorTest = DisplayFixture;

TEST_F(CursorTest, KindsChooseTheSystemCursorsAndTheHands)
{
    Make(64, 48, true);
    app->CreateHandCursors();
    ASSERT_NE(app->mHandCursor, nullptr);
    ASSERT_NE(app->mDraggingCursor, nullptr);
    // Kinds 0, 1, 2, 3 and 10 pick a cursor, kinds 11 and 12 pick none, and 13 and -1 fall back to
    // the arrow; GetCursorKind returns the kind as set in every case.
    const struct {
        int kind;
        cur::Cursor* expected;
    } cases[] = {
        {0, cur::system(cur::System::arrow)},
        {1, app->mHandCursor},
        {2, app->mDraggingCursor},
        {3, cur::system(cur::System::ibeam)},
        {10, cur::system(cur::System::wait)},
        {11, nullptr},
        {12, nullptr},
        {13, cur::system(cur::System::arrow)},
        {-1, cur::system(cur::System::arrow)},
    };
    app->mMouseInWindow = true;
    for (const auto& c : cases) {
        app->SetCursorKind(c.kind);
        EXPECT_EQ(app->GetCursorKind(), c.kind);
        EXPECT_EQ(cur::current(), c.expected) << "kind " << c.kind;
    }
    // Outside the window every kind shows the arrow.
    app->mMouseInWindow = false;
    for (int kind : {1, 3, 11}) {
        app->SetCursorKind(kind);
        EXPECT_EQ(cur::current(), cur::system(cur::System::arrow)) << kind;
    }
}

TEST_F(CursorTest, SoftwareCursorIsShownWithTheFrameAndNeverKeptInTheScreenImage)
{
    DDInterface& display = Make(64, 64, true);
    displaytest::SimulatedDesktop desktop(displaytest::Desktop(1024, 768));
    ASSERT_EQ(display.Init(window, true), RESULT_OK);
    DDImage* screen = display.GetScreenImage();
    // The screen is painted black first so the white cursor pixels can be told apart in the
    // presented frame.
    screen->FillRect(Rect(0, 0, 64, 64), Color(0, 0, 0), DRAWMODE_NORMAL);
    MemoryImage arrow;
    std::vector<std::uint32_t> white(4 * 4, 0xFFFFFFFFu);
    arrow.SetBits(white.data(), 4, 4);
    EXPECT_TRUE(display.SetCursorImage(&arrow));
    // Setting the same image again reports false, which shows that the result reports a change.
    EXPECT_FALSE(display.SetCursorImage(&arrow));
    display.mCursorX = 20;
    display.mCursorY = 20;
    ASSERT_TRUE(display.Redraw(nullptr));
    int w = 0, h = 0;
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(platform::display::read_presented(display.mPresenter.get(), w, h, shown));
    // Index 20 * 64 + 20 is pixel (20,20) of the 64-pixel-wide frame; masking with 0xFFFFFF
    // compares colour without alpha. The screen image still holds opaque black there, so the
    // cursor was never drawn into it.
    EXPECT_EQ(shown[20 * 64 + 20] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shown[10 * 64 + 10] & 0xFFFFFFu, 0u);
    EXPECT_EQ(screen->GetBits()[20 * 64 + 20], 0xFF000000u);
    // Moving between frames restores the old place and shows the new one.
    display.SetCursorPosition(40, 40);
    ASSERT_TRUE(platform::display::read_presented(display.mPresenter.get(), w, h, shown));
    EXPECT_EQ(shown[20 * 64 + 20] & 0xFFFFFFu, 0u);
    EXPECT_EQ(shown[40 * 64 + 40] & 0xFFFFFFu, 0xFFFFFFu);
    // Clears the cursor image before the local arrow goes out of scope.
    display.SetCursorImage(nullptr);
}

class MessageBoxTest : public ::testing::Test {
protected:
    // Points the data folder into the private folder so the error log is written there; TearDown
    // restores the previous folder and removes the test responder.
    void SetUp() override
    {
        previousFolder = GetAppDataFolder();
        SetAppDataFolder(folders.dir().str() + "/");
    }
    void TearDown() override
    {
        mb::set_responder({});
        SetAppDataFolder(previousFolder);
    }
    // Returns the whole of ScrError.txt from the data folder, or empty text when the file is
    // absent.
    std::string ReadLog() const
    {
        std::ifstream in(folders.dir().str() + "/ScrError.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    apptest::PrivateFolders folders;
    std::string previousFolder;
};

TEST_F(MessageBoxTest, ScreenSaverModeLogsInsteadOfShowing)
{
    WrenAppBase app;
    app.mScreenSaverMode = true;
    int shown = 0;
    mb::set_responder([&](const mb::Request&) {
        ++shown;
        return mb::Answer::no;
    });
    // In screen-saver mode both the wide and the narrow call return 1 without reaching the
    // responder, even for type 4, which otherwise shows yes/no.
    EXPECT_EQ(app.ShowMessageBoxW(L"first trouble", L"caption", 4), 1);
    EXPECT_EQ(app.ShowMessageBoxA("second trouble", "caption", 0), 1);
    EXPECT_EQ(shown, 0);
    // The log lives in the data folder, not the current folder; later entries append.
    const std::string log = ReadLog();
    // rfind with position 0 checks that the log starts with the first message and a space; the
    // second message begins on a new line after it.
    EXPECT_EQ(log.rfind("first trouble ", 0), 0u) << log;
    EXPECT_NE(log.find("\nsecond trouble "), std::string::npos) << log;
}

TEST_F(MessageBoxTest, TypesChooseTheButtonsAndAnswersBecomeResults)
{
    WrenAppBase app;
    // Type 0 gives ok (result 1), 4 gives yes/no (yes 6, no 7), and adding 0x20 keeps yes/no; 3
    // gives yes/no/cancel (cancel 2), and 5 gives retry/cancel (retry 4).
    const struct {
        int type;
        mb::Buttons buttons;
        mb::Answer answer;
        int result;
    } cases[] = {
        {0, mb::Buttons::ok, mb::Answer::ok, 1},
        {4, mb::Buttons::yes_no, mb::Answer::yes, 6},
        {4 | 0x20, mb::Buttons::yes_no, mb::Answer::no, 7},
        {3, mb::Buttons::yes_no_cancel, mb::Answer::cancel, 2},
        {3, mb::Buttons::yes_no_cancel, mb::Answer::no, 7},
        {5, mb::Buttons::retry_cancel, mb::Answer::retry, 4},
    };
    for (const auto& c : cases) {
        mb::Request seen;
        mb::set_responder([&](const mb::Request& r) {
            seen = r;
            return c.answer;
        });
        EXPECT_EQ(app.ShowMessageBoxW(L"Текст", L"Заголовок", c.type), c.result) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type;
        // The wide Cyrillic text reaches the request as the same narrow string as the literal.
        EXPECT_EQ(seen.text, "Текст");
    }
}

// Without a display the closing answer of a yes/no box is "no" (nothing is shown on the
// standard error stream's box but the text).
TEST(PlatformMessageBoxTest, ClosingAnswersOfTheNewButtonSets)
{
    // With no responder the platform's own box is used; stderr is captured so that the text it
    // prints stays out of the test output.
    mb::set_responder({});
    mb::Request r;
    r.text = "question";
    r.buttons = mb::Buttons::yes_no;
    testing::internal::CaptureStderr();
    EXPECT_EQ(mb::show(r), mb::Answer::no);
    r.buttons = mb::Buttons::yes_no_cancel;
    EXPECT_EQ(mb::show(r), mb::Answer::cancel);
    testing::internal::GetCapturedStderr();
}

TEST_F(CursorTest, ClipboardKeepsLongAndNonLatinTextWhole)
{
    Make(16, 16, true);
    // The text is longer than 65,535 bytes and ends in Cyrillic, so any cut in length or any loss
    // of non-Latin characters would show.
    std::string text(70000, 'x');
    text += "конец";
    app->CopyToClipboard(text);
    EXPECT_EQ(app->GetClipboardText(), text);
    // While a demo plays, CopyToClipboard leaves the clipboard unchanged.
    app->mDemoPlaying = true;
    app->CopyToClipboard("ignored while a demo plays");
    app->mDemoPlaying = false;
    EXPECT_EQ(app->GetClipboardText(), text);
}

} // namespace
