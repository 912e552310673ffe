// killplay: the game with a scripted player in it, for tools/kill_restart.sh, which kills it while
// it plays and reads what the next start finds on the disc.
//
//   killplay MODE       (started in the game's data folder, as bin/gloam is)
//
// The game runs as bin/gloam runs it (its saves, settings, lock and log in the user's folders).
// The player goes from the main menu into the study level (campaign level 0-0-0) the way a player
// does: Play, the "Welcome back" dialog answered with its saved game, the start comics, the
// campaign map's study button, the keeper's dialog, the "Paused" card of a level that comes back
// from its saved game (each as it comes). It then clicks the level's task objects through the
// window, one every 0.3 to 1.5 s. MODE says who plays and what comes after:
//   play      the player "Kill test" (made when missing), whose study level is made not done and
//             past its dialog on the main menu and the players saved; finds go on until three tasks
//             are left (some for the next round), then the player waits;
//   paused    the same player; after one to three finds, or when one task is left, a space opens
//             the "Paused" card, and the player waits;
//   complete  the same player; every task is found until the level-complete card is up (a level
//             that offers no clickable task for 10 s is completed as the cheat key does), and the
//             player waits;
//   first     a new player "Kill first" (one left by an earlier start is removed first, its saved
//             games with it) plays its first level from the start comics on, as play does;
//   again     "Kill first" comes back and plays on, as play does.
// A termination request (SIGTERM, SIGINT) ends it as it ends the game: a confirmed quit, saved.
// Lines on the standard output, each written at once, times in microseconds of the real-time clock:
//   start completed=C saved_game=S   at the start, before anything is changed: C is 1 when the study
//                                    level of "Kill test" is done, S when it has a saved game
//   made at=US                       first: "Kill first" was made and chosen
//   welcome at=US                    the "Welcome back" dialog is up
//   level left=L of=T                the level is in play: L of its T tasks are still to be found
//   found left=L at=US               a find, L tasks left after it
//   paused at=US                     the "Paused" card is up
//   complete at=US                   the level-complete card is up
// Exit code 0 (it runs until killed or quit).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <boost/make_shared.hpp>

#include "base/file.h"
#include "base/folders.h"
#include "base/log.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/app/command_line.h"
#include "framework/debug/crash_handler.h"
#include "gui/app/game_app.h"
#include "gui/app/profile_actions.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/view/game_desktop.h"
#include "gui/view/interface.h"
#include "gui/view/level_info.h"
#include "logic/game.h"
#include "logic/mission.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"
#include "platform/events.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "wren/gui/basic_screen.h"

namespace {

namespace gloam = ravel::gloam;
namespace events = platform::events;

const char* const killplay_player = "Kill test";
const char* const killplay_new_player = "Kill first";
const gloam::core::LevelID killplay_study{0, 0, 0};

long long killplay_now_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void killplay_say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// A point of a task object still to find where a click reaches it (the hit index gives it first,
// the interface panel does not cover it); scrolls a wide level toward an object off the screen.
std::optional<gloam::logic::Vector2f> killplay_target(gloam::gui::GameDesktop& desktop)
{
    gloam::logic::Game& game = desktop.game();
    const auto& tasks = game.tasks_list();
    if (!tasks || !game.mission() || game.mission()->state != gloam::logic::Mission::in_progress)
        return std::nullopt;
    if (tasks->shown().empty())
        tasks->request_refill();
    tasks->shown_tasks();
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<gloam::logic::MaterialObj*>(obj.get());
        if (!m || !m->params.visible || !m->shape || game.taken().count(m) || !tasks->is_task_object(m))
            continue;
        const gloam::logic::RectF r = m->shape->rect();
        const float centre = (r.left + r.right) / 2;
        if (centre < 0 || centre >= 800) {
            game.scroll_planes(centre - 400);
            return std::nullopt;
        }
        for (float y = r.top + 1; y < r.bottom; y += 2)
            for (float x = r.left + 1; x < r.right; x += 2) {
                const gloam::logic::Vector2f p(static_cast<float>(static_cast<int>(x)),
                                               static_cast<float>(static_cast<int>(y)));
                if (p.x < 0 || p.x >= 800 || p.y < 0 || p.y >= 600 || !m->shape->contains(p) ||
                    desktop.interface().is_over_panel({static_cast<int>(p.x), static_cast<int>(p.y)}))
                    continue;
                const auto hits = game.hit_index().find_in_box(game, p);
                if (!hits.empty() && hits.front().lock().get() == m)
                    return p;
            }
    }
    return std::nullopt;
}

class KillPlay : public gloam::GameApp {
public:
    explicit KillPlay(std::string mode) : mode_(std::move(mode)), random_(std::random_device()()) {}

    void UpdateOnce() override
    {
        GameApp::UpdateOnce();
        if (!mShutdown && game_root() != nullptr)
            step(*game_root());
    }

private:
    enum class Step { logos, menu, entering, finding, waiting };

    void key(std::uint32_t vk)
    {
        events::push_key(mMainWindow, vk, true);
        events::push_key(mMainWindow, vk, false);
    }
    // A click at a point of the game's picture, placed in the window as the picture is (as large
    // as fits with its aspect kept, centred: full screen scales it).
    void click(float game_x, float game_y)
    {
        int w = mScreenWidth, h = mScreenHeight;
        platform::window::client_size(mMainWindow, w, h);
        const double scale = std::min(static_cast<double>(w) / mScreenWidth, static_cast<double>(h) / mScreenHeight);
        const int x = static_cast<int>((w - mScreenWidth * scale) / 2 + (game_x + 0.5) * scale);
        const int y = static_cast<int>((h - mScreenHeight * scale) / 2 + (game_y + 0.5) * scale);
        events::push_pointer_motion(mMainWindow, x, y);
        events::push_button(mMainWindow, events::Button::left, true, 1, x, y);
        events::push_button(mMainWindow, events::Button::left, false, 1, x, y);
    }
    void click(const ravel::wren::Control& control)
    {
        const auto at = control.absolute_position();
        click(static_cast<float>(at.x + control.dimensions().width / 2),
              static_cast<float>(at.y + control.dimensions().height / 2));
    }
    static bool settled(gloam::gui::ScreenSystem& screens)
    {
        auto* top = dynamic_cast<ravel::wren::BasicScreen*>(screens.top_screen());
        return top != nullptr && top->push_effect() == nullptr && screens.requests_empty();
    }
    void wait_ms(int low, int high) { next_at_ = clock() + std::uniform_int_distribution<int>(low, high)(random_); }
    static long long clock() { return killplay_now_us() / 1000; }
    bool own_player() const { return mode_ == "play" || mode_ == "paused" || mode_ == "complete"; }

    void step(gloam::gui::ScreenSystem& screens)
    {
        gloam::core::Session& session = screens.session_controller()->session();
        switch (step_) {
        case Step::logos:
            if (dynamic_cast<gloam::gui::MainMenuScreen*>(screens.top_screen()) != nullptr) {
                step_ = Step::menu;
            } else if (clock() >= next_at_) {
                key(' '); // the logos go at a key
                wait_ms(300, 300);
            }
            return;
        case Step::menu: on_menu(screens, session); return;
        case Step::entering: enter(screens); return;
        case Step::finding: find(screens); return;
        case Step::waiting: return;
        }
    }

    void on_menu(gloam::gui::ScreenSystem& screens, gloam::core::Session& session)
    {
        if (dynamic_cast<gloam::gui::MainMenuScreen*>(screens.top_screen()) == nullptr || !settled(screens) ||
            !session.is_logged_in())
            return;
        auto player = session.profile()->get_property<gloam::core::CampaignPlayer>();
        for (unsigned lesson = 0; lesson <= 20; ++lesson) // no lesson comes between the finds
            player->set_flag(lesson);
        if (own_player()) {
            // The same level each time, past its dialog, not won; kept before play.
            player->game_mode = 0;
            player->set_carry_flag(false);
            player->summaries[0].fouls = 5;
            player->reset_level(killplay_study);
            player->set_level_state(killplay_study, 1);
            // As the game saves the players: a failure (a read-only save folder) is told and the
            // play goes on with the players in memory.
            gloam::gui::save_profiles(session.profiles());
        }
        step_ = Step::entering; // which presses Play
    }

    // Answers whatever comes between Play and the level in play, as a player would.
    void enter(gloam::gui::ScreenSystem& screens)
    {
        namespace gui = gloam::gui;
        if (!settled(screens))
            return;
        ravel::screens::Screen* top = screens.top_screen();
        if (auto* level = dynamic_cast<gui::GameScreen*>(top)) {
            gui::GameDesktop& desktop = level->desktop();
            if (!desktop.level_id() || !desktop.is_enabled() || !desktop.game().tasks_list())
                return; // loading, or a dialog's scene under its dialog
            screen_ = level;
            const auto& tasks = *desktop.game().tasks_list();
            killplay_say("level left=" + std::to_string(tasks.remaining_count()) +
                         " of=" + std::to_string(tasks.task_count()));
            left_ = tasks.remaining_count();
            finds_before_pause_ = std::uniform_int_distribution<int>(1, 3)(random_);
            stuck_since_ = clock();
            wait_ms(300, 1500);
            step_ = Step::finding;
            return;
        }
        if (auto* paused = dynamic_cast<gui::GamePauseScreen*>(top)) {
            (void)paused;
            key(' '); // a restored level opens paused
            return;
        }
        if (auto* lesson = dynamic_cast<gui::EmptyScreen*>(top)) {
            for (const auto& tooltip : lesson->tooltips())
                if (tooltip->is_enabled())
                    tooltip->close();
            return;
        }
        if (clock() < next_at_)
            return;
        wait_ms(500, 500); // a click that came too early is made again
        if (auto* menu = dynamic_cast<gui::MainMenuScreen*>(top)) {
            click(menu->play_button());
        } else if (auto* welcome = dynamic_cast<gui::ContinueSavedGameScreen*>(top)) {
            if (!told_welcome_) {
                told_welcome_ = true;
                killplay_say("welcome at=" + std::to_string(killplay_now_us()));
            }
            click(welcome->button(gui::ContinueSavedGameScreen::load_saved_game));
        } else if (auto* comics = dynamic_cast<gui::ComicsScreen*>(top)) {
            click(comics->next_button());
        } else if (auto* map = dynamic_cast<gui::CampaignScreen*>(top)) {
            if (gui::LevelButton* study = map->level_button(killplay_study.level()))
                click(*study);
        } else if (auto* dialog = dynamic_cast<ravel::amber_hill::QuestDialogScreen*>(top)) {
            auto& page = dialog->shown_page();
            if (page.next_button().is_visible() && page.next_button().is_enabled()) {
                click(page.next_button());
            } else {
                for (const auto& button : page.buttons())
                    if (button->is_visible()) {
                        click(*button);
                        break;
                    }
            }
        } else if (auto* scenario = dynamic_cast<ravel::amber_hill::ScenarioActionScreen*>(top)) {
            click(scenario->page().next_button());
        }
    }

    void find(gloam::gui::ScreenSystem& screens)
    {
        gloam::gui::GameDesktop& desktop = screen_->desktop();
        const auto& tasks = *desktop.game().tasks_list();
        if (tasks.remaining_count() != left_) {
            left_ = tasks.remaining_count();
            --finds_before_pause_;
            stuck_since_ = clock();
            killplay_say("found left=" + std::to_string(left_) + " at=" + std::to_string(killplay_now_us()));
        }
        if (dynamic_cast<gloam::gui::LevelCompleteScreen*>(screens.top_screen()) != nullptr) {
            if (settled(screens)) {
                killplay_say("complete at=" + std::to_string(killplay_now_us()));
                step_ = Step::waiting;
            }
            return;
        }
        // The last task is left for a later round: its find would bring the level-complete card.
        if (mode_ == "paused" && (finds_before_pause_ <= 0 || left_ <= 1)) {
            if (dynamic_cast<gloam::gui::GamePauseScreen*>(screens.top_screen()) != nullptr) {
                if (settled(screens)) {
                    killplay_say("paused at=" + std::to_string(killplay_now_us()));
                    step_ = Step::waiting;
                }
            } else if (screens.top_screen() == screen_ && settled(screens)) {
                key(' ');
            }
            return;
        }
        // A "Paused" card the player did not ask for is closed as a player closes it, or the finds
        // would stop: under load the game runs several steps between two reads of the input, so a
        // restored level's card may be sent a second space that reaches the level after the first
        // closed it, and opens the card again.
        if (dynamic_cast<gloam::gui::GamePauseScreen*>(screens.top_screen()) != nullptr) {
            if (settled(screens) && clock() >= next_at_) {
                key(' ');
                wait_ms(500, 500); // a card that stays is closed again
            }
            return;
        }
        if (mode_ != "complete" && mode_ != "paused" && left_ <= 3) {
            step_ = Step::waiting;
            return;
        }
        if (screens.top_screen() != screen_ || clock() < next_at_)
            return;
        if (const auto p = killplay_target(desktop)) {
            click(p->x, p->y);
            wait_ms(300, 1500);
        } else if (mode_ == "complete" && clock() - stuck_since_ > 10000 && desktop.game().mission()) {
            desktop.game().mission()->set_complete();
        }
    }

    std::string mode_;
    std::mt19937 random_;
    Step step_ = Step::logos;
    bool told_welcome_ = false;
    gloam::gui::GameScreen* screen_ = nullptr;
    long long next_at_ = 0;
    long long stuck_since_ = 0;
    int left_ = 0;
    int finds_before_pause_ = 0;
};

// Tells what the disc holds of "Kill test" (made when missing), whatever the mode, then logs in
// the player the mode plays: "Kill test"; for "first" a new "Kill first" as the player screens
// make one, after an earlier one and its saved games have gone; for "again" that one. The earlier
// one is logged in only to reach its saved games, past the player actions: a choice in memory that
// nothing writes, so the user's settings still name "Kill test" when the new player is made, and
// name the new one after a kill only if making it kept the choice.
void killplay_log_in(gloam::core::Session& session, const std::string& mode)
{
    gloam::core::Profiles& profiles = session.profiles();
    if (profiles.find(killplay_player) == nullptr)
        profiles.add(boost::make_shared<gloam::core::Profile>(killplay_player));
    // As a player picks it on the player screen: the first log-in of a new player saves the store,
    // and a failure is told.
    for (unsigned i = 0; i < profiles.count(); ++i)
        if (profiles.at(i)->name() == killplay_player)
            gloam::gui::log_in(session, i);
    auto player = session.profile()->get_property<gloam::core::CampaignPlayer>();
    killplay_say("start completed=" + std::to_string(player->is_level_done(killplay_study) ? 1 : 0) +
                 " saved_game=" + std::to_string(session.autosave_exists(killplay_study.level()) ? 1 : 0));
    if (mode == "first" || mode == "again") {
        if (mode == "first")
            for (unsigned i = 0; i < profiles.count(); ++i)
                if (profiles.at(i)->name() == killplay_new_player) {
                    session.login(profiles.at(i));
                    session.delete_profile_autosaves();
                    gloam::gui::remove_at(session, i);
                    break;
                }
        gloam::gui::add_and_log_in(session, killplay_new_player);
        if (mode == "first")
            killplay_say("made at=" + std::to_string(killplay_now_us()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As bin/gloam: a termination request is a confirmed quit, not a close request that waits for
    // a player to answer.
    platform::termination::install_termination_handler();
    // As bin/gloam: started again after a crash, it is that crash's reporting program.
    if (int reported = 0; Wren::CrashHandler::RunReportCommand(argc, argv, reported))
        return reported;
    Wren::CrashHandler::StartReportingProgram();
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "play" && mode != "paused" && mode != "complete" && mode != "first" && mode != "again") {
        std::fprintf(stderr, "usage: killplay play|paused|complete|first|again\n");
        return 2;
    }
    Wren::SetProcessCommandLine("gloam");
    if (!ravel::file_exists("play.url")) {
        std::fprintf(stderr, "killplay: start it in the game's data folder\n");
        return 2;
    }
    const std::string log_folder = gloam::GameApp::user_folder();
    if (ravel::create_folders(log_folder.c_str()))
        ravel::set_log_folder(log_folder);
    auto app = std::make_unique<KillPlay>(mode);
    app->Init();
    killplay_log_in(app->game_root()->session_controller()->session(), mode);
    app->RunMainLoop();
    return 0;
}
