// Memory as one plays: the whole game on its generated data (the game_data target) under whatever
// video driver SDL finds (a real X server when DISPLAY is set, else SDL_VIDEODRIVER=dummy), with
// the real clock and its own main loop. A new player is named, then every level of the campaign and
// every mini-game, and three rooms with a round trip through the level editor (F4, F4), are each
// entered from the main menu, played a few seconds and left through the break menu's way out; back
// on the main menu after each, once it has settled, the program prints the heap in use (malloc's
// count, mapped blocks included), the resident part of the break heap ("[heap]" in /proc) and the
// whole resident memory, against their first figures on the menu.
// Arguments as bench_player_run's (game_run.h); "--visits N" repeats the round of visits N times
// (0: only the first figure); "--end-held" ends the run on the last menu without tearing anything
// down, so that a heap profiler counts what the menu holds as never freed: heaptrack_print --diff
// of a run with visits against one with "--visits 0" lists what the visits left behind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/campaign_player.h"
#include "core/session.h"
#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/view/game_desktop.h"
#include "gui/view/level_info.h"
#include "logic/game.h"
#include "platform/events.h"
#include "platform/window.h"
#include "wren/gui/logo_fader.h"

#include "game_run.h"

namespace {

namespace gui = ravel::gloam::gui;
namespace core = ravel::gloam::core;
using gamerun::Clock;
using gamerun::seconds_since;
namespace fs = std::filesystem;

class VisitedGame : public gamerun::HookedGame<VisitedGame> {
public:
    // The pointer just past the window's bottom right corner, off every room: with the editor's
    // keys on, the twin rooms' mirrored cursor is drawn over a single room and throws.
    void point_off_rooms()
    {
        int width = 0, height = 0;
        if (platform::window::client_size(mMainWindow, width, height))
            platform::events::push_pointer_motion(mMainWindow, width + 8, height + 8);
    }
};

struct Visit {
    std::string name;
    std::string level;     // a level's file under Data/Logic/Levels, or empty
    std::string mini_game; // a mini-game's type and id, or empty
    std::string id;
    bool editor_round_trip = false;
    int chapter = 0; // the level's place in the campaign
    int group = 0;
    int index = 0;
};

constexpr std::uint32_t kKeyF4 = 115; // the virtual key code the game reads
constexpr double kPlaySeconds = 3.0;
constexpr double kMenuSettleSeconds = 3.0;

// The memory figures on the menu: the heap in use, the resident part of the break heap (what a
// look at /proc shows as "[heap]"), the whole resident memory.
struct MenuFigures {
    std::int64_t heap = 0;
    std::int64_t break_heap = 0;
    std::int64_t resident = 0;
    static MenuFigures now()
    {
        return {gamerun::heap_in_use(), gamerun::break_heap_resident(), gamerun::resident_bytes()};
    }
};

void print_figure(const std::string& where, const MenuFigures& now, const MenuFigures& first)
{
    const auto percent = [](std::int64_t value, std::int64_t base) {
        return base > 0 ? 100.0 * static_cast<double>(value - base) / static_cast<double>(base) : 0.0;
    };
    std::printf(
        "main menu %-32s heap %6.1f MB (%+5.1f %%), [heap] %6.1f MB (%+5.1f %%), resident %6.1f MB (%+5.1f %%)\n",
        where.c_str(), gamerun::mb(now.heap), percent(now.heap, first.heap), gamerun::mb(now.break_heap),
        percent(now.break_heap, first.break_heap), gamerun::mb(now.resident), percent(now.resident, first.resident));
    std::fflush(stdout);
}

int run_visits(const gamerun::Place& place, const gamerun::Settings& settings, int rounds, bool end_held)
{
    // Every level of the campaign and every mini-game, in the campaign's order; the editor round
    // trip in a narrow room, a wide one and the twin rooms.
    const std::vector<Visit> round = {
        {"after the study", "study", "", "", false, 0, 0, 0},
        {"after the kitchen", "kitchen", "", "", false, 0, 0, 1},
        {"after the attic", "attic", "", "", false, 0, 0, 2},
        {"after the pipe", "", "pipe", "pipe_fountain", false},
        {"after the garden", "garden", "", "", false, 0, 1, 0},
        {"after the puzzle", "", "puzzle", "puzzle_portrait", false},
        {"after the twins", "twins", "", "", false, 0, 2, 0},
        {"after the cellar", "cellar", "", "", false, 1, 0, 0},
        {"after the tumble", "", "tumble", "tumble_lock", false},
        {"after the hall", "hall", "", "", false, 1, 0, 1},
        {"after the gears", "", "gears", "gears_clock", false},
        {"after the chapel", "chapel", "", "", false, 1, 1, 0},
        {"after the study and the editor", "study", "", "", true, 0, 0, 0},
        {"after the garden and the editor", "garden", "", "", true, 0, 1, 0},
        {"after the twins and the editor", "twins", "", "", true, 0, 2, 0},
    };
    auto game = gamerun::start_game<VisitedGame>(place, settings);
    enum Step { start, menu_settle, visit_open, visit_play, editor_open, editor_close, visit_leave, done };
    Step step = start;
    bool keyed = false, named = false;
    std::size_t next = 0;
    int round_number = 0;
    MenuFigures first;
    Clock::time_point since = Clock::now();
    gui::GameScreen* level = nullptr;
    std::shared_ptr<gui::MiniGameScreen> mini_game;

    game->after_update = [&](VisitedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (std::getenv("GLOAM_BENCH_TRACE") != nullptr && g.updates % 100 == 0 && screens.top_screen() != nullptr)
            std::fprintf(stderr, "update %d step %d next %zu top %s\n", g.updates, static_cast<int>(step), next,
                         typeid(*screens.top_screen()).name());
        // A lesson's card, wherever it comes, is read and closed.
        if (auto* card = gamerun::settled<gui::EmptyScreen>(g)) {
            for (const auto& tooltip : card->tooltips())
                tooltip->close();
            return;
        }
        // A level with a saved game starts paused: any key goes on.
        if (gamerun::settled<gui::GamePauseScreen>(g) != nullptr && g.updates % 20 == 0) {
            g.key(' ');
            return;
        }
        switch (step) {
        case start:
            if (!keyed && dynamic_cast<ravel::wren::LogoFaderScreen*>(screens.top_screen()) != nullptr) {
                keyed = true;
                g.key(' ');
            }
            if (!named && gamerun::settled<gui::NewPlayerScreen>(g) != nullptr) {
                named = true;
                platform::events::push_text(g.mMainWindow, "Anna");
                g.key(0x0D);
            }
            if (gamerun::settled<gui::MainMenuScreen>(g) != nullptr &&
                screens.session_controller()->session().is_logged_in()) {
                auto player = screens.session_controller()->session().profile()->get_property<core::CampaignPlayer>();
                player->summaries[0].fouls = 5;
                for (unsigned lesson = 0; lesson <= 20; ++lesson)
                    player->set_flag(lesson);
                step = menu_settle;
                since = Clock::now();
            }
            break;
        case menu_settle:
            if (seconds_since(since) < kMenuSettleSeconds || gamerun::settled<gui::MainMenuScreen>(g) == nullptr)
                break;
            if (first.heap == 0) {
                first = MenuFigures::now();
                print_figure("at the start", first, first);
                if (rounds == 0) {
                    step = done;
                    break;
                }
            } else {
                const Visit& last = round[(next + round.size() - 1) % round.size()];
                print_figure(last.name + (rounds > 1 ? " (" + std::to_string(round_number + 1) + ")" : ""),
                             MenuFigures::now(), first);
                if (next == round.size()) {
                    next = 0;
                    if (++round_number == rounds) {
                        step = done;
                        break;
                    }
                }
            }
            step = visit_open;
            break;
        case visit_open: {
            const Visit& v = round[next];
            if (!v.level.empty()) {
                g.point_off_rooms();
                level = screens.session_controller()->game_screen(
                    gui::LevelInfo(core::LevelID(v.chapter, v.group, v.index), "Data/Logic/Levels/" + v.level));
                screens.push_screen(level);
            } else {
                mini_game = gui::create_minigame_screen(&screens, v.mini_game, v.id);
                screens.session_controller()->push_screen_kept(mini_game);
            }
            since = Clock::now();
            step = visit_play;
            break;
        }
        case visit_play: {
            const Visit& v = round[next];
            const bool in_play = level != nullptr
                                     ? gamerun::settled<gui::GameScreen>(g) == level && level->desktop().is_enabled()
                                     : gamerun::settled<gui::MiniGameScreen>(g) == mini_game.get();
            if (!in_play) {
                since = Clock::now();
                break;
            }
            if (std::getenv("GLOAM_BENCH_TRACE") != nullptr && level != nullptr && seconds_since(since) < 0.05) {
                for (const auto& w : level->desktop().game().windows())
                    std::fprintf(stderr, "window %g %g %g %g\n", w.x, w.y, w.width, w.height);
                std::fprintf(stderr, "mouse %g %g\n", level->desktop().mouse_point().x,
                             level->desktop().mouse_point().y);
            }
            if (seconds_since(since) < kPlaySeconds)
                break;
            since = Clock::now();
            if (v.editor_round_trip) {
                if (std::getenv("GLOAM_BENCH_TRACE") != nullptr)
                    std::fprintf(stderr, "editor: mode %d\n", level->desktop().game().mode());
                g.key(kKeyF4);
                step = editor_open;
            } else {
                step = visit_leave;
            }
            break;
        }
        case editor_open:
            if (seconds_since(since) > 1.0) {
                if (std::getenv("GLOAM_BENCH_TRACE") != nullptr)
                    std::fprintf(stderr, "editor: mode %d, resident %.1f MB\n", level->desktop().game().mode(),
                                 gamerun::mb(gamerun::resident_bytes()));
                g.key(kKeyF4);
                since = Clock::now();
                step = editor_close;
            }
            break;
        case editor_close:
            if (seconds_since(since) > 1.0)
                step = visit_leave;
            break;
        case visit_leave: // the break menu's way out: the level is saved and stopped, the screen goes
            if (level != nullptr) {
                level->desktop().save_game();
                level->desktop().stop_game();
                level = nullptr;
            } else {
                mini_game.reset();
            }
            screens.pop_screen();
            ++next;
            since = Clock::now();
            step = menu_settle;
            break;
        case done:
            if (end_held) { // nothing is torn down: what the menu holds is never freed
                std::error_code ec;
                fs::remove_all(place.root, ec);
                std::fflush(nullptr);
                std::_Exit(0);
            }
            g.quit();
            break;
        }
        if (g.updates > 200000)
            g.quit();
    };
    game->RunMainLoop();
    if (gamerun::asked_to_end())
        return 1;
    return step == done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    gamerun::Settings settings = gamerun::settings_from(argc, argv);
    settings.cheating = true;
    int rounds = 1;
    bool end_held = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--visits" && i + 1 < argc)
            rounds = std::max(0, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--end-held")
            end_held = true;
    }
    gamerun::Place place(settings);
    if (!place.error.empty()) {
        std::fprintf(stderr, "%s\n", place.error.c_str());
        return 1;
    }
    return run_visits(place, settings, rounds, end_held);
}
