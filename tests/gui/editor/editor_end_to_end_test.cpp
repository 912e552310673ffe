// The level editor on the game's own data, driven as a player drives the game: keys and clicks go
// through the window's event queue (SDL's dummy drivers). With "debug/@cheating" F4 enters the
// marking mode, a click on the empty scene makes a place, Z takes it back and X brings it again,
// the panel's Save button writes the marking and F4 plays the level with it. A save that the
// level's folder refuses lands in the user's data folder, and the level reads it from there.
// Under Xvfb the same run leaves a screenshot of the panel over the level (PNG). The twin rooms
// are drawn the same after F4 and F4 again as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "core/campaign.h"
#include "core/editor_copies.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "gui/editor/editor_interface.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/screens/game_screen.h"
#include "gui/view/level_info.h"
#include "gui/screens/main_menu_screen.h"
#include "logic/level_desc.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "gui/support/started_game.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "wren/buttons.h"
#include "support/test_paths.h"

namespace {

using namespace gametest;
using ravel::math::Point2i;
namespace events = platform::events;

using platform::events::VK_F4;

std::vector<logic::Place> marking_places(const std::string& dat_file)
{
    const std::string bytes = testsupport::read_file(dat_file);
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream in(&buffer);
    in.read_header();
    logic::LevelMarking marking;
    marking.load_dat(in);
    return marking.places();
}

bool has_place_at(const std::vector<logic::Place>& places, const ravel::math::Vector2f& at)
{
    for (const logic::Place& place : places)
        for (const auto& params : place.params)
            if (params.position == at)
                return true;
    return false;
}

class EditorEndToEnd : public guitest::GameDataRun {
protected:
    void SetUp() override
    {
        GameDataRun::SetUp();
        enable_cheating();
    }

    // Runs the game: at the main menu the level opens alone on the game screen, then `script` gets
    // every update with the level's desktop until it answers true (done).
    void run(const std::function<bool(WatchedGame&, gui::GameDesktop&)>& script) { run_level(level, script); }
    // The same with another level (a path without extension).
    void run_level(const std::string& played, const std::function<bool(WatchedGame&, gui::GameDesktop&)>& script)
    {
        auto game = start_game<WatchedGame>();
        gui::GameScreen* screen = nullptr;
        bool finished = false;
        game->after_update = [&](WatchedGame& g) {
            gui::ScreenSystem& screens = *g.game_root();
            if (screen == nullptr) {
                if (dynamic_cast<gui::MainMenuScreen*>(screens.top_screen()) == nullptr)
                    return;
                screen = screens.session_controller()->game_screen(gui::LevelInfo(played));
                first_seed = screen->desktop().game().random().state();
                screens.push_screen(screen);
                return;
            }
            if (finished || screens.top_screen() != screen || !screen->desktop().is_enabled())
                return;
            if (script(g, screen->desktop())) {
                finished = true;
                g.quit();
            }
        };
        game->RunMainLoop();
        EXPECT_TRUE(finished) << "the script did not end";
    }

    const std::string level = ravel::gloam::core::levels_folder() + "/study";
    // The state of the level's random generator before the level was made: from it the play mode
    // chooses the same objects in the same places again.
    std::uint32_t first_seed = 0;
};

// A queue of the player's steps, one per update; each step may wait for a condition.
class Steps {
public:
    using Step = std::function<bool()>; // true: done, go on to the next
    void then(Step step) { steps_.push_back(std::move(step)); }
    void wait(int updates)
    {
        auto left = std::make_shared<int>(updates);
        then([left] { return --*left <= 0; });
    }
    bool run()
    {
        if (!steps_.empty() && steps_.front()())
            steps_.pop_front();
        return steps_.empty();
    }

private:
    std::deque<Step> steps_;
};

void key(WatchedGame& g, std::uint32_t vk)
{
    events::push_key(g.mMainWindow, vk, true);
    events::push_key(g.mMainWindow, vk, false);
}

void click(WatchedGame& g, Point2i p)
{
    events::push_pointer_motion(g.mMainWindow, p.x, p.y);
    events::push_button(g.mMainWindow, events::Button::left, true, 1, p.x, p.y);
    events::push_button(g.mMainWindow, events::Button::left, false, 1, p.x, p.y);
}

Point2i centre(const ravel::wren::Control& control)
{
    const Point2i at = control.absolute_position();
    return {at.x + control.dimensions().width / 2, at.y + control.dimensions().height / 2};
}

// A scene point right of the panel with no place of the current plane in picking reach.
std::optional<Point2i> empty_spot(gui::EditorInterface& editor, gui::GameDesktop& desktop)
{
    const float reach = editor.pick_radius() + 2.0f;
    for (int y = 120; y < 560; y += 17)
        for (int x = 300; x < 780; x += 23) {
            bool free = true;
            for (const logic::Place& place : editor.places()) {
                const auto& p = place.drawing_params(desktop.game());
                if (p.plane != static_cast<int>(editor.current_plane()))
                    continue;
                const auto plane_point = desktop.game().planes().at(p.plane)->to_screen(p.position);
                if ((plane_point - ravel::math::Vector2f(static_cast<float>(x), static_cast<float>(y))).length() <
                    reach)
                    free = false;
            }
            if (free)
                return Point2i{x, y};
        }
    return std::nullopt;
}

TEST_F(EditorEndToEnd, APlaceMadeUndoneRedoneAndSavedIsPlayedAndAReadOnlySaveIsReadFromTheUsersFolder)
{
    const bool under_xvfb = std::getenv("GLOAM_XVFB_CHILD") != nullptr;
    // The same run under a virtual X server, which leaves the screenshot; it plays beside this
    // one (a process of its own, with its own folders) and is waited for at the end.
    const std::string shot = (fs::path(testsupport::test_output_dir()) / "editor_panel_xvfb.png").string();
    std::future<testsupport::ChildResult> under_x;
    if (!under_xvfb && platform::fs::exists("/usr/bin/xvfb-run")) {
        std::filesystem::remove(shot);
        under_x = std::async(std::launch::async, [shot] {
            return testsupport::run_child(
                "/usr/bin/xvfb-run",
                {"-a", "-s", "-screen 0 800x600x24", platform::fs::program_path(),
                 "--gtest_filter=EditorEndToEnd."
                 "APlaceMadeUndoneRedoneAndSavedIsPlayedAndAReadOnlySaveIsReadFromTheUsersFolder"},
                {"GLOAM_XVFB_CHILD=1", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0", "GLOAM_SHOT=" + shot});
        });
    }
    const auto check_run_under_x = [&] {
        if (!under_x.valid())
            return;
        const testsupport::ChildResult child = under_x.get();
        ASSERT_TRUE(child.started);
        EXPECT_EQ(child.exit_code, 0) << "the run under Xvfb failed; its output is above";
        EXPECT_TRUE(std::filesystem::exists(shot));
    };

    const std::string dat = (data / "Data" / "Logic" / "Levels" / "study.dat").string();
    Steps steps;
    gui::EditorInterface* editor = nullptr;
    std::size_t places_before = 0;
    Point2i spot;
    ravel::math::Vector2f made_at;
    bool read_only_held = false;
    std::unique_ptr<testsupport::ReadOnlyFolder> read_only;
    // Message boxes (the automatic marking's, the save's) are answered at once, also under X.
    std::vector<std::string> messages;
    platform::message_box::set_responder([&messages](const platform::message_box::Request& r) {
        messages.push_back(r.text);
        return platform::message_box::Answer::ok;
    });
    ravel::math::Vector2f read_only_at;
    const auto desktop_of = [](WatchedGame& g) -> gui::GameDesktop& {
        return dynamic_cast<gui::GameScreen*>(g.game_root()->top_screen())->desktop();
    };
    bool planned = false;

    run([&](WatchedGame& g, gui::GameDesktop& desktop) {
        if (!planned) {
            planned = true;
            steps.wait(3);
            steps.then([&] {
                key(g, VK_F4);
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                editor = desktop_of(g).impl().editor.get();
                EXPECT_NE(editor, nullptr);
                if (editor == nullptr)
                    return true;
                EXPECT_EQ(desktop_of(g).game().mode(), 1);
                EXPECT_TRUE(editor->is_visible());
                places_before = editor->places().size();
                const auto free = empty_spot(*editor, desktop_of(g));
                EXPECT_TRUE(free.has_value());
                spot = free.value_or(Point2i{600, 400});
                click(g, spot);
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                EXPECT_EQ(editor->places().size(), places_before + 1);
                if (editor->places().size() == places_before + 1)
                    made_at = editor->places().back().params.front().position;
                if (const char* shot = std::getenv("GLOAM_SHOT")) {
                    g.TakeScreenshot();
                    std::error_code error;
                    const fs::path shots = Wren::GetAppDataFolder() + "_screenshots";
                    for (const auto& entry : fs::directory_iterator(shots, error))
                        fs::copy_file(entry.path(), shot, fs::copy_options::overwrite_existing, error);
                }
                key(g, 'Z');
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                EXPECT_EQ(editor->places().size(), places_before);
                key(g, 'X');
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                EXPECT_EQ(editor->places().size(), places_before + 1);
                EXPECT_TRUE(has_place_at(editor->places(), made_at));
                click(g, centre(editor->button("/save")));
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                EXPECT_TRUE(has_place_at(marking_places(dat), made_at));
                key(g, VK_F4);
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                gui::GameDesktop& d = desktop_of(g);
                EXPECT_EQ(d.game().mode(), 0);
                EXPECT_FALSE(editor->is_visible());
                EXPECT_TRUE(has_place_at(d.game().level_marking().places(), made_at));
                // Back in the editor: a second place, saved while the levels' folder is read-only.
                key(g, VK_F4);
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                const auto free = empty_spot(*editor, desktop_of(g));
                EXPECT_TRUE(free.has_value());
                click(g, free.value_or(Point2i{700, 500}));
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                read_only_at = editor->places().back().params.front().position;
                read_only =
                    std::make_unique<testsupport::ReadOnlyFolder>((data / "Data" / "Logic" / "Levels").string());
                read_only_held = read_only->holds();
                if (read_only_held)
                    click(g, centre(editor->button("/save")));
                return true;
            });
            steps.wait(3);
            steps.then([&] {
                read_only.reset();
                return true;
            });
            steps.wait(2);
            steps.then([&] {
                if (!read_only_held)
                    return true;
                const std::string copy = ravel::gloam::core::user_copy_path(level + ".dat");
                EXPECT_FALSE(editor->last_saved().empty());
                if (!editor->last_saved().empty()) {
                    EXPECT_EQ(editor->last_saved()[0], copy);
                }
                EXPECT_FALSE(has_place_at(marking_places(dat), read_only_at));
                EXPECT_FALSE(messages.empty() || messages.back().find(copy) == std::string::npos)
                    << "the editor says where the marking went";
                EXPECT_TRUE(has_place_at(marking_places(copy), read_only_at));
                // The level read again finds the copy first.
                logic::LevelMarking again;
                again.load(desktop_of(g).game(), level, false);
                EXPECT_TRUE(has_place_at(again.places(), read_only_at));
                return true;
            });
        }
        (void)desktop;
        return steps.run();
    });
    platform::message_box::set_responder({});
    check_run_under_x();
    if (!read_only_held)
        GTEST_SKIP() << "the levels' folder could not be made read-only here";
}

// The scenery the twin rooms cut out of their scene (shelf planks, floor clutter) stands in front of
// the objects on the shelves; the editor expands those masks when it comes on and trims them when it
// goes off. Back in play the rooms must be drawn as before: no plank strip across an object.
TEST_F(EditorEndToEnd, TheTwinRoomsAreDrawnAsBeforeAfterTheEditorIsSwitchedOnAndOff)
{
    Steps steps;
    bool planned = false;
    std::vector<fs::path> shots;
    const auto shoot = [&](WatchedGame& g, const std::string& name) {
        const fs::path path = fs::path(testsupport::test_output_dir()) / "screenshots" / ("editor_round_trip_" + name + ".png");
        g.after_next_draw = [&shots, path](WatchedGame& drawn) {
            EXPECT_TRUE(drawn.save_screenshot(path)) << path;
            shots.push_back(path);
        };
    };
    run_level(ravel::gloam::core::levels_folder() + "/twins", [&](WatchedGame& g, gui::GameDesktop& desktop) {
        if (!planned) {
            planned = true;
            steps.wait(10);
            steps.then([&] {
                shoot(g, "before");
                return true;
            });
            steps.then([&] { return shots.size() == 1; });
            steps.then([&] {
                key(g, VK_F4);
                return true;
            });
            steps.wait(10);
            steps.then([&] {
                EXPECT_EQ(desktop.game().mode(), 1);
                // Leaving the editor chooses the objects to find afresh: from the seed the level
                // started with, the same ones in the same places.
                desktop.game().random().seed(first_seed);
                key(g, VK_F4);
                return true;
            });
            steps.wait(10);
            steps.then([&] {
                EXPECT_EQ(desktop.game().mode(), 0);
                shoot(g, "after");
                return true;
            });
            steps.then([&] { return shots.size() == 2; });
        }
        return steps.run();
    });
    ASSERT_EQ(shots.size(), 2u);
    const std::unique_ptr<ImageLib::Image> before(ImageLib::ReadPNGImage(shots[0].string()));
    const std::unique_ptr<ImageLib::Image> after(ImageLib::ReadPNGImage(shots[1].string()));
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->width, after->width);
    ASSERT_EQ(before->height, after->height);
    int differing = 0;
    int left = before->width, top = before->height, right = -1, bottom = -1;
    for (int y = 0; y < before->height; ++y)
        for (int x = 0; x < before->width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * before->width + x;
            if (before->bits[at] == after->bits[at])
                continue;
            ++differing;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    EXPECT_EQ(differing, 0) << "pixels differ between (" << left << ", " << top << ") and (" << right << ", " << bottom
                            << "); see " << shots[0] << " and " << shots[1];
}

} // namespace
