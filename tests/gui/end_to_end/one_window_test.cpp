// A player's first and second start under a real X server without a window manager (Xvfb at
// 1024 x 768), from the program's start to the main menu: the game keeps one window from its first
// presented frame on. The first start makes its window for the device's renderer and presents the
// first frames through the processor's; the capability test after the first picture finds that
// OpenGL draws on the processor under Xvfb, so the processor's renderer stays, and the second start
// makes its window without OpenGL, the test still run after its first picture. The X window must stay
// the same one (its id, from the system, at every presented frame), must never be unmapped, and the
// screen must never go black once a picture was shown (the X server's own pixels of the window,
// grabbed with xwd after every presented frame).
//
// The test runs itself again under xvfb-run (SDL's X11 driver); without xvfb-run or xwd it is skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/graphics/d3d/d3d_tester.h"
#include "framework/graphics/display/dd_interface.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/support/started_game.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using namespace gametest;

constexpr const char* kOneWindowChild = "GLOAM_ONE_WINDOW_CHILD";
constexpr const char* kOneWindowTest = "OneWindowUnderX.TheFirstAndSecondStartKeepOneWindowFromTheFirstPictureOn";

// Whether every pixel of an xwd dump (TrueColor, 24 or 32 bits a pixel) is black; false for a
// dump that cannot be read, which the caller reports.
bool one_window_dump_black(const std::string& dump, bool& readable)
{
    readable = false;
    if (dump.size() < 100)
        return false;
    const auto field = [&](int index) {
        const auto* p = reinterpret_cast<const unsigned char*>(dump.data()) + index * 4;
        return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    const std::size_t start = field(0) + static_cast<std::size_t>(field(19)) * 12;
    const std::size_t rows = field(5);
    const std::size_t stride = field(12);
    if (start + rows * stride > dump.size() || rows == 0)
        return false;
    readable = true;
    for (std::size_t i = start; i < start + rows * stride; ++i)
        if (dump[i] != 0)
            return false;
    return true;
}

// What one start showed, frame by frame, from the first presented frame to the main menu.
struct OneWindowRecord {
    std::uint64_t first_id = 0;        // the window's X id at the first presented frame
    std::vector<std::uint64_t> others; // any other id seen at a later frame
    int hidden_at_first = 0;           // the window's hide count at the first presented frame
    int frames = 0;                    // presented frames checked
    int grabs = 0;
    bool picture_seen = false;
    int black_after_picture = 0; // grabs all black after one that was not
    int unreadable = 0;
    bool menu = false;
    bool made_for_device = false;  // the main window, as the game made it
    std::string test_failure;      // the capability test's outcome on this start
};

// The game, checked after every presented frame until the main menu has arrived.
class OneWindowGame : public WatchedGame {
public:
    OneWindowRecord record;
    std::string grab_file;

    void Redraw(const Wren::Rect* rect) override
    {
        WatchedGame::Redraw(rect);
        if (record.menu || mDisplay == nullptr || !mDisplay->mInitialised || mShutdown)
            return;
        const std::uint64_t id = platform::window::system_id(mMainWindow);
        ++record.frames;
        if (record.first_id == 0) {
            record.first_id = id;
            record.hidden_at_first = platform::window::times_hidden(mMainWindow);
        } else if (id != record.first_id) {
            record.others.push_back(id);
        }
        grab(id);
    }

private:
    // The X server's pixels of the window as they are now.
    void grab(std::uint64_t id)
    {
        if (id == 0)
            return;
        const std::string command = "xwd -silent -id " + std::to_string(id) + " > '" + grab_file + "'";
        const testsupport::ChildResult done = testsupport::run_child("/bin/sh", {"-c", command}, {}, 30);
        std::ifstream in(grab_file, std::ios::binary);
        const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++record.grabs;
        bool readable = false;
        const bool black = one_window_dump_black(dump, readable);
        if (!done.exited || done.exit_code != 0 || !readable) {
            ++record.unreadable;
            return;
        }
        if (!black)
            record.picture_seen = true;
        else if (record.picture_seen)
            ++record.black_after_picture;
    }
};

class OneWindowUnderX : public NewUserStart {
protected:
    // One start from Init to the main menu with the player logged in (a new player types a name
    // first); the record of its frames.
    OneWindowRecord start_to_menu(const std::string& label)
    {
        auto game = start_game<OneWindowGame>();
        game->grab_file = (folder.path() / ("grab-" + label + ".xwd")).string();
        const platform::window::Handle first_window = game->mMainWindow;
        bool named = false;
        game->after_update = [&](WatchedGame& g) {
            auto& one = static_cast<OneWindowGame&>(g);
            if (arrived<gui::NewPlayerScreen>(g) != nullptr && !named) {
                named = true;
                platform::events::push_text(g.mMainWindow, "Anna");
                press(g, platform::events::VK_RETURN);
            } else if (arrived<gui::MainMenuScreen>(g) != nullptr &&
                       g.game_root()->session_controller()->session().is_logged_in() && !one.record.menu &&
                       one.record.frames > 0) {
                // The test waited for the first picture and ran right after it; the display has
                // moved to the device's renderer by now unless that draws on the processor.
                one.record.menu = true;
                one.record.made_for_device = platform::window::made_for_device(g.mMainWindow);
                EXPECT_FALSE(g.mDisplay->mDefer3DTest) << label;
                if (g.mDisplay->mTester != nullptr)
                    one.record.test_failure = g.mDisplay->mTester->mFailureReason;
                else
                    ADD_FAILURE() << label << ": the capability test did not run";
                const bool on_processor = Wren::IsSoftwareRasteriserFailure(one.record.test_failure);
                EXPECT_EQ(g.mDisplay->mProcessorPresenter, on_processor) << label;
                EXPECT_EQ(g.mDisplay->mPresentOnProcessor, on_processor) << label;
                EXPECT_EQ(g.mMainWindow, first_window) << label << ": the game made another main window";
                EXPECT_EQ(platform::window::times_hidden(g.mMainWindow), one.record.hidden_at_first)
                    << label << ": the window was hidden after its first picture";
                g.Shutdown();
            }
        };
        game->RunMainLoop();
        EXPECT_TRUE(game->record.menu) << label << ": the main menu was not reached";
        return game->record;
    }
};

TEST_F(OneWindowUnderX, TheFirstAndSecondStartKeepOneWindowFromTheFirstPictureOn)
{
    if (std::getenv(kOneWindowChild) == nullptr) {
        if (!platform::fs::exists("/usr/bin/xvfb-run") || !platform::fs::exists("/usr/bin/xwd"))
            GTEST_SKIP() << "xvfb-run or xwd is missing (tools/deps.sh installs the packages xvfb and x11-apps)";
        // Xvfb starts no window manager: the window is the game's own X window, as SDL made it.
        fs::current_path(previous_folder);
        const testsupport::ChildResult child = testsupport::run_child(
            "/usr/bin/xvfb-run",
            {"-a", "-s", "-screen 0 1024x768x24", platform::fs::program_path(),
             std::string("--gtest_filter=") + kOneWindowTest},
            {std::string(kOneWindowChild) + "=1", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"}, 600);
        fs::current_path(data);
        ASSERT_TRUE(child.started);
        EXPECT_TRUE(child.exited) << "ended by signal " << child.signal << (child.stopped ? " (hung)" : "");
        EXPECT_EQ(child.exit_code, 0) << "the run under Xvfb failed; its output is above";
        return;
    }

    std::string previous_failure;
    for (const char* label : {"first start", "second start"}) {
        SCOPED_TRACE(label);
        const OneWindowRecord shown = start_to_menu(label);
        // Only a start after a test that found OpenGL drawing on the processor makes its window
        // without it (Mesa's under Xvfb: llvmpipe, softpipe or swrast).
        EXPECT_EQ(shown.made_for_device, !Wren::IsSoftwareRasteriserFailure(previous_failure))
            << "the last test said \"" << previous_failure << "\"";
        if (label == std::string("second start"))
            EXPECT_TRUE(Wren::IsSoftwareRasteriserFailure(previous_failure))
                << "Xvfb's OpenGL draws on the processor, yet the test said \"" << previous_failure << "\"";
        previous_failure = shown.test_failure;
        EXPECT_NE(shown.first_id, 0u) << "no X window at the first presented frame";
        EXPECT_TRUE(shown.others.empty()) << shown.others.size() << " frames in another X window than "
                                          << shown.first_id << ", the first " << shown.others.front();
        EXPECT_TRUE(shown.picture_seen) << shown.grabs << " grabs, all black";
        EXPECT_EQ(shown.black_after_picture, 0) << "of " << shown.grabs << " grabs";
        EXPECT_EQ(shown.unreadable, 0) << "of " << shown.grabs << " grabs";
        EXPECT_GT(shown.frames, 1);
        std::printf("%s: %d frames presented and grabbed up to the main menu, all in X window %#llx, made %s\n",
                    label, shown.frames, static_cast<unsigned long long>(shown.first_id),
                    shown.made_for_device ? "for the device" : "without OpenGL");
    }
}

} // namespace
