// A new player's way into the campaign, as the player takes it: the whole program on its generated
// data (the game_data target) with the real clock and its own main loop, every click a pointer
// move, press and release through the system's event queue at the middle of the control. The
// player is named, presses Play, reads the first comics page, clicks through the comics to the
// campaign map, rests the pointer on an empty spot of the map, opens the break card ("The game is
// waiting") and Options from it, meets the puzzle over the map as the campaign opens a mini-game
// (modal, the map active beneath it) with its lesson's card and clicks OK on it, then chooses the
// first level: the keeper's dialog over the level's scene.
//
// For each still screen it prints, on a line beginning "cpu", the process's share of a core (from
// /proc, as top shows it) over four seconds with the pictures presented a second. Before each
// stretch a line "still <name>" is printed and flushed, after it "done <name>", so that a script
// may take grabs of the screen in between.
//
// Arguments as bench_player_run's (game_run.h): "--hardware", "--software", "--default",
// "--full-screen".
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/widgets/widget_manager.h"
#include "gui/app/game_app.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/comics_screen.h"
#include "gui/screens/level_button.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "platform/events.h"
#include "wren/app_impl.h"
#include "wren/buttons.h"
#include "wren/gui/logo_fader.h"
#include "wren/static_controls.h"

#include "game_run.h"

namespace {

namespace gui = ravel::gloam::gui;
namespace core = ravel::gloam::core;
using gamerun::Clock;
using gamerun::Place;
using gamerun::seconds_since;
using gamerun::settled;

class PlayedGame : public gamerun::HookedGame<PlayedGame> {
public:
    bool logo_shown = false;
    int frames = 0;

    void Redraw(const Wren::Rect* rect) override
    {
        GameApp::Redraw(rect);
        ++frames;
        logo_shown = logo_shown || (game_root() != nullptr &&
                                    dynamic_cast<ravel::wren::LogoFaderScreen*>(game_root()->top_screen()) != nullptr);
    }
    // The window's point of a point of the logical screen (the widget manager maps the other way).
    ravel::math::Point2i window_point(ravel::math::Point2i at) const
    {
        const Wren::Rect& from = mWidgetManager->mSrcRect;
        const Wren::Rect& to = mWidgetManager->mDestRect;
        if (from.mWidth <= 0 || from.mHeight <= 0 || to.mWidth <= 0 || to.mHeight <= 0)
            return at;
        return {static_cast<int>(static_cast<long long>(at.x - to.mX) * from.mWidth / to.mWidth) + from.mX,
                static_cast<int>(static_cast<long long>(at.y - to.mY) * from.mHeight / to.mHeight) + from.mY};
    }
    void point_at(ravel::math::Point2i at)
    {
        const auto w = window_point(at);
        platform::events::push_pointer_motion(mMainWindow, w.x, w.y);
    }
    void click_at(ravel::math::Point2i at)
    {
        const auto w = window_point(at);
        platform::events::push_pointer_motion(mMainWindow, w.x, w.y);
        platform::events::push_button(mMainWindow, platform::events::Button::left, true, 1, w.x, w.y);
        platform::events::push_button(mMainWindow, platform::events::Button::left, false, 1, w.x, w.y);
    }
    void click(const ravel::wren::Control& control)
    {
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        click_at({at.x + size.width / 2, at.y + size.height / 2});
    }
};

// The share of a core over a stretch of the run.
class Stretch {
public:
    void start(const PlayedGame& g, const std::string& name)
    {
        name_ = name;
        wall_ = Clock::now();
        cpu_ = gamerun::proc_cpu_seconds();
        frames_ = g.frames;
        std::printf("still %s\n", name.c_str());
        std::fflush(stdout);
    }
    // True once the stretch is over (and printed).
    bool over(const PlayedGame& g, double seconds) const
    {
        const double wall = seconds_since(wall_);
        if (wall < seconds)
            return false;
        std::printf("cpu %-44s %.3f of a core (/proc, %.1f s), %.1f frames a second\n", name_.c_str(),
                    (gamerun::proc_cpu_seconds() - cpu_) / wall, wall, (g.frames - frames_) / wall);
        std::printf("done %s\n", name_.c_str());
        std::fflush(stdout);
        return true;
    }

private:
    std::string name_;
    Clock::time_point wall_;
    double cpu_ = 0;
    int frames_ = 0;
};

constexpr double kStretch = 4.0;
constexpr double kSettle = 1.5; // after the last change: fades, typing and the pointer's move end

bool comics_page_typed(const gui::ComicsScreen& comics)
{
    const ravel::wren::StaticText& text = comics.text();
    return comics.state() == gui::ComicsScreen::presenting && comics.alpha() == 255 &&
           text.revealed() >= static_cast<int>(text.text().size()) && text.fraction() == 1.0f;
}

void play(const Place& place, const gamerun::Settings& settings)
{
    auto game = gamerun::start_game<PlayedGame>(place, settings);
    enum Step {
        logos,
        naming,
        menu,
        comics_typing,
        comics_still,
        comics_through,
        map_rest,
        map_still,
        break_card,
        break_still,
        options,
        options_still,
        back_to_map,
        puzzle_open,
        puzzle_lesson,
        puzzle_rest,
        puzzle_still,
        puzzle_close,
        dialog,
        dialog_still,
        done
    };
    Step step = logos;
    Stretch stretch;
    Clock::time_point since = Clock::now();
    const auto waited = [&](double seconds) { return seconds_since(since) > seconds; };
    const auto next = [&](Step s) {
        step = s;
        since = Clock::now();
    };
    std::shared_ptr<gui::MiniGameScreen> puzzle;
    game->after_update = [&](PlayedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        switch (step) {
        case logos:
            if (g.logo_shown) {
                g.key(' ');
                next(naming);
            }
            break;
        case naming:
            if (settled<gui::NewPlayerScreen>(g) != nullptr && waited(0.5)) {
                platform::events::push_text(g.mMainWindow, "Mira");
                g.key(0x0D);
                next(menu);
            }
            break;
        case menu:
            if (auto* main = settled<gui::MainMenuScreen>(g);
                main != nullptr && waited(1.0) && screens.session_controller()->session().is_logged_in()) {
                g.click(main->play_button());
                next(comics_typing);
            }
            break;
        case comics_typing:
            if (auto* comics = settled<gui::ComicsScreen>(g)) {
                if (!comics_page_typed(*comics))
                    since = Clock::now();
                else if (waited(kSettle)) {
                    stretch.start(g, "comics page after its text");
                    next(comics_still);
                }
            }
            break;
        case comics_still:
            if (stretch.over(g, kStretch))
                next(comics_through);
            break;
        case comics_through:
            if (auto* comics = settled<gui::ComicsScreen>(g)) {
                if (waited(0.4)) {
                    g.click(comics->next_button());
                    since = Clock::now();
                }
            } else if (auto* map = settled<gui::CampaignScreen>(g)) {
                // An empty spot of the map: the sky over the house.
                g.point_at({400, 40});
                (void)map;
                next(map_rest);
            }
            break;
        case map_rest:
            if (settled<gui::CampaignScreen>(g) != nullptr && waited(2.0 + kSettle)) {
                stretch.start(g, "campaign map, the pointer resting");
                next(map_still);
            }
            break;
        case map_still:
            if (stretch.over(g, kStretch)) {
                g.click(settled<gui::CampaignScreen>(g)->back_button());
                next(break_card);
            }
            break;
        case break_card:
            if (settled<gui::GameBreakScreen>(g) != nullptr && waited(kSettle)) {
                stretch.start(g, "break card over the map");
                next(break_still);
            }
            break;
        case break_still:
            if (stretch.over(g, kStretch)) {
                g.click(settled<gui::GameBreakScreen>(g)->button(gui::GameBreakScreen::options));
                next(options);
            }
            break;
        case options:
            if (settled<gui::OptionsScreen>(g) != nullptr && waited(kSettle)) {
                stretch.start(g, "Options over the map");
                next(options_still);
            }
            break;
        case options_still:
            if (stretch.over(g, kStretch)) {
                g.click(settled<gui::OptionsScreen>(g)->ok_button());
                next(back_to_map);
            }
            break;
        case back_to_map:
            if (settled<gui::CampaignScreen>(g) != nullptr && waited(kSettle))
                next(puzzle_open);
            break;
        case puzzle_open: // over the map, as the campaign opens a mini-game
            puzzle = gui::create_minigame_screen(&screens, "puzzle", "puzzle_portrait");
            screens.session_controller()->push_modal_screen_kept(puzzle);
            next(puzzle_lesson);
            break;
        case puzzle_lesson: // a new player's first puzzle opens with its lesson's card: OK
            if (auto* card = settled<gui::EmptyScreen>(g)) {
                if (waited(1.0) && !card->tooltips().empty()) {
                    g.click(card->tooltips().front()->ok_button());
                    next(puzzle_rest);
                }
            } else if (waited(10.0)) {
                std::printf("the puzzle showed no lesson's card\n");
                next(puzzle_rest);
            }
            break;
        case puzzle_rest:
            if (settled<gui::MiniGameScreen>(g) != nullptr && waited(2.0 + kSettle)) {
                stretch.start(g, "puzzle at rest after its lesson");
                next(puzzle_still);
            }
            break;
        case puzzle_still:
            if (stretch.over(g, kStretch)) {
                screens.pop_screen();
                next(puzzle_close);
            }
            break;
        case puzzle_close:
            if (auto* map = settled<gui::CampaignScreen>(g); map != nullptr && waited(kSettle)) {
                if (gui::LevelButton* first = map->level_button(0)) {
                    g.click(*first);
                    next(dialog);
                } else {
                    std::printf("the map shows no first level\n");
                    next(done);
                }
            }
            break;
        case dialog:
            if (settled<ravel::amber_hill::QuestDialogScreen>(g) != nullptr && waited(kSettle)) {
                stretch.start(g, "keeper's dialog over a level");
                next(dialog_still);
            }
            break;
        case dialog_still:
            if (stretch.over(g, kStretch))
                next(done);
            break;
        case done: g.quit(); break;
        }
        if (g.updates > 100000) {
            std::printf("the way was not finished (step %d)\n", static_cast<int>(step));
            g.quit();
        }
    };
    game->RunMainLoop();
}

} // namespace

int main(int argc, char** argv)
{
    const gamerun::Settings settings = gamerun::settings_from(argc, argv);
    Place place(settings);
    if (!place.error.empty()) {
        std::fprintf(stderr, "%s\n", place.error.c_str());
        return 1;
    }
    play(place, settings);
    return gamerun::asked_to_end() ? 1 : 0;
}
