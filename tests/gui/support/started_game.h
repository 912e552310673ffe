// The game started headless on its generated data (gui/support/game_data_run.h), for tests that run it as a
// player would, watched after each update and each drawn frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "core/campaign_player.h"
#include "core/session.h"
#include "framework/app/app_data.h"
#include "gui/app/game_app.h"
#include "gui/support/game_data_run.h"
#include "gui/support/input_turns.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/view/level_info.h"
#include "gui/screens/logo_loading_screens.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "wren/app_impl.h"
#include "wren/config_file.h"
#include "wren/gui/logo_fader.h"
#include "wren/resource_manager.h"
#include "logic/game.h"
#include "logic/game_seed.h"
#include "support/test_paths.h"

namespace gametest {

using namespace ravel::gloam;
namespace fs = std::filesystem;

// The top screen's kind, in one word.
inline std::string top_kind(gui::ScreenSystem& screens)
{
    ravel::screens::Screen* top = screens.top_screen();
    if (top == nullptr)
        return "none";
    if (dynamic_cast<ravel::wren::LogoFaderScreen*>(top) != nullptr)
        return "logo";
    if (dynamic_cast<gui::LoadingScreen*>(top) != nullptr)
        return "loading";
    if (dynamic_cast<gui::MainMenuScreen*>(top) != nullptr)
        return "menu";
    return "other";
}

// A file name in the game's spelling ("\\" as separator) as a path of this system.
inline fs::path system_path(std::string game_path)
{
    for (char& c : game_path)
        if (c == '\\')
            c = '/';
    return game_path;
}

// Once the main menu is settled with the player logged in, the campaign's way into a level: the
// level gets its fouls, the player has learned the tutor's lessons unless `lessons_learned` is false (so
// that no lesson screen comes between scripted steps) and the game screen of `info` is pushed.
// Null (nothing done) before that.
inline gui::GameScreen* push_level_from_menu(gui::ScreenSystem& screens, const gui::LevelInfo& info,
                                             bool lessons_learned = true)
{
    core::Session& session = screens.session_controller()->session();
    if (dynamic_cast<gui::MainMenuScreen*>(screens.top_screen()) == nullptr || !screens.requests_empty() ||
        !session.is_logged_in())
        return nullptr;
    auto player = session.profile()->get_property<core::CampaignPlayer>();
    player->summaries[0].fouls = 5;
    for (unsigned lesson = 0; lesson <= 20 && lessons_learned; ++lesson)
        player->set_flag(lesson);
    gui::GameScreen* screen = screens.session_controller()->game_screen(info);
    screens.push_screen(screen);
    return screen;
}

// The level of `screen` is loaded, on top and playable.
inline bool level_in_play(gui::ScreenSystem& screens, gui::GameScreen* screen)
{
    return screen != nullptr && screens.top_screen() == screen && screen->desktop().is_enabled() &&
           screen->desktop().game().tasks_list();
}

// The study level (campaign level 0-0-2) entered from the main menu as the campaign does it, with
// the games seeded, then played a few updates. Call step after each update: true once the level has
// been in play for more than five updates. `save` is where its saved game goes.
struct StudyLevelEntry {
    gui::GameScreen* screen = nullptr;
    fs::path save;
    int played = 0;

    bool step(gui::ScreenSystem& screens)
    {
        if (screen == nullptr) {
            logic::seed_games(1);
            screen = push_level_from_menu(screens, gui::LevelInfo(core::LevelID(0, 0, 2), "Data/Logic/Levels/study"));
            if (screen != nullptr)
                save = system_path(screens.session_controller()->session().autosave_path(2));
            return false;
        }
        return level_in_play(screens, screen) && ++played > 5;
    }
};

// The game, watched after each update and each drawn frame. A script (after_update) takes its
// turn after an update once the game has had the input that its earlier turns queued; a test that
// counts updates turns script_turns off and is called after every one.
class WatchedGame : public guitest::InputTurns<GameApp> {
public:
    std::function<void(WatchedGame&)> after_update;
    bool script_turns = true;
    // Once, after the next drawn frame.
    std::function<void(WatchedGame&)> after_next_draw;
    std::vector<std::string> drawn; // the top screen at each drawn frame
    int updates = 0;
    int frames = 0; // drawn frames: the objects' shapes follow the view once a frame is drawn
    // A run that has not ended after this many updates fails.
    int update_limit = 5000;
    bool skip_logos_by_key = true;
    bool key_pushed = false;

    void UpdateOnce() override
    {
        GameApp::UpdateOnce();
        ++updates;
        // The player skips the logos with a key, through the window like any input.
        if (skip_logos_by_key && game_root() != nullptr && top_kind(*game_root()) == "logo" && !key_pushed) {
            key_pushed = true;
            platform::events::push_key(mMainWindow, ' ', true);
            platform::events::push_key(mMainWindow, ' ', false);
        }
        if (after_update && !mShutdown && (!script_turns || script_turn()))
            after_update(*this);
        if (updates > update_limit && !mShutdown) {
            ADD_FAILURE() << "the run did not end";
            Shutdown();
        }
    }
    void Redraw(const Wren::Rect* rect) override
    {
        if (game_root() != nullptr) {
            const std::string kind = top_kind(*game_root());
            if (drawn.empty() || drawn.back() != kind)
                drawn.push_back(kind);
        }
        GameApp::Redraw(rect);
        ++frames;
        if (after_next_draw) {
            auto once = std::move(after_next_draw);
            after_next_draw = nullptr;
            once(*this);
        }
    }
    ravel::wren::ResourceManager& resources() { return resource_manager(); }

    // A left click at the window point, through the window's event queue.
    void click_at(int x, int y)
    {
        platform::events::push_pointer_motion(mMainWindow, x, y);
        platform::events::push_button(mMainWindow, platform::events::Button::left, true, 1, x, y);
        platform::events::push_button(mMainWindow, platform::events::Button::left, false, 1, x, y);
    }

    // The frame on screen as a PNG file at `path` (the framework's screenshot, moved); false when
    // there was none.
    bool save_screenshot(const fs::path& path)
    {
        const fs::path folder = fs::path(Wren::GetAppDataFolder()) / "_screenshots";
        std::error_code ec;
        fs::remove_all(folder, ec);
        TakeScreenshot();
        const fs::path taken = folder / "image1.png";
        if (!fs::exists(taken))
            return false;
        fs::create_directories(path.parent_path(), ec);
        fs::copy_file(taken, path, fs::copy_options::overwrite_existing, ec);
        return !ec;
    }
};

class GameStartTest : public guitest::GameDataRun {
protected:
    // A game made and started in the data copy; `configure` runs after Init, before the loop.
    std::unique_ptr<WatchedGame> start(const std::function<void()>& configure = {})
    {
        return start_game<WatchedGame>(configure);
    }

    // A click in the middle of the control, through the window.
    static void click(WatchedGame& g, const ravel::wren::Control& control)
    {
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        g.click_at(at.x + size.width / 2, at.y + size.height / 2);
    }
    static void press(WatchedGame& g, std::uint32_t key)
    {
        platform::events::push_key(g.mMainWindow, key, true);
        platform::events::push_key(g.mMainWindow, key, false);
    }
    // Runs `step` at a script turn once no screenshot is pending and `wait` more turns have passed.
    std::function<void(WatchedGame&)> paced(int& wait, std::function<void(WatchedGame&)> step)
    {
        return [this, &wait, step = std::move(step)](WatchedGame& g) {
            if (shot_pending)
                return;
            if (wait > 0) {
                --wait;
                return;
            }
            step(g);
        };
    }
    // The top screen as T once its transition has ended; null otherwise.
    template <class T>
    static T* arrived(WatchedGame& g)
    {
        auto* top = dynamic_cast<T*>(g.game_root()->top_screen());
        return top != nullptr && top->push_effect() == nullptr && g.game_root()->requests_empty() ? top : nullptr;
    }

    // Saves the next drawn frame as "screenshots/<name>.png" beside the tests; shot_pending stays
    // set until then, so that a test's steps can wait for it.
    void screenshot(WatchedGame& g, const std::string& name)
    {
        shot_pending = true;
        g.after_next_draw = [this, name](WatchedGame& drawn) {
            const fs::path path = fs::path(testsupport::test_output_dir()) / "screenshots" / (name + ".png");
            EXPECT_TRUE(drawn.save_screenshot(path)) << path;
            shots.push_back(path);
            shot_pending = false;
        };
    }

    std::vector<fs::path> shots;
    bool shot_pending = false;
};

// A game started for a new user: nobody is logged in before the loop; message boxes are answered
// OK and their texts kept in `told`.
class NewUserStart : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        new_user = true;
        platform::message_box::set_responder([this](const platform::message_box::Request& r) {
            told.push_back(r.text);
            return platform::message_box::Answer::ok;
        });
    }
    void TearDown() override
    {
        platform::message_box::set_responder(nullptr);
        logic::unseed_games();
        GameStartTest::TearDown();
    }

    std::vector<std::string> told;
};

} // namespace gametest
