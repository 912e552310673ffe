// A termination request (SIGTERM, as a logout or `kill` sends it) on each kind of screen the game
// shows: the game ends as after a confirmed quit, without asking, with exit status 0, and keeps the
// players, the settings and a running level's saved game. Each case runs the game in a child
// process of its own (this program again, running only the disabled child test with the case's
// name), so that the signal reaches a process of its own and a crash at quit shows as a signal.
// Each screen is reached the quickest way: pushed as the game pushes it, over the main menu or over
// the study level in play.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/editor/editor_interface.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/confirm_screens.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/support/started_game.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/view/game_desktop_impl.h"
#include "logic/game_seed.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/termination.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace gametest;
using Screen = ravel::screens::Screen;

constexpr const char* kTerminationCaseVariable = "GLOAM_TERMINATION_CASE";
constexpr const char* kTerminationReportVariable = "GLOAM_TERMINATION_REPORT";
// A player added just before the request: only the save at quit can put it into the players' file.
constexpr const char* kPlayerAddedLast = "Added before the logout";

// Where a case's screen is opened: the start's own screens (`open` is asked at each update until it
// answers one), over the main menu, or over the study level in play.
enum class TerminationBase { start, menu, level };

struct TerminationCase {
    const char* name;
    TerminationBase base;
    // Opens the case's screen over its base (once) and answers the screen that must then be on top;
    // null: the screen that comes on top next.
    std::function<Screen*(WatchedGame&, gui::GameScreen* level)> open;
    // A level left running: its saved game must be on disk after the quit.
    bool level_running = false;
    // Needs "debug/@cheating" (the editor).
    bool cheating = false;
};

gui::SessionControllerBase& controller_of(WatchedGame& g) { return *g.game_root()->session_controller(); }

template <class T>
std::function<Screen*(WatchedGame&, gui::GameScreen*)> modal_over_menu(T* (gui::SessionControllerBase::*make)())
{
    return [make](WatchedGame& g, gui::GameScreen*) {
        T* screen = (controller_of(g).*make)();
        g.game_root()->push_modal_screen(screen);
        return screen;
    };
}

// A mini-game of the data pushed as the campaign pushes it; its first lesson comes over it.
std::function<Screen*(WatchedGame&, gui::GameScreen*)> mini_game(const char* type, const char* id)
{
    return [type, id](WatchedGame& g, gui::GameScreen*) -> Screen* {
        std::shared_ptr<gui::MiniGameScreen> screen = gui::create_minigame_screen(g.game_root(), type, id);
        controller_of(g).push_modal_screen_kept(screen);
        return screen.get();
    };
}

const std::vector<TerminationCase>& termination_cases()
{
    using Base = TerminationBase;
    using Controller = gui::SessionControllerBase;
    static const std::vector<TerminationCase> cases = {
        {"Logos", Base::start,
         [](WatchedGame& g, gui::GameScreen*) {
             return top_kind(*g.game_root()) == "logo" ? g.game_root()->top_screen() : nullptr;
         }},
        {"StartLoading", Base::start,
         [](WatchedGame& g, gui::GameScreen*) {
             return top_kind(*g.game_root()) == "loading" ? g.game_root()->top_screen() : nullptr;
         }},
        {"MainMenu", Base::menu, [](WatchedGame& g, gui::GameScreen*) { return g.game_root()->top_screen(); }},
        {"Map", Base::menu,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             gui::CampaignScreen* map = controller_of(g).campaign_screen(false);
             g.game_root()->push_screen(map);
             return map;
         }},
        {"StartComics", Base::menu,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             auto comics = std::make_shared<gui::ComicsScreen>(g.game_root(), "data/Gui/Comics/start",
                                                               "menu/comics/start", [] {});
             controller_of(g).push_screen_kept(comics);
             return comics.get();
         }},
        {"Level", Base::level, [](WatchedGame&, gui::GameScreen* level) { return level; }, true},
        {"PausedLevel", Base::level,
         [](WatchedGame&, gui::GameScreen* level) -> Screen* {
             level->open_pause_screen();
             return nullptr;
         },
         true},
        {"GameBreakMenu", Base::level,
         [](WatchedGame&, gui::GameScreen* level) -> Screen* {
             level->open_game_break_menu();
             return nullptr;
         },
         true},
        {"MissionFailed", Base::level,
         [](WatchedGame&, gui::GameScreen* level) -> Screen* {
             level->open_mission_failed_screen();
             return nullptr;
         }},
        {"LostLife", Base::level,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             gui::LoseLifeScreen* screen = controller_of(g).lose_life_screen();
             g.game_root()->push_modal_screen(screen);
             return screen;
         },
         true},
        {"LevelComplete", Base::level,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             auto screen = std::make_shared<gui::LevelCompleteScreen>(g.game_root(), [] {});
             controller_of(g).push_modal_screen_kept(screen);
             return screen.get();
         }},
        {"Editor", Base::level,
         [](WatchedGame& g, gui::GameScreen* level) -> Screen* {
             platform::events::push_key(g.mMainWindow, platform::events::VK_F4, true);
             platform::events::push_key(g.mMainWindow, platform::events::VK_F4, false);
             return level;
         },
         true, true},
        {"NewPlayer", Base::menu,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             gui::NewPlayerScreen* screen = controller_of(g).new_player_screen(true);
             g.game_root()->push_modal_screen(screen);
             return screen;
         }},
        {"SelectPlayer", Base::menu, modal_over_menu(&Controller::select_player_screen)},
        {"Options", Base::menu, modal_over_menu(&Controller::options_screen)},
        {"ConfirmRemovePlayer", Base::menu,
         [](WatchedGame& g, gui::GameScreen*) -> Screen* {
             gui::ConfirmRemovePlayerScreen* screen = controller_of(g).confirm_remove_player_screen("Tester");
             g.game_root()->push_modal_screen(screen);
             return screen;
         }},
        {"BestResults", Base::menu, modal_over_menu(&Controller::best_results_screen)},
        {"ContinueSavedGame", Base::menu, modal_over_menu(&Controller::continue_saved_game_screen)},
        {"ConfirmRemoveResults", Base::menu, modal_over_menu(&Controller::confirm_remove_results_screen)},
        {"ConfirmCloseGame", Base::menu, modal_over_menu(&Controller::confirm_close_game_screen)},
        {"SelectGameMode", Base::menu, modal_over_menu(&Controller::select_game_mode_screen)},
        {"MiniGameLesson", Base::menu, mini_game("pipe", "pipe_fountain")},
        {"MiniGamePipe", Base::menu, mini_game("pipe", "pipe_fountain")},
        {"MiniGamePuzzle", Base::menu, mini_game("puzzle", "puzzle_portrait")},
        {"MiniGameTumble", Base::menu, mini_game("tumble", "tumble_lock")},
        {"MiniGameGears", Base::menu, mini_game("gears", "gears_clock")},
    };
    return cases;
}

const TerminationCase* find_termination_case(const std::string& name)
{
    for (const TerminationCase& c : termination_cases())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The screen is on top, its transition ended, nothing queued.
bool settled_on_top(WatchedGame& g, Screen* screen)
{
    gui::ScreenSystem& screens = *g.game_root();
    auto* basic = dynamic_cast<gui::BasicScreen*>(screen);
    return screen != nullptr && screens.top_screen() == screen && screens.requests_empty() &&
           (basic == nullptr || basic->push_effect() == nullptr);
}

// The case's screen on top and settled: the mini-game's lesson closed (unless it is the case), the
// editor's panel shown.
bool termination_case_shown(WatchedGame& g, const TerminationCase& c, Screen* target, gui::GameScreen* level)
{
    Screen* top = g.game_root()->top_screen();
    if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top); lesson != nullptr && top != target) {
        if (std::string(c.name) == "MiniGameLesson")
            return settled_on_top(g, lesson);
        for (const auto& tooltip : lesson->tooltips())
            if (tooltip->is_enabled())
                tooltip->close();
        return false;
    }
    if (!settled_on_top(g, target))
        return false;
    if (c.cheating) {
        gui::EditorInterface* editor = level->desktop().impl().editor.get();
        return editor != nullptr && editor->is_visible();
    }
    return true;
}

class TerminationChild : public GameStartTest {
protected:
    void TearDown() override
    {
        logic::unseed_games();
        GameStartTest::TearDown();
    }
};

// The child's part: the case's screen on top, a player and a setting changed, then SIGTERM to
// itself. The report names what the quit kept.
TEST_F(TerminationChild, DISABLED_TheGameEndsAtSigtermKeepingWhatChanged)
{
    const char* report_path = std::getenv(kTerminationReportVariable);
    const char* case_name = std::getenv(kTerminationCaseVariable);
    ASSERT_NE(report_path, nullptr);
    ASSERT_NE(case_name, nullptr);
    const TerminationCase* c = find_termination_case(case_name);
    ASSERT_NE(c, nullptr) << case_name;
    if (c->cheating)
        enable_cheating();
    platform::termination::install_termination_handler();
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    game->skip_logos_by_key = std::string(c->name) != "Logos";
    StudyLevelEntry level;
    bool base_ready = false;
    bool opened = false;
    Screen* target = nullptr;
    bool signalled = false;
    int updates_at_signal = 0;
    bool asked = false;
    fs::path players_file;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (signalled) {
            asked = asked || (dynamic_cast<gui::ConfirmCloseGameScreen*>(screens.top_screen()) != nullptr &&
                              std::string(c->name) != "ConfirmCloseGame");
            return;
        }
        if (c->base == TerminationBase::start) {
            if (target == nullptr)
                target = c->open(g, nullptr);
            opened = target != nullptr;
            base_ready = true;
        }
        if (!base_ready) {
            base_ready = c->base == TerminationBase::level ? level.step(screens)
                                                           : arrived<gui::MainMenuScreen>(g) != nullptr;
            return;
        }
        if (!opened) {
            opened = true;
            target = c->open(g, level.screen);
            return;
        }
        if (target == nullptr && screens.requests_empty())
            target = screens.top_screen();
        if (!termination_case_shown(g, *c, target, level.screen))
            return;
        if (c->level_running)
            EXPECT_FALSE(fs::exists(level.save));
        ravel::wren::user_config().set<int>("music/@volume", 37);
        core::Session& session = screens.session_controller()->session();
        session.profiles().add(boost::make_shared<core::Profile>(kPlayerAddedLast));
        players_file = system_path(session.profiles().file_name());
        updates_at_signal = g.updates;
        signalled = true;
        std::raise(SIGTERM);
    };
    game->RunMainLoop();
    ASSERT_TRUE(signalled) << "the screen of " << c->name << " was not reached";
    EXPECT_TRUE(game->mShutdown);
    EXPECT_FALSE(asked) << "the player was asked";
    // The loop notices the request at its next pass: a few updates at most, not a wait.
    EXPECT_LE(game->updates - updates_at_signal, 5);
    game.reset(); // the screens go (a running level saves itself), then the players and the settings
    std::string report;
    if (c->level_running)
        report += fs::exists(level.save) ? "level save kept\n" : "level save lost\n";
    if (testsupport::read_file(players_file).find(kPlayerAddedLast) != std::string::npos)
        report += "players kept\n";
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        if (entry.path().filename() == "config_user.cfg.xml" &&
            testsupport::read_file(entry.path()).find("volume=\"37\"") != std::string::npos)
            report += "settings kept\n";
    testsupport::write_file(report_path, report);
}

class TerminationOnEachScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(TerminationOnEachScreen, IsAConfirmedQuitWithoutAQuestionEndingWithStatusZero)
{
    const TerminationCase* c = find_termination_case(GetParam());
    ASSERT_NE(c, nullptr);
    testsupport::TempDir folder;
    const std::string report = folder.file("report.txt");
    // Well under the test run's own limit, so that a hang is reported as one.
    const testsupport::ChildResult child =
        testsupport::run_child(platform::fs::program_path(),
                               {"--gtest_also_run_disabled_tests",
                                "--gtest_filter=TerminationChild.DISABLED_TheGameEndsAtSigtermKeepingWhatChanged"},
                               {std::string(kTerminationReportVariable) + "=" + report,
                                std::string(kTerminationCaseVariable) + "=" + c->name},
                               100);
    ASSERT_TRUE(child.started);
    EXPECT_FALSE(child.stopped) << "the game did not end";
    EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
    EXPECT_EQ(child.exit_code, 0) << "the child's own checks failed; its output is above";
    EXPECT_EQ(testsupport::read_file(report),
              std::string(c->level_running ? "level save kept\n" : "") + "players kept\nsettings kept\n");
}

std::vector<std::string> termination_case_names()
{
    std::vector<std::string> names;
    for (const TerminationCase& c : termination_cases())
        names.emplace_back(c.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EachKind, TerminationOnEachScreen, ::testing::ValuesIn(termination_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
