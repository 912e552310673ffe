// Step-by-step loading of a group on the application's loading thread while the main thread keeps
// drawing and presenting through the display.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "resource_test_support.h"

namespace {

using namespace Wren;

// Covers an image with an alpha image, one with a display surface, a three-column ping-pong
// animation without kept bits, and a 2x2 grid with an alpha grid. It also has a file font, a
// system font and a sound, so both loading paths must handle each of these options.
const char* const kCommon = "<Resources id=\"Common\">\n"
                            " <Image id=\"LOGO\" path=\"logo.png\" alphaimage=\"logo_mask.png\"/>\n"
                            " <Image id=\"DOOR\" path=\"door.png\" ddsurface=\"\"/>\n"
                            " <Image id=\"ANIM\" path=\"anim.png\" cols=\"3\" anim=\"pingpong\" nobits=\"\"/>\n"
                            " <Image id=\"GRID\" path=\"logo.png\" variant=\"grid\" alphagrid=\"small_mask.png\""
                            " rows=\"2\" cols=\"2\"/>\n"
                            " <Font id=\"MAIN\" path=\"font.txt\" tags=\"bold\"/>\n"
                            " <Font id=\"SYS\" path=\"!sys:Tahoma\" size=\"10\"/>\n"
                            " <Sound id=\"CLICK\" path=\"click\"/>\n"
                            "</Resources>\n";

// What a loaded group holds, compared between the two ways of loading.
struct Loaded {
    // Keyed by image id, holding width * height pixels copied from GetBits.
    std::map<std::string, std::vector<std::uint32_t>> pixels;
    // The animation kind is -1 when the image has no animation info.
    std::map<std::string, std::vector<std::int32_t>> shapes; // width, height, rows, columns, animation kind
    std::map<std::string, int> fontWidths;
    // Set to 1 when "CLICK" resolves to a sound id of 0 or more, otherwise 0.
    int sounds = 0;
    bool groupLoaded = false;
    std::string error;
    // The defaulted comparison includes the error text, so both loads must also fail or succeed
    // with the same message.
    bool operator==(const Loaded&) const = default;
};

// Loads "Common" one record per step on the loading thread, counting the steps.
class ThreadLoadingApp : public restest::LoadingApp {
public:
    // The total is taken after the group is started and before the first step. The main thread
    // checks at the end that the number of completed steps equals this total.
    void LoadingThreadBody() override
    {
        ResourceManager& rm = resources();
        rm.StartLoadingGroup("Common");
        mLoadingTotal = rm.CountGroupResources("Common");
        while (rm.LoadNextResource())
            ++mLoadingDone;
        // Inserting mCurResGroup stores the spelling the manager keeps for the group. The test
        // later finds it with a lower-case "common", which relies on group lookup ignoring case.
        if (!rm.HadError())
            rm.mLoadedGroups.insert(rm.mCurResGroup);
    }
};

class LoadingThreadTest : public ::testing::Test {
protected:
    // The test stops before any window is created if video cannot be initialised.
    void SetUp() override { ASSERT_TRUE(platform::window::video_init()) << platform::window::last_video_error(); }
    void TearDown() override { platform::window::video_quit(); }

    // One application with a window and a display, its manifest read; loads "Common" on the
    // loading thread (drawing meanwhile) or with LoadGroup.
    Loaded Load(bool onThread)
    {
        Loaded result;
        ThreadLoadingApp app;
        // The screen size matches the 320x240 window created below.
        app.mScreenWidth = 320;
        app.mScreenHeight = 240;
        platform::window::CreateParams params;
        params.title = "loading test";
        params.width = 320;
        params.height = 240;
        app.mMainWindow = platform::window::create(params);
        // ASSERT_* macros can only be used in functions returning void, so the set-up checks in
        // Load use EXPECT_* and the test continues after a failure.
        EXPECT_NE(app.mMainWindow, nullptr);
        app.mDisplay = std::make_unique<DDInterface>(&app);
        EXPECT_EQ(app.mDisplay->Init(app.mMainWindow, true), RESULT_OK) << app.mDisplay->mLastError;

        const std::string manifest = files.file("resources.xml");
        // Group "D" only sets the default path to the fixture folder, so the relative paths in
        // kCommon resolve there.
        restest::WriteText(manifest, restest::Manifest("<Resources id=\"D\"><SetDefaults path=\"" + files.folder() +
                                                       "\"/></Resources>\n" + kCommon));
        ResourceManager& rm = app.resources();
        EXPECT_TRUE(rm.ParseManifestFile(manifest)) << rm.GetErrorText();

        if (onThread) {
            // The main thread keeps drawing images of its own and presenting, and runs the update
            // step's clean-up of the shared images, until the loading thread is done.
            auto sprite = std::make_unique<DDImage>(app.mDisplay.get());
            sprite->Create(16, 16);
            Graphics(sprite.get()).FillRect(0, 0, 16, 16);
            int frames = 0;
            app.StartLoadingThread();
            // The loop runs at least three frames even if loading finishes at once, so drawing and
            // presenting always overlap with the loading thread or follow it.
            while (!app.mLoadingThreadDone || frames < 3) {
                Graphics g(app.mDisplay->GetScreenImage());
                g.SetColor(Color(frames % 256, 40, 90));
                g.FillRect(0, 0, 320, 240);
                // frames % 300 plus the 16-pixel sprite width stays below the 320-pixel screen
                // width.
                g.DrawImage(sprite.get(), frames % 300, 20);
                app.Redraw(nullptr);
                // The clean-up runs every frame while the loading thread may be creating shared
                // images.
                app.CleanSharedImages();
                ++frames;
                platform::thread::sleep_ms(1);
            }
            // Every LoadNextResource call that returned true counted one step.
            EXPECT_EQ(app.mLoadingDone.load(), app.mLoadingTotal.load());
            EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
        } else {
            rm.LoadGroup("Common");
        }

        result.groupLoaded = rm.IsGroupLoaded("common");
        result.error = rm.GetErrorText();
        // Images that failed to load are skipped, so the size of pixels shows how many loaded.
        for (const char* id : {"LOGO", "DOOR", "ANIM", "GRID"}) {
            MemoryImage* image = rm.GetImage(id);
            if (image == nullptr)
                continue;
            const std::uint32_t* bits = image->GetBits();
            result.pixels[id].assign(bits, bits + image->mWidth * image->mHeight);
            result.shapes[id] = {image->mWidth, image->mHeight, image->mCelRows, image->mCelColumns,
                                 image->mAnimInfo != nullptr ? image->mAnimInfo->mKind : -1};
        }
        for (const char* id : {"MAIN", "SYS"})
            if (Font* font = rm.GetFont(id))
                result.fontWidths[id] = font->GetStringWidth(L"AAA");
        result.sounds = rm.GetSoundOrThrow("CLICK") >= 0 ? 1 : 0;
        // The group is unloaded while the display still exists; the display is then reset before
        // the window it was initialised with is destroyed.
        rm.UnloadGroup("Common");
        app.mDisplay.reset();
        platform::window::destroy(app.mMainWindow);
        app.mMainWindow = nullptr;
        return result;
    }

    apptest::PrivateFolders folders;
    testsupport::BoxRecorder boxes;
    restest::Fixtures files;
};

TEST_F(LoadingThreadTest, StepByStepOnTheLoadingThreadGivesWhatOneLoadGroupGives)
{
    // The direct load is the baseline: four images, two fonts and one sound.
    const Loaded direct = Load(false);
    ASSERT_TRUE(direct.groupLoaded) << direct.error;
    EXPECT_EQ(direct.pixels.size(), 4u);
    EXPECT_EQ(direct.fontWidths.size(), 2u);
    EXPECT_EQ(direct.sounds, 1);

    const Loaded threaded = Load(true);
    EXPECT_TRUE(threaded == direct);
    // These repeat parts of the full comparison so that a failure shows which map differs.
    EXPECT_EQ(threaded.shapes, direct.shapes);
    EXPECT_EQ(threaded.fontWidths, direct.fontWidths);
}

} // namespace
