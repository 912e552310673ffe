// The tutor as a new player meets it on the running game: the first level's first lesson comes over
// the darkened scene with the level paused under it, its OK button (clicked through the window)
// closes it and play goes on; learned by taking an object, it is not shown again after a restart
// with the same player. Screenshots of the level just before the lesson and of the lesson go to
// "screenshots/" beside the tests (run under Xvfb with SDL_VIDEODRIVER=x11 to see them on a real
// display as well).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/session.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/screens/game_screen.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/player_screens.h"
#include "gui/support/scripted_play.h"
#include "gui/support/started_game.h"
#include "gui/tutor/tutor.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "logic/game.h"
#include "logic/game_seed.h"
#include "wren/buttons.h"
#include "platform/events.h"

namespace {

using namespace gametest;
using ravel::math::Point2i;
using ravel::math::Rect;

using platform::events::VK_RETURN;
constexpr int kTasksByTitle = 1;

// The data's first level: the study, played by title.
gui::LevelInfo first_level() { return gui::LevelInfo(core::LevelID(0, 0, 2), "Data/Logic/Levels/study"); }

gui::Tutor& tutor_of(gui::GameScreen& screen) { return screen.desktop().impl().tutor; }

// The lesson whose tooltips the lesson screen carries; -1 when none of the tutor's.
int lesson_on(gui::Tutor& tutor, const gui::EmptyScreen& screen)
{
    for (const auto& lesson : tutor.lessons())
        for (const auto& tooltip : lesson->shown_tooltips())
            if (!screen.tooltips().empty() && tooltip == screen.tooltips().front())
                return lesson->id();
    return -1;
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Rect rect_of(const ravel::wren::Control& control)
{
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    return {at.x, at.y, at.x + size.width, at.y + size.height};
}

// The sum of the red, green and blue values of a picture's pixels at the points.
std::int64_t brightness(const ImageLib::Image& image, const std::vector<Point2i>& points)
{
    std::int64_t sum = 0;
    for (const Point2i& p : points) {
        const std::uint32_t c = image.bits[p.y * image.width + p.x];
        sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    }
    return sum;
}

using TutorEndToEnd = NewUserStart;

TEST_F(TutorEndToEnd, ANewPlayersFirstLevelTeachesItsFirstLessonOverTheDarkenedSceneAndOnlyOnce)
{
    auto game = start();
    game->update_limit = 20000; // the loading worker is slow on a loaded machine
    enum Step { asked, named, menu, playing, before_shot, lesson, lesson_shot, resuming, resumed, taking, done };
    Step step = asked;
    int wait = 0;
    gui::GameScreen* screen = nullptr;
    int first_lesson = -1;
    bool paused_under_lesson = false;
    float paused_at = -1.0f;
    float play_time_under_lesson = -1.0f;
    int darkening_outside = -1;
    int darkening_over_tasks = -1;
    Rect tooltip_rect;
    Rect region_rect;
    float resumed_at = -1.0f;
    float played_after = -1.0f;
    std::set<int> later_lessons;
    game->after_update = paced(wait, [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        core::Session& session = screens.session_controller()->session();
        switch (step) {
        case asked: // A new player types a name.
            if (arrived<gui::NewPlayerScreen>(g) != nullptr) {
                platform::events::push_text(g.mMainWindow, "Anna");
                step = named;
                wait = 3;
            }
            break;
        case named:
            press(g, VK_RETURN);
            step = menu;
            break;
        case menu: // Greeted, the player starts the first level.
            logic::seed_games(1);
            screen = push_level_from_menu(screens, first_level(), false);
            if (screen != nullptr)
                step = playing;
            break;
        case playing: // The level is in play, its tasks list fading in.
            if (screens.top_screen() == screen && screen->desktop().is_enabled() &&
                screen->desktop().interface().tasks_count() > 0 && screen->desktop().interface().task_alpha(0) < 200) {
                screenshot(g, "tutor_before_lesson");
                step = before_shot;
            }
            break;
        case before_shot: step = lesson; break;
        case lesson:
            if (auto* shown = arrived<gui::EmptyScreen>(g)) {
                gui::Tutor& tutor = tutor_of(*screen);
                first_lesson = lesson_on(tutor, *shown);
                logic::Game& level = screen->desktop().game();
                paused_under_lesson = level.is_paused();
                paused_at = level.play_time();
                const auto& tooltip = *shown->tooltips().front();
                tooltip_rect = rect_of(tooltip);
                const auto& region = tooltip.region();
                if (region.image)
                    region_rect = {region.position.x, region.position.y, region.position.x + region.image->GetWidth(),
                                   region.position.y + region.image->GetHeight()};
                Wren::MemoryImage& dark = shown->darkening();
                const Rect tasks = screen->desktop().interface().tasks_rect();
                const auto alpha = [&dark](int x, int y) {
                    return static_cast<int>(dark.GetBits()[y * dark.GetWidth() + x] >> 24);
                };
                darkening_outside = alpha(5, 300);
                darkening_over_tasks = alpha((tasks.left + tasks.right) / 2, (tasks.top + tasks.bottom) / 2);
                screenshot(g, "tutor_first_lesson");
                step = lesson_shot;
            } else if (dynamic_cast<gui::EmptyScreen*>(screens.top_screen()) == nullptr &&
                       screen->desktop().game().play_time() > 30.0f) {
                ADD_FAILURE() << "no lesson in the first 30 seconds of play";
                step = done;
                g.quit();
            }
            break;
        case lesson_shot: { // The player reads it, and presses OK.
            auto* shown = dynamic_cast<gui::EmptyScreen*>(screens.top_screen());
            ASSERT_NE(shown, nullptr);
            play_time_under_lesson = screen->desktop().game().play_time();
            click(g, shown->tooltips().front()->ok_button());
            step = resuming;
            break;
        }
        case resuming:
            if (screens.top_screen() == screen && !screen->desktop().game().is_paused()) {
                resumed_at = screen->desktop().game().play_time();
                step = resumed;
                wait = 20;
            }
            break;
        case resumed:
            played_after = screen->desktop().game().play_time();
            step = taking;
            break;
        case taking: { // It is learned by taking an object of the list; later lessons are closed too.
            if (auto* shown = arrived<gui::EmptyScreen>(g)) {
                later_lessons.insert(lesson_on(tutor_of(*screen), *shown));
                for (const auto& tooltip : shown->tooltips())
                    if (tooltip->is_enabled())
                        click(g, tooltip->ok_button());
                wait = 3;
                break;
            }
            if (session.profile()->get_property<core::CampaignPlayer>()->is_flag_set(kTasksByTitle)) {
                step = done;
                g.quit();
                break;
            }
            if (screens.top_screen() != screen)
                break;
            if (const auto p = scripted::next_click(screen->desktop().game(), scripted::over_panel(*screen))) {
                g.click_at(static_cast<int>(p->x), static_cast<int>(p->y));
                wait = 2;
            }
            break;
        }
        case done: break;
        }
    });
    game->RunMainLoop();
    ASSERT_EQ(step, done);
    EXPECT_EQ(first_lesson, kTasksByTitle);
    EXPECT_TRUE(paused_under_lesson);
    EXPECT_EQ(play_time_under_lesson, paused_at) << "play time stands still under the lesson";
    // The scene is darkened at alpha 128, but not over the tasks list the lesson points at.
    EXPECT_EQ(darkening_outside, 128);
    EXPECT_EQ(darkening_over_tasks, 0);
    EXPECT_GT(played_after, resumed_at) << "play goes on after OK";
    EXPECT_EQ(later_lessons.count(kTasksByTitle), 0u);
    // Inside the window: the bubble and its undimmed region.
    EXPECT_GE(tooltip_rect.left, 0);
    EXPECT_GE(tooltip_rect.top, 0);
    EXPECT_LE(tooltip_rect.right, 800);
    EXPECT_LE(tooltip_rect.bottom, 600);
    ASSERT_EQ(shots.size(), 2u);
    // The picture with the lesson is the one without it, darkened to about half, away from the bubble
    // and the region.
    {
        std::unique_ptr<ImageLib::Image> before(ImageLib::ReadPNGImage(shots[0].string()));
        std::unique_ptr<ImageLib::Image> with(ImageLib::ReadPNGImage(shots[1].string()));
        ASSERT_TRUE(before && with);
        ASSERT_EQ(before->width, 800);
        ASSERT_EQ(with->width, 800);
        std::vector<Point2i> points;
        for (int y = 5; y < 600; y += 20)
            for (int x = 5; x < 800; x += 20)
                if (!inside(tooltip_rect, x, y) && !inside(region_rect, x, y))
                    points.push_back({x, y});
        const std::int64_t lit = brightness(*before, points);
        const std::int64_t dimmed = brightness(*with, points);
        ASSERT_GT(lit, 0);
        EXPECT_GT(dimmed * 100, lit * 40) << dimmed << " of " << lit;
        EXPECT_LT(dimmed * 100, lit * 60) << dimmed << " of " << lit;
    }
    game.reset();

    // Started again, Anna is logged in; the level does not teach the tasks list again.
    game = start();
    game->update_limit = 20000;
    screen = nullptr;
    std::string logged;
    bool learned_at_start = false;
    int watched = 0;
    std::set<int> shown_again;
    game->after_update = [&](WatchedGame& g) {
        gui::ScreenSystem& screens = *g.game_root();
        core::Session& session = screens.session_controller()->session();
        if (!screen) {
            logic::seed_games(1);
            screen = push_level_from_menu(screens, first_level(), false);
            if (screen != nullptr) {
                logged = session.profile()->name();
                learned_at_start = session.profile()->get_property<core::CampaignPlayer>()->is_flag_set(kTasksByTitle);
            }
            return;
        }
        // The level saved when the game closed comes back on the break screen: a key goes on.
        if (arrived<gui::GamePauseScreen>(g) != nullptr) {
            press(g, ' ');
            return;
        }
        if (auto* shown = dynamic_cast<gui::EmptyScreen*>(screens.top_screen())) {
            shown_again.insert(lesson_on(tutor_of(*screen), *shown));
            for (const auto& tooltip : shown->tooltips())
                tooltip->close();
            return;
        }
        // Watched for two seconds of play once its first entry has faded in.
        const gui::Interface& ui = screen->desktop().interface();
        if (screens.top_screen() == screen && ui.tasks_count() > 0 && ui.task_alpha(0) == 255 && ++watched > 200)
            g.quit();
    };
    game->RunMainLoop();
    EXPECT_EQ(logged, "Anna");
    EXPECT_TRUE(learned_at_start);
    EXPECT_GT(watched, 200);
    EXPECT_EQ(shown_again.count(kTasksByTitle), 0u);
    EXPECT_TRUE(told.empty());
}

} // namespace
