// The game as a player meets it: the whole program on its generated data (the game_data target),
// headless under SDL's dummy drivers, with the real clock and its own main loop, drawing in software
// at 800 x 600 in a window. One run starts the game twice in one private user folder and prints:
// - the first picture: wall time to the first presented frame of the first logo from the
//   program's exec (first start only; the program's own copying of the data, which a player's
//   start does not have, left out), from the start of the application's set-up (Init, where a
//   full-screen window opens) and from the window's showing (a window opens hidden and shows when
//   the loop starts), on the first start (a user folder holding only the screen settings) and on
//   the second;
// - the idle main menu: CPU seconds of the whole process per second of wall time, nothing touched,
//   with the frames presented per second;
// - modal dialogs: CPU milliseconds of the main loop's thread per presented frame with a dialog open, against
//   the same screen without it, as a ratio: the main menu with Options, a level with a quest dialog
//   (the campaign's first dialog), a level with a tutor card (the first lesson of a new player); and
//   the same for the drawing alone (the widgets' draw and the present, without the update steps,
//   whose number per frame follows how much of the processor the loop gets on a busy machine);
// - the share of a core the whole process takes (from /proc, as top shows it) with the pictures
//   presented a second, on each screen measured: the idle main menu, Options, the lesson card
//   and the quest dialog over a level, the level played, the puzzle at rest and its lesson's card;
// - the heap in use (malloc's count of bytes in use, mapped blocks included) on the main menu and
//   in the level, with the pictures (pixels, display tables, surfaces), the decoded sounds and the
//   rest.
// The screen settings come from the arguments (game_run.h): "--hardware" (or "--accelerated") draws
// through SDL's renderer (3-D acceleration), accepted even where it draws on the processor;
// "--default" writes no screen settings, so the game chooses as for a new player; "--full-screen".
// The figures are this run's own; the first start's settle time shows what a cold cache adds.
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>

#include "core/campaign.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/app/app_data.h"
#include "framework/app/app_internal.h"
#include "framework/app/command_line.h"
#include "framework/app/critical_section.h"
#include "framework/app/image_dump.h"
#include "framework/graphics/memory_image.h"
#include "framework/sound/dsound_manager.h"
#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/quests/quest_scripts.h"
#include "gui/screens/campaign_action_screens.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/tutor/tutor_lessons.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/view/game_desktop.h"
#include "gui/view/level_info.h"
#include "logic/game.h"
#include "platform/events.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "support/test_paths.h"
#include "wren/app_impl.h"
#include "wren/config_file.h"
#include "wren/gui/logo_fader.h"
#include "wren/path_manager.h"
#include "wren/skin_settings.h"

#include "game_run.h"

namespace {

namespace gui = ravel::gloam::gui;
namespace core = ravel::gloam::core;
using gamerun::Clock;
using gamerun::heap_in_use;
using gamerun::mb;
using gamerun::Place;
using gamerun::seconds_since;
using gamerun::settled;

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Seconds since this process was started by exec: its start in clock ticks after boot (the 22nd
// field of /proc/self/stat) against the boot clock; -1 when it cannot be read.
double seconds_since_exec()
{
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name, the second field, is in parentheses and may hold blanks: the count starts after it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 3; index < 22; ++index)
        fields >> field;
    unsigned long long start_ticks = 0;
    timespec now{};
    if (!(fields >> start_ticks) || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(start_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// When main began, how long after exec, and how long the program's own preparation (the copy of
// the data) took.
struct ExecFigures {
    double exec_to_main = -1;
    Clock::time_point main_start = Clock::now();
    double preparation = 0;
};

// The CPU time of the calling thread (the main loop's: drawing, updates, presenting).
double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU and frames over a stretch of the run.
struct Stretch {
    double cpu = 0;
    double loop_cpu = 0; // the main thread's
    double draw_cpu = 0; // the main thread's in drawing and presenting
    double proc_cpu = 0; // the process's, from /proc
    double wall = 0;
    int frames = 0;
    double per_frame_ms() const { return frames > 0 ? loop_cpu * 1000.0 / frames : 0.0; }
    double drawing_per_frame_ms() const { return frames > 0 ? draw_cpu * 1000.0 / frames : 0.0; }
    double fps() const { return wall > 0 ? frames / wall : 0.0; }
    double cores() const { return wall > 0 ? proc_cpu / wall : 0.0; }
};

class MeasuredGame : public gamerun::HookedGame<MeasuredGame> {
public:
    Clock::time_point shown;
    double first_logo_from_init = -1, first_logo_from_show = -1;
    int frames = 0;
    double draw_cpu = 0; // the loop thread's CPU seconds in DrawIfDirty

    bool DrawIfDirty() override
    {
        const double start = thread_cpu_seconds();
        const bool presented = GameApp::DrawIfDirty();
        draw_cpu += thread_cpu_seconds() - start;
        return presented;
    }

    void Redraw(const Wren::Rect* rect) override
    {
        GameApp::Redraw(rect);
        ++frames;
        if (first_logo_from_init < 0 && game_root() != nullptr &&
            dynamic_cast<ravel::wren::LogoFaderScreen*>(game_root()->top_screen()) != nullptr) {
            first_logo_from_init = seconds_since(init_start);
            first_logo_from_show = seconds_since(shown);
        }
    }
};

// Runs the loop until the game shuts down; the window shows at its start.
void run(MeasuredGame& game)
{
    game.shown = Clock::now();
    game.RunMainLoop();
}

// Measures `seconds` of the running game from the next update on, then calls `done`.
class Meter {
public:
    bool running() const { return running_; }
    void start(MeasuredGame& g, double seconds, std::function<void(const Stretch&)> done)
    {
        running_ = true;
        seconds_ = seconds;
        done_ = std::move(done);
        wall_ = Clock::now();
        cpu_ = cpu_seconds();
        proc_cpu_ = gamerun::proc_cpu_seconds();
        loop_cpu_ = thread_cpu_seconds();
        draw_cpu_ = g.draw_cpu;
        frames_ = g.frames;
    }
    // True while measuring.
    bool step(MeasuredGame& g)
    {
        if (!running_)
            return false;
        if (seconds_since(wall_) < seconds_)
            return true;
        running_ = false;
        Stretch s;
        s.cpu = cpu_seconds() - cpu_;
        s.proc_cpu = gamerun::proc_cpu_seconds() - proc_cpu_;
        s.loop_cpu = thread_cpu_seconds() - loop_cpu_;
        s.draw_cpu = g.draw_cpu - draw_cpu_;
        s.wall = seconds_since(wall_);
        s.frames = g.frames - frames_;
        done_(s);
        return false;
    }

private:
    bool running_ = false;
    double seconds_ = 0;
    Clock::time_point wall_;
    double cpu_ = 0;
    double proc_cpu_ = 0;
    double loop_cpu_ = 0;
    double draw_cpu_ = 0;
    int frames_ = 0;
    std::function<void(const Stretch&)> done_;
};

struct HeapFigures {
    std::int64_t total = 0, pixels = 0, display_tables = 0, surfaces = 0, sounds = 0;
};

HeapFigures heap_figures(MeasuredGame& g)
{
    HeapFigures h;
    h.total = heap_in_use();
    {
        Wren::CriticalSectionLock hold(Wren::detail::ImageTableLock(g));
        for (Wren::MemoryImage* image : g.mMemoryImages) {
            const Wren::ImageMemoryUse use = Wren::MeasureImageMemory(*image);
            h.pixels += use.mBits + use.mPalettized;
            h.display_tables += use.mNativeAlpha + use.mRLAlpha + use.mRLAdditive + use.mTexture;
            h.surfaces += use.mSurface;
        }
    }
    if (auto* sounds = dynamic_cast<Wren::DSoundManager*>(g.mSoundManager.get()))
        for (int id = 0; id < Wren::kSoundIdCount; ++id)
            h.sounds += sounds->GetDecodedSize(id);
    return h;
}

void print_heap(const char* where, const HeapFigures& h)
{
    std::printf("heap %-10s %7.1f MB: pictures' pixels %.1f MB, their display tables %.1f MB, surfaces %.1f MB, "
                "decoded sounds %.1f MB, the rest %.1f MB\n",
                where, mb(h.total), mb(h.pixels), mb(h.display_tables), mb(h.surfaces), mb(h.sounds),
                mb(h.total - h.pixels - h.display_tables - h.surfaces - h.sounds));
}

// The player's figure of a screen: the process's share of a core (from /proc) and the pictures
// presented a second.
void print_cores(const char* what, const Stretch& s)
{
    std::printf("cpu %-32s %.3f of a core (/proc, %.1f s), %.1f frames a second\n", what, s.cores(), s.wall, s.fps());
}

void print_pair(const char* what, const Stretch& without, const Stretch& with)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("frames %-28s %.1f frames a second against %.1f without; %.2f ms of the loop's CPU a frame (%d frames) "
                "against %.2f ms (%d frames) without: ratio %.2f; drawing alone %.2f ms against %.2f ms: ratio %.2f\n",
                what, with.fps(), without.fps(), with.per_frame_ms(), with.frames, without.per_frame_ms(),
                without.frames, ratio(with.per_frame_ms(), without.per_frame_ms()), with.drawing_per_frame_ms(),
                without.drawing_per_frame_ms(), ratio(with.drawing_per_frame_ms(), without.drawing_per_frame_ms()));
}

class QuietEvents : public ravel::wren::quests::QuestsEvents {};

constexpr double kStretch = 4.0;

// The first start: the logos are skipped by a key, a new player is named, and the game closes at
// the main menu.
void first_start(const Place& place, const gamerun::Settings& settings, const ExecFigures& exec)
{
    auto game = gamerun::start_game<MeasuredGame>(place, settings);
    bool keyed = false, named = false;
    game->after_update = [&](MeasuredGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (!keyed && dynamic_cast<ravel::wren::LogoFaderScreen*>(screens.top_screen()) != nullptr &&
            g.first_logo_from_init >= 0) {
            keyed = true;
            g.key(' ');
        }
        if (!named && settled<gui::NewPlayerScreen>(g) != nullptr) {
            named = true;
            platform::events::push_text(g.mMainWindow, "Anna");
            g.key(0x0D);
        }
        if (named && settled<gui::MainMenuScreen>(g) != nullptr &&
            screens.session_controller()->session().is_logged_in())
            g.quit();
        if (g.updates > 20000)
            g.quit();
    };
    run(*game);
    // Exec to main, then main to the set-up's start (the application object made) without the
    // data's copy, then the set-up to the first logo.
    const double from_exec =
        exec.exec_to_main +
        std::chrono::duration<double>(game->init_start - exec.main_start).count() - exec.preparation +
        game->first_logo_from_init;
    if (exec.exec_to_main >= 0 && game->first_logo_from_init >= 0)
        std::printf("first picture, first start: %.2f s after exec (%.2f s of it before main; the program's copy "
                    "of the data, %.2f s, left out)\n",
                    from_exec, exec.exec_to_main, exec.preparation);
    std::printf("first picture, first start: %.2f s after set-up began, %.2f s after the window showed\n",
                game->first_logo_from_init, game->first_logo_from_show);
}

// The second start: the first picture, then the menu's idle cost, Options, a level with its quest
// dialog and its tutor card, the puzzle with its lesson's card and without.
void second_start(const Place& place, const gamerun::Settings& settings)
{
    auto game = gamerun::start_game<MeasuredGame>(place, settings);
    enum Step {
        logos,
        menu_settle,
        idle,
        menu_frames,
        options_open,
        options_frames,
        options_close,
        level_open,
        lesson_wait,
        lesson_frames,
        lesson_close,
        level_settle,
        level_frames,
        quest_open,
        quest_frames,
        puzzle_open,
        puzzle_lesson,
        puzzle_lesson_frames,
        puzzle_settle,
        puzzle_frames,
        done
    };
    Step step = logos;
    bool keyed = false;
    Meter meter;
    Stretch menu, options, level, quest, lesson, puzzle_card;
    std::shared_ptr<gui::MiniGameScreen> puzzle;
    Clock::time_point since = Clock::now();
    gui::GameScreen* level_screen = nullptr;
    QuietEvents events;
    std::unique_ptr<ravel::wren::quests::Quests> scripts;
    game->after_update = [&](MeasuredGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        if (meter.step(g))
            return;
        switch (step) {
        case logos:
            if (!keyed && g.first_logo_from_init >= 0) {
                keyed = true;
                std::printf("first picture, second start: %.2f s after set-up began, %.2f s after the window "
                            "showed\n",
                            g.first_logo_from_init, g.first_logo_from_show);
                g.key(' ');
            }
            if (settled<gui::MainMenuScreen>(g) != nullptr) {
                step = menu_settle;
                since = Clock::now();
            }
            break;
        case menu_settle: // the decorations start and the pointer's last move is forgotten
            if (seconds_since(since) > 2.0) {
                step = idle;
                meter.start(g, 5.0, [&](const Stretch& s) {
                    std::printf("idle main menu: %.3f s of CPU a second, %.1f frames a second\n", s.cpu / s.wall,
                                s.frames / s.wall);
                    print_cores("idle main menu", s);
                    print_heap("main menu", heap_figures(g));
                    step = menu_frames;
                });
            }
            break;
        case menu_frames:
            step = options_open;
            meter.start(g, kStretch, [&](const Stretch& s) { menu = s; });
            break;
        case options_open:
            screens.push_screen(screens.session_controller()->options_screen());
            step = options_frames;
            break;
        case options_frames:
            if (settled<gui::OptionsScreen>(g) != nullptr) {
                step = options_close;
                meter.start(g, kStretch, [&](const Stretch& s) {
                    options = s;
                    print_pair("main menu + Options", menu, options);
                    print_cores("Options over the main menu", options);
                });
            }
            break;
        case options_close:
            if (settled<gui::OptionsScreen>(g) != nullptr) {
                screens.pop_screen();
            } else if (settled<gui::MainMenuScreen>(g) != nullptr) {
                auto player = screens.session_controller()->session().profile()->get_property<core::CampaignPlayer>();
                player->summaries[0].fouls = 5;
                level_screen = screens.session_controller()->game_screen(
                    gui::LevelInfo(core::LevelID(0, 0, 2), "Data/Logic/Levels/study"));
                screens.push_screen(level_screen);
                step = level_open;
            }
            break;
        case level_open:
            if (screens.top_screen() != level_screen && settled<gui::EmptyScreen>(g) == nullptr)
                break;
            since = Clock::now();
            step = lesson_wait;
            break;
        case lesson_wait: // the new player's first lesson
            if (settled<gui::EmptyScreen>(g) != nullptr) {
                step = lesson_frames;
                meter.start(g, kStretch, [&](const Stretch& s) { lesson = s; });
            } else if (seconds_since(since) > 60.0) {
                std::printf("frames: no tutor card came in a minute\n");
                step = lesson_close;
            }
            break;
        case lesson_frames:
        case lesson_close:
            if (auto* card = settled<gui::EmptyScreen>(g)) {
                for (const auto& tooltip : card->tooltips())
                    tooltip->close();
            } else if (screens.top_screen() == level_screen && screens.requests_empty()) {
                // No more of the level's lessons in this run. The mini-games' lessons stay unlearned:
                // the puzzle measured below opens with its lesson's card, as for a new player.
                auto player = screens.session_controller()->session().profile()->get_property<core::CampaignPlayer>();
                for (const auto& lesson : gui::make_desktop_lessons())
                    player->set_flag(static_cast<unsigned>(lesson->id()));
                since = Clock::now();
                step = level_settle;
            }
            break;
        case level_settle:
            if (seconds_since(since) > 1.0 && screens.top_screen() == level_screen) {
                step = level_frames;
                meter.start(g, kStretch, [&](const Stretch& s) {
                    level = s;
                    print_heap("level", heap_figures(g));
                    if (lesson.frames > 0)
                        print_pair("level + tutor card", level, lesson);
                    if (lesson.wall > 0)
                        print_cores("lesson card over the level", lesson);
                    print_cores("level, played (nothing touched)", level);
                });
            }
            break;
        case level_frames: step = quest_open; break;
        case quest_open: {
            scripts = std::make_unique<ravel::wren::quests::Quests>();
            scripts->load(core::levels_folder() + "/dialogs.xml");
            ravel::wren::quests::load_quest_texts(ravel::wren::language_file(), "menu/dialogs", *scripts);
            ravel::wren::quests::Quest* quest = scripts->find("q");
            ravel::wren::quests::SubQuest* sub = quest != nullptr ? quest->find_sub_quest("meeting") : nullptr;
            if (sub == nullptr) {
                std::printf("frames: the data's quest scripts have no dialog \"meeting\"\n");
                step = done;
                break;
            }
            gui::open_quest_dialog(
                screens, sub, &events, [](const std::string&) {}, [] {});
            step = quest_frames;
            break;
        }
        case quest_frames:
            if (settled<ravel::amber_hill::QuestDialogScreen>(g) != nullptr) {
                step = puzzle_open;
                meter.start(g, kStretch, [&](const Stretch& s) {
                    quest = s;
                    print_pair("level + quest dialog", level, quest);
                    print_cores("quest dialog over the level", quest);
                });
            }
            break;
        case puzzle_open: // over the level, as the campaign opens a mini-game
            if (settled<ravel::amber_hill::QuestDialogScreen>(g) != nullptr) {
                screens.pop_screen();
                break;
            }
            puzzle = gui::create_minigame_screen(&screens, "puzzle", "puzzle_portrait");
            screens.session_controller()->push_screen_kept(puzzle);
            since = Clock::now();
            step = puzzle_lesson;
            break;
        case puzzle_lesson: // a new player's first puzzle opens with its lesson's card
            if (settled<gui::EmptyScreen>(g) != nullptr) {
                step = puzzle_lesson_frames;
                meter.start(g, kStretch, [&](const Stretch& s) { puzzle_card = s; });
            } else if (seconds_since(since) > 10.0) {
                std::printf("frames: the puzzle showed no lesson's card\n");
                step = puzzle_lesson_frames;
            }
            break;
        case puzzle_lesson_frames:
            if (auto* card = settled<gui::EmptyScreen>(g)) {
                for (const auto& tooltip : card->tooltips())
                    tooltip->close();
            } else if (settled<gui::MiniGameScreen>(g) != nullptr) {
                since = Clock::now();
                step = puzzle_settle;
            }
            break;
        case puzzle_settle:
            if (seconds_since(since) > 1.0) {
                step = puzzle_frames;
                meter.start(g, kStretch, [&](const Stretch& s) {
                    std::printf("frames puzzle                       %.1f frames a second, %.2f ms of the loop's "
                                "CPU a frame\n",
                                s.fps(), s.per_frame_ms());
                    if (puzzle_card.frames > 0)
                        print_pair("puzzle + lesson card", s, puzzle_card);
                    print_cores("puzzle at rest", s);
                    if (puzzle_card.wall > 0)
                        print_cores("puzzle's lesson card", puzzle_card);
                    step = done;
                });
            }
            break;
        case idle:
        case puzzle_frames: break;
        case done:
            if (screens.top_screen() == puzzle.get())
                screens.pop_screen();
            g.quit();
            break;
        }
        if (g.updates > 100000)
            g.quit();
    };
    run(*game);
}

} // namespace

int main(int argc, char** argv)
{
    ExecFigures exec;
    exec.exec_to_main = seconds_since_exec();
    const gamerun::Settings settings = gamerun::settings_from(argc, argv);
    Place place(settings);
    exec.preparation = seconds_since(exec.main_start);
    if (!place.error.empty()) {
        std::fprintf(stderr, "%s\n", place.error.c_str());
        return 1;
    }
    first_start(place, settings, exec);
    if (gamerun::asked_to_end())
        return 1;
    Wren::ForgetAppDataPath();
    ravel::wren::PathManager::reset_for_tests();
    second_start(place, settings);
    return gamerun::asked_to_end() ? 1 : 0;
}
