// The short campaign of the game's data played end to end by a new user, headless, through the
// window's event queue: the player's name, Play, the start comics, the campaign map, then every
// action of the campaign in order (comics read, dialogs answered by clicks, levels won by clicking
// their task objects, mini-games won by their scripted moves) until the best results show the
// player; the saves then hold the result and the cleared progress. A second start leaves a level
// through the game break menu, and a third brings it back through the continue-saved-game dialog.
// Frames along the way go to "screenshots/" beside the tests as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/level_loading_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/support/scripted_play.h"
#include "gui/support/started_game.h"
#include "logic/game_seed.h"
#include "logic/mission.h"
#include "support/game_levels.h"
#include "support/process_log.h"
#include "wren/buttons.h"
#include "wren/sound_by_path.h"
#include "platform/events.h"

namespace {

using namespace ravel::gloam;
using namespace gametest;
using ravel::math::Point2i;
using scripted::centre_of;
using scripted::Player;

using platform::events::VK_ESCAPE;
using platform::events::VK_RETURN;

// The lines of the text that hold the word.
std::string lines_with(const std::string& text, const std::string& word)
{
    std::string found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(word) != std::string::npos)
            found += line + '\n';
        start = end + 1;
    }
    return found;
}

// What one run does at the main menu and inside a game level.
enum class Goal { finish_campaign, leave_level, resume_level };

class CampaignEndToEnd : public NewUserStart {
protected:
    void SetUp() override
    {
        NewUserStart::SetUp();
        logic::seed_games(1);
    }

    static std::string saves(const std::string& name) { return Wren::GetAppDataPath() + "saves\\" + name; }

    // The next drawn frame as "screenshots/campaign_<name>.png", once per name.
    void shot(WatchedGame& g, const std::string& name)
    {
        if (shot_names.insert(name).second)
            screenshot(g, "campaign_" + name);
    }

    static std::string map_shot(const gui::CampaignScreen& map)
    {
        return "map_" + std::to_string(map.chapter()) + "_" + std::to_string(map.group());
    }

    // One run of the game towards the goal; the screens met, in order (each kind once in a row).
    void run(Goal goal)
    {
        auto game = start();
        game->update_limit = 20000; // the whole campaign takes about 7000
        Player player(game->mMainWindow);
        bool played = false; // Play was pressed in this run
        run_clicks = 0;
        int level_updates = 0;
        game->after_update = [&](WatchedGame& g) {
            gui::ScreenSystem& screens = *g.game_root();
            if (shot_pending || player.step())
                return;
            if (scripted::top_still_arriving(player, screens))
                return;
            ravel::screens::Screen* top = screens.top_screen();
            note(typeid(*top).name(), g.updates);
            if (auto* asked = dynamic_cast<gui::NewPlayerScreen*>(top)) {
                (void)asked;
                player.wait(2);
                platform::events::push_text(g.mMainWindow, "Anna");
                player.key(VK_RETURN);
                player.wait(3);
            } else if (auto* menu = dynamic_cast<gui::MainMenuScreen*>(top)) {
                if (!screens.session_controller()->session().is_logged_in()) {
                    player.wait(1);
                } else if (!played) {
                    played = true;
                    shot(g, "main_menu_" + std::to_string(static_cast<int>(goal)));
                    player.wait(10);
                    player.click(centre_of(menu->play_button()));
                    player.wait(3);
                } else {
                    // Back from the plays: what the rooms and mini-games played is no longer held.
                    for (const std::string& name : ravel::wren::loaded_sounds()) {
                        std::string lower = name;
                        std::transform(lower.begin(), lower.end(), lower.begin(),
                                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                        if (lower.find("game") != std::string::npos)
                            play_sounds_on_menu.push_back(name);
                    }
                    g.quit();
                }
            } else if (auto* comics = dynamic_cast<gui::ComicsScreen*>(top)) {
                if (comics->state() == gui::ComicsScreen::complete)
                    shot(g, "comics");
                player.wait(5);
                player.click(centre_of(comics->next_button()));
                player.wait(2);
            } else if (auto* map = dynamic_cast<gui::CampaignScreen*>(top)) {
                gui::LevelButton* button = scripted::shown_level_button(*map);
                if (button == nullptr) {
                    player.wait(1);
                    return;
                }
                if (!shot_names.count(map_shot(*map))) {
                    shot(g, map_shot(*map)); // the map as shown, before the click leaves it
                    return;
                }
                player.click(centre_of(*button));
                player.wait(3);
            } else if (dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(top) != nullptr ||
                       dynamic_cast<ravel::amber_hill::ScenarioActionScreen*>(top) != nullptr) {
                shot(g, dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(top) != nullptr ? "dialog" : "scenario");
                scripted::read_story_screen(player, top);
            } else if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
                on_level(g, player, *level, goal, level_updates);
            } else if (auto* pause = dynamic_cast<gui::GameBreakScreen*>(top)) {
                const bool leave = goal == Goal::leave_level;
                if (goal == Goal::resume_level) {
                    // The restored level stands under the break screen.
                    resumed_level = live_level(screens);
                    resumed = !resumed_level.empty();
                    g.quit();
                    return;
                }
                player.click(
                    centre_of(pause->button(leave ? gui::GameBreakScreen::exit : gui::GameBreakScreen::continue_game)));
                player.wait(5);
                if (leave)
                    left_level = true;
            } else if (auto* complete = dynamic_cast<gui::LevelCompleteScreen*>(top)) {
                shot(g, "level_complete");
                player.wait(5);
                player.click(centre_of(complete->continue_button()));
                player.wait(10);
                level_updates = 0;
            } else if (auto* mini = dynamic_cast<gui::MiniGameScreen*>(top)) {
                shot(g, "mini_game_" + mini->mini_game_type());
                if (mini->mini_game().is_finished()) {
                    player.wait(1);
                } else {
                    ++mini_games_played[mini->mini_game_type()];
                    plan(player, *mini);
                }
            } else if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top)) {
                // A new player meets the tutor's lessons: each is read and closed.
                ++lessons;
                scripted::close_lesson(player, *lesson);
            } else if (dynamic_cast<gui::TumbleNeedShuffleScreen*>(top) != nullptr) {
                player.key(VK_RETURN);
                player.wait(3);
            } else if (dynamic_cast<gui::GamePauseScreen*>(top) != nullptr) {
                player.key(' ');
                player.wait(3);
            } else if (dynamic_cast<gui::ContinueSavedGameScreen*>(top) != nullptr) {
                auto* dialog_screen = static_cast<gui::ContinueSavedGameScreen*>(top);
                player.click(centre_of(dialog_screen->button(gui::ContinueSavedGameScreen::load_saved_game)));
                player.wait(5);
            } else if (dynamic_cast<gui::BestResultsScreen*>(top) != nullptr) {
                shot(g, "best_results");
                results_shown = true;
                const auto entries = screens.session_controller()->session().best_results(10);
                shown_player = std::any_of(entries.begin(), entries.end(),
                                           [](const core::ResultEntry& e) { return e.name == "Anna"; });
                player.wait(10);
                player.key(VK_ESCAPE);
                player.wait(5);
            } else {
                player.wait(1);
            }
        };
        game->RunMainLoop();
        EXPECT_LT(game->updates, game->update_limit);
    }

    void plan(Player& player, gui::MiniGameScreen& screen)
    {
        const std::string& type = screen.mini_game_type();
        if (type == "pipe")
            scripted::plan_pipe(player, screen);
        else if (type == "puzzle")
            scripted::plan_puzzle(player, screen);
        else if (type == "tumble")
            scripted::plan_tumble(player, screen);
        else
            scripted::plan_gears(player, screen);
    }

    void on_level(WatchedGame& g, Player& player, gui::GameScreen& screen, Goal goal, int& level_updates)
    {
        gui::GameDesktop& desktop = screen.desktop();
        if (!desktop.is_enabled()) {
            player.wait(1);
            return;
        }
        const auto& id = desktop.level_info().level_id();
        if (!id) { // a dialog's scene: the dialog comes over it
            player.wait(1);
            return;
        }
        if (goal == Goal::resume_level) {
            player.key(VK_ESCAPE); // the break screen shows which level came back
            player.wait(5);
            return;
        }
        logic::Game& game = desktop.game();
        if (levels_played.empty() || levels_played.back() != id->to_string())
            levels_played.push_back(id->to_string());
        ++level_updates;
        if (level_updates % 1000 == 0) { // the way a long level goes, for a run that stalls
            const logic::MaterialObj* next = testsupport::gamedata::next_target(game);
            std::fprintf(stderr, "[campaign run] level %s: %d updates, %zu taken, error %.2f, next %s\n",
                         id->to_string().c_str(), level_updates, game.taken().size(), game.error(),
                         next != nullptr ? next->presentation_name().c_str() : "none");
        }
        if (goal == Goal::leave_level && level_updates > 30) {
            left_at = id->to_string();
            player.key(VK_ESCAPE);
            player.wait(5);
            return;
        }
        // The level is left in progress: a few clicks find something, never every task (a level
        // won is done the moment it is won, card or not, and would not come back).
        if (goal == Goal::leave_level && run_clicks >= 3) {
            player.wait(1);
            return;
        }
        if (level_updates == 20)
            shot(g, "level_" + id->to_string());
        const auto p = scripted::next_click(game, scripted::over_panel(screen));
        if (!p) {
            player.wait(1);
            return;
        }
        player.click({static_cast<int>(p->x), static_cast<int>(p->y)});
        player.wait(2);
        ++level_clicks;
        ++run_clicks;
    }

    // The level of the campaign's game screen kept by the controller; empty when there is none.
    static std::string live_level(gui::ScreenSystem& screens)
    {
        for (const auto& screen : screens.session_controller()->live_screens())
            if (auto* level = dynamic_cast<gui::GameScreen*>(screen.get()))
                if (const auto& id = level->desktop().level_info().level_id())
                    return id->to_string();
        return std::string();
    }

    void note(const std::string& kind, int update)
    {
        if (met.empty() || met.back() != kind) {
            met.push_back(kind);
            // The way the run went, for a run that stalls.
            std::fprintf(stderr, "[campaign run] %s at update %d\n", kind.c_str(), update);
        }
    }

    std::vector<std::string> met;
    std::vector<std::string> levels_played; // the game levels in the order they were played
    std::set<std::string> shot_names;
    std::map<std::string, int> mini_games_played;
    int lessons = 0;
    int level_clicks = 0;
    int run_clicks = 0; // in the current run
    bool results_shown = false;
    bool shown_player = false;
    std::vector<std::string> play_sounds_on_menu; // the levels' and mini-games' sounds still held there
    bool left_level = false;
    std::string left_at;
    bool resumed = false;
    std::string resumed_level;
};

TEST_F(CampaignEndToEnd, ANewUserPlaysTheShortCampaignThenLeavesALevelAndContinuesIt)
{
    testsupport::ProcessLogTail log;
    run(Goal::finish_campaign);
    EXPECT_TRUE(results_shown);
    EXPECT_TRUE(shown_player);
    EXPECT_GT(level_clicks, 0);
    // Every game level of the campaign in order; the answer to the first dialog chose the garden's
    // group, so the other group of the first chapter is passed over.
    EXPECT_EQ(levels_played, (std::vector<std::string>{"0-0-0", "0-0-1", "0-0-2", "0-1-0", "1-0-0", "1-0-1", "1-1-0"}));
    for (const char* type : {"pipe", "tumble", "gears"})
        EXPECT_GE(mini_games_played[type], 1) << type;
    EXPECT_GE(lessons, 1);
    EXPECT_EQ(play_sounds_on_menu, std::vector<std::string>{});
    const std::string logged = log.text();
    for (const char* fault : {"Failed to load", "EXPECT:"})
        EXPECT_EQ(lines_with(logged, fault), "") << fault;
    EXPECT_TRUE(told.empty());

    // The saves hold the result and the progress cleared.
    {
        core::Profiles stored;
        stored.load(saves("profiles.dat"));
        ASSERT_EQ(stored.count(), 1u);
        auto player = stored.at(0)->get_property<core::CampaignPlayer>();
        ASSERT_TRUE(player);
        EXPECT_FALSE(player->is_level_done(core::LevelID(0, 0, 0)));
        EXPECT_FALSE(player->is_level_done(core::LevelID(1, 1, 0)));
        EXPECT_EQ(player->summaries[0].play_time, 0.0f);
        core::ResultsManager results(saves("results.bin"), 10);
        const auto entries = results.get(core::best_results_key, 10);
        EXPECT_TRUE(
            std::any_of(entries.begin(), entries.end(), [](const core::ResultEntry& e) { return e.name == "Anna"; }));
    }

    // A second start leaves the first game level through the break menu's exit.
    results_shown = false;
    run(Goal::leave_level);
    EXPECT_TRUE(left_level);
    EXPECT_EQ(left_at, "0-0-0");

    // A third start brings it back through the continue-saved-game dialog.
    run(Goal::resume_level);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(resumed_level, "0-0-0");
    EXPECT_GE(shots.size(), 5u);
    for (const auto& path : shots)
        EXPECT_TRUE(fs::exists(path)) << path;
}

} // namespace
