// The data's dark level played to its end on the running game as a player plays it, every click and
// move sent through the window's event queue (SDL's dummy drivers): in the cellar (darkened, the
// torch lighting round the pointer, twice as wide as the screen) the player clicks bare scenery
// until a foul brings out the big ghost and clicks the ghost away; uses a tip, whose glide scrolls to
// the hinted object while stars run round it; catches the fairy that comes while the tip meter is
// empty; takes the brass key and opens the chest with it; takes the taper, sets it on the
// candlestick and lights it with the match; finds the remaining tasks and reaches the
// level-complete dialog. The game view's sounds are heard in the order the player's actions call
// for them. Screenshots go to "screenshots/" beside the tests (run under Xvfb with
// SDL_VIDEODRIVER=x11 to see them on a real display).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/campaign_player.h"
#include "framework/graphics/memory_image.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/renderers/fairy_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/screens/game_screen.h"
#include "gui/view/ghost.h"
#include "gui/renderers/ghost_renderer.h"
#include "gui/view/interface.h"
#include "gui/screens/level_dialogs.h"
#include "gui/view/lighting.h"
#include "gui/support/scripted_play.h"
#include "gui/support/started_game.h"
#include "logic/game.h"
#include "logic/game_seed.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/sound_by_path.h"

namespace {

using namespace gametest;
namespace logic = ravel::gloam::logic;
using ravel::math::Point2i;
using scripted::CoveredFn;
using scripted::Player;

const std::string game_sounds = "data//sound//game//";

// Where the pointer rests between clicks: off the panel and outside the scrolling zones at the
// screen's sides, so that the view stays where the player put it.
const Point2i rest{400, 330};

// The game view's sounds by name (the part after "data//sound//game//"), in the order play_sound
// was asked for them; the level's ambient sounds are left out (they come on their own timers).
class HeardSounds {
public:
    HeardSounds()
    {
        previous_ = ravel::wren::set_play_sound_observer([this](const std::string& path, bool) {
            if (path.rfind(game_sounds, 0) != 0)
                return;
            const std::string name = path.substr(game_sounds.size());
            if (name.rfind("amb//", 0) != 0)
                names.push_back(name);
        });
    }
    ~HeardSounds() { ravel::wren::set_play_sound_observer(previous_); }
    HeardSounds(const HeardSounds&) = delete;
    HeardSounds& operator=(const HeardSounds&) = delete;

    std::vector<std::string> names;

private:
    ravel::wren::PlaySoundObserver previous_;
};

template <class T>
T* find_renderer(gui::GameDesktop& desktop)
{
    for (const auto& renderer : desktop.renderers())
        if (auto* found = dynamic_cast<T*>(renderer.get()))
            return found;
    return nullptr;
}

// The level object of that name that lies in the level and has been drawn.
logic::MaterialObj* find_object(logic::Game& game, const std::string& name)
{
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<logic::MaterialObj*>(obj.get());
        if (m && m->name == name && m->shape && !game.taken().count(m))
            return m;
    }
    return nullptr;
}

bool on_screen(const logic::MaterialObj& m)
{
    const logic::RectF r = m.shape->rect();
    return r.right > 0 && r.left < 800;
}

// A point well inside the big ghost's picture (solid 12 pixels round it, so that the click still
// hits after the ghost's move in the update that takes it), nearest the ghost's middle.
std::optional<Point2i> ghost_point(const gui::GhostRenderer& ghost, const CoveredFn& covered)
{
    const auto solid = [&](Point2i p) {
        return ghost.is_over(p) && ghost.is_over({p.x - 12, p.y}) && ghost.is_over({p.x + 12, p.y}) &&
               ghost.is_over({p.x, p.y - 12}) && ghost.is_over({p.x, p.y + 12}) && !covered(p.x, p.y);
    };
    const Point2i centre{static_cast<int>(ghost.ghost().position().x), static_cast<int>(ghost.ghost().position().y)};
    for (int radius = 0; radius <= 150; radius += 6)
        for (int dy = -radius; dy <= radius; dy += 6)
            for (int dx = -radius; dx <= radius; dx += 6) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius)
                    continue;
                const Point2i p{centre.x + dx, centre.y + dy};
                if (solid(p))
                    return p;
            }
    return std::nullopt;
}

// The count of the darkening's pixels that let the scene through (software lighting: alpha 0).
int clear_pixels(const Wren::MemoryImage* image)
{
    if (image == nullptr)
        return 0;
    auto* bits = const_cast<Wren::MemoryImage*>(image)->GetBits();
    const int n = image->GetWidth() * image->GetHeight();
    int clear = 0;
    for (int i = 0; i < n; ++i)
        clear += (bits[i] >> 24) == 0 ? 1 : 0;
    return clear;
}

// One stage of the play: `act` queues the player's input, first when the stage begins, then
// (unless `once`) again whenever the player is idle and the stage is not yet done; `done` says when
// the game has answered; a named screenshot follows.
struct Stage {
    Stage(std::string name_, std::function<void()> act_, std::function<bool()> done_, std::string shot_ = {},
          bool once_ = false)
        : name(std::move(name_)), act(std::move(act_)), done(std::move(done_)), shot(std::move(shot_)), once(once_)
    {}
    std::string name;
    std::function<void()> act;
    std::function<bool()> done;
    std::string shot;
    bool once;
};

class DarkLevelEndToEnd : public GameStartTest {
protected:
    void TearDown() override
    {
        logic::unseed_games();
        GameStartTest::TearDown();
    }
};

TEST_F(DarkLevelEndToEnd, TheCellarIsPlayedThroughTheGhostTheTipTheFairyTheChestAndTheCandleToLevelComplete)
{
    HeardSounds heard;
    std::vector<std::string> expected;
    auto game = start();
    game->update_limit = 12000;
    Player player(game->mMainWindow);
    gui::ScreenSystem& screens = *game->game_root();
    gui::GameScreen* screen = nullptr;
    const auto desktop = [&]() -> gui::GameDesktop& { return screen->desktop(); };
    const auto level = [&]() -> logic::Game& { return desktop().game(); };
    const auto panel = [&] { return scripted::over_panel(*screen); };

    // A click on a level object: first the view is scrolled to it, and once a frame has been drawn
    // there (the object's shape and the hit index follow the drawn view), its solid point is
    // clicked and the pointer goes back to rest.
    // The object the view was last scrolled to; another object is aimed at afresh.
    logic::MaterialObj* aimed = nullptr;
    int aimed_frame = 0;
    // True when the click was queued. What the click did is read from the game, not assumed.
    const auto click_object = [&](logic::MaterialObj* m) {
        if (m == nullptr) {
            player.wait(1);
            return false;
        }
        if (aimed != m) {
            scripted::centre_view_on(level(), *m);
            aimed = m;
            aimed_frame = game->frames + 2;
            player.wait(1);
            return false;
        }
        if (game->frames < aimed_frame) {
            player.wait(1);
            return false;
        }
        aimed = nullptr;
        const auto p = scripted::click_point(level(), m, panel());
        if (!p) {
            ADD_FAILURE() << m->name << " has no point to click";
            return false;
        }
        player.click({static_cast<int>(p->x), static_cast<int>(p->y)});
        player.move(rest);
        player.wait(2);
        return true;
    };

    // What the game made of the clicks, in the order it did it: the bad clicks it counted and the
    // objects it took (into the inventory or off the task list) are heard as such.
    int bad_clicks = 0;
    int tasks_taken = 0;
    bool listening = false;
    const auto listen = [&] {
        if (listening)
            return;
        listening = true;
        auto& actions = screens.session_controller()->session().game_actions();
        actions.connect(static_cast<int>(logic::GameActionKind::bad_click), [&](const logic::GameAction&) {
            ++bad_clicks;
            expected.push_back("bad_click");
        });
        actions.connect(static_cast<int>(logic::GameActionKind::object_taken), [&](const logic::GameAction& action) {
            const auto* taken = action.data_as<logic::GameActionTakeObj>();
            if (taken == nullptr || taken->obj == nullptr)
                return;
            tasks_taken += taken->item ? 0 : 1;
            expected.push_back(taken->item ? "take_obj_to_inventory" : "take_obj");
        });
    };
    int ghost_clicks = 0;
    // The ghost's life when the last click on it was queued; below 0 once that click was judged.
    float ghost_life_at_click = -1.0f;
    // A click on the ghost, once the game has handled it: a hit (the ghost's life went down, its
    // last one a kill) or a miss, as the ghost moves on between the click's queueing and its
    // handling.
    const auto judge_ghost_click = [&] {
        const auto* ghost = find_renderer<gui::GhostRenderer>(desktop());
        if (ghost_life_at_click < 0.0f || ghost == nullptr)
            return;
        if (ghost->life() < ghost_life_at_click) {
            ++ghost_clicks;
            expected.push_back(ghost->life() > 0.0f ? "ghost_damage" : "ghost_kill");
        } else {
            expected.push_back("ghost_miss");
        }
        ghost_life_at_click = -1.0f;
    };
    int dark_clear = 0;
    bool glided = false;
    float glide_end = -1.0f;
    logic::MaterialObj* hinted = nullptr;
    const std::vector<Stage> stages = {
        {"the level starts from the menu",
         [&] {
             if (screen == nullptr) {
                 logic::seed_games(1);
                 screen = push_level_from_menu(
                     screens, gui::LevelInfo(ravel::gloam::core::LevelID(1, 0, 0), "Data/Logic/Levels/cellar"));
                 if (screen != nullptr) {
                     listen();
                     expected.push_back("start_level");
                 }
             }
             player.wait(1);
         },
         [&] { return level_in_play(screens, screen); }},
        {"the dark scene lit by the torch round the pointer",
         [&] {
             player.move(rest);
             player.wait(3); // the objects are hit-tested once they have been drawn
         },
         [&] {
             EXPECT_TRUE(level().carried().contains("torch"));
             EXPECT_FALSE(desktop().lighting().darkening_image().empty());
             dark_clear = clear_pixels(desktop().lighting().lit_image());
             return true;
         },
         "dark_level", true},
        {"bare scenery is clicked until a foul",
         [&] {
             // Points in the middle band of the screen: a click in the side zones would scroll.
             const CoveredFn covered = [&](int x, int y) { return x < 200 || x >= 600 || panel()(x, y); };
             const auto bare = scripted::scenery_point(level(), "scene_cellar", covered);
             if (!bare) {
                 // The hit index follows the drawn view: on a slow machine the first frames of the
                 // level may not have been drawn yet. A level without bare scenery ends the stage
                 // as stuck.
                 player.wait(1);
                 return;
             }
             player.click({static_cast<int>(bare->x), static_cast<int>(bare->y)});
             player.move(rest);
             player.wait(1);
         },
         [&] {
             if (find_renderer<gui::GhostRenderer>(desktop()) == nullptr)
                 return false;
             expected.push_back("foul");
             EXPECT_FALSE(desktop().is_play_input_enabled());
             return true;
         }},
        {"the big ghost grows", [&] { player.wait(1); },
         [&] {
             const auto* ghost = find_renderer<gui::GhostRenderer>(desktop());
             return ghost != nullptr && ghost->is_active();
         },
         "ghost"},
        {"the ghost is clicked away",
         [&] {
             auto* ghost = find_renderer<gui::GhostRenderer>(desktop());
             const auto p = ghost != nullptr && ghost->is_active() ? ghost_point(*ghost, panel()) : std::nullopt;
             if (!p) {
                 player.wait(1);
                 return;
             }
             ghost_life_at_click = ghost->life();
             player.click(*p);
             player.wait(2);
         },
         [&] {
             judge_ghost_click();
             const auto* ghost = find_renderer<gui::GhostRenderer>(desktop());
             return ghost == nullptr || ghost->life() <= 0.0f;
         }},
        {"the ghost fades and play input returns", [&] { player.wait(1); },
         [&] { return find_renderer<gui::GhostRenderer>(desktop()) == nullptr && desktop().is_play_input_enabled(); }},
        {"the view turns away from the object the tip will show",
         [&] {
             // The tip's choice, read ahead on a copy of the game's random state.
             logic::Random& random = level().random();
             const std::uint32_t state = random.state();
             const auto hints = level().tasks_list()->hint_objects(level().objects());
             random.seed(state);
             ASSERT_EQ(hints.size(), 1u);
             hinted = hints.front();
             if (on_screen(*hinted))
                 level().scroll_planes(hinted->shape->rect().left < 400 ? 2000.0f : -2000.0f);
             player.wait(2);
         },
         [&] { return hinted != nullptr && !on_screen(*hinted); }},
        {"the tip is used",
         [&] {
             EXPECT_EQ(level().tip(), 1.0f);
             EXPECT_TRUE(desktop().interface().tip_button().is_visible());
             const ravel::math::Rect r = desktop().interface().tip_button_rect();
             player.click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
             player.move(rest);
             player.wait(1);
         },
         [&] {
             glided = glided || desktop().auto_scrolling();
             if (level().tip() != 0.0f || !glided)
                 return false;
             expected.push_back("tip");
             return true;
         },
         "", true},
        {"the glide ends with the hinted object in view, and its stars run round it there", [&] { player.wait(1); },
         [&] {
             // Stars are made while the object is drawn: those of the glide's start ran off screen, the
             // next come once the object is in view.
             if (desktop().auto_scrolling())
                 return false;
             if (glide_end < 0.0f)
                 glide_end = level().play_time();
             if (on_screen(*hinted) && find_renderer<gui::EffectTipRenderer>(desktop()) != nullptr)
                 return true;
             if (level().play_time() < glide_end + 1.5f)
                 return false;
             ADD_FAILURE() << "no stars round the hinted object once the glide had shown it";
             return true;
         },
         "tip"},
        {"the fairy comes while the tip meter is empty", [&] { player.wait(1); },
         [&] {
             if (find_renderer<gui::FairyRenderer>(desktop()) == nullptr)
                 return false;
             expected.push_back("fairy_appear");
             return true;
         }},
        {"the fairy is caught",
         [&] {
             auto* fairy = find_renderer<gui::FairyRenderer>(desktop());
             const ravel::math::Rect area = desktop().scroll_area();
             const Point2i p{static_cast<int>(fairy->movement().position().x),
                             static_cast<int>(fairy->movement().position().y)};
             if (p.x < area.left + 40 || p.x >= area.right - 40 || p.y < area.top + 40 || p.y >= area.bottom - 40 ||
                 panel()(p.x, p.y)) {
                 player.wait(1);
                 return;
             }
             player.click(p);
             player.move(rest);
             player.wait(1);
         },
         [&] {
             const auto* fairy = find_renderer<gui::FairyRenderer>(desktop());
             if (fairy == nullptr || !fairy->clicked())
                 return false;
             expected.push_back("fairy_kill");
             return true;
         },
         "fairy"},
        {"the caught fairy reaches the tip button and fills a quarter of the meter", [&] { player.wait(1); },
         [&] { return find_renderer<gui::FairyRenderer>(desktop()) == nullptr && level().tip() == 0.25f; }},
        {"the brass key is taken", [&] { click_object(find_object(level(), "brass_key")); },
         [&] { return level().carried().contains("brass_key"); }},
        {"the key opens the chest", [&] { click_object(find_object(level(), "cellar_chest")); },
         [&] {
             if (find_renderer<gui::OpenObjRenderer>(desktop()) == nullptr)
                 return false;
             expected.push_back("dyn_obj_unlock");
             return true;
         },
         "chest_opening"},
        {"the chest is open once its effect has ended", [&] { player.wait(1); },
         [&] {
             const auto* chest = dynamic_cast<logic::DynamicObj*>(find_object(level(), "cellar_chest"));
             if (chest == nullptr || chest->state != 1)
                 return false;
             expected.push_back("chest_0");
             EXPECT_EQ(find_renderer<gui::OpenObjRenderer>(desktop()), nullptr);
             return true;
         }},
        {"the taper is taken", [&] { click_object(find_object(level(), "wax_candle")); },
         [&] { return level().carried().contains("wax_candle"); }},
        {"the taper goes on the candlestick",
         [&] { click_object(find_object(level(), "candlestick")); },
         [&] {
             const auto* stick = dynamic_cast<logic::CompoundObj*>(find_object(level(), "candlestick"));
             if (stick == nullptr || !stick->parts.empty())
                 return false;
             expected.push_back("compound_obj_changed");
             return true;
         }},
        {"the match is taken", [&] { click_object(find_object(level(), "match")); },
         [&] { return level().carried().contains("match"); }},
        {"the match lights the candle",
         [&] { click_object(find_object(level(), "candlestick")); },
         [&] {
             const auto* stick = find_object(level(), "candlestick");
             if (stick == nullptr || !stick->lit)
                 return false;
             expected.push_back("light_source_changed");
             // The candle's light is cut out of the darkening.
             if (desktop().lighting().mode() == 1) {
                 EXPECT_GT(clear_pixels(desktop().lighting().lit_image()), dark_clear + 1000);
             }
             return true;
         },
         "candle_lit"},
        {"the remaining tasks are found",
         [&] {
             // The player clicks what the task panel lists; the panel refills the shown set itself
             // once its found entries have gone.
             const bool listed = scripted::panel_lists_shown_tasks(*screen);
             click_object(listed ? scripted::next_task_object(level()) : nullptr);
         },
         [&] {
             auto* dialog = dynamic_cast<gui::LevelCompleteScreen*>(screens.top_screen());
             if (dialog == nullptr || dialog->push_effect() != nullptr || !screens.requests_empty())
                 return false;
             // The candle burns: the card tells of the cellar lit.
             EXPECT_EQ(dialog->text(), ravel::wren::skin()->text("menu/LevelCompleteScreen/cellar/@text"));
             expected.push_back("game_level_complete");
             return true;
         },
         "level_complete"},
    };

    std::size_t stage = 0;
    int stage_updates = 0;
    bool acted = false;
    bool shooting = false;
    game->after_update = [&](WatchedGame& g) {
        if (shot_pending || player.step())
            return;
        if (stage >= stages.size()) {
            g.quit();
            return;
        }
        const Stage& s = stages[stage];
        const auto next_stage = [&] {
            ++stage;
            stage_updates = 0;
            acted = false;
            shooting = false;
        };
        if (shooting) { // the stage's screenshot has been saved
            next_stage();
            return;
        }
        if (++stage_updates > 1500) {
            ADD_FAILURE() << "stuck at: " << s.name;
            g.quit();
            return;
        }
        if (!acted) {
            acted = true;
            s.act();
            return;
        }
        if (s.done()) {
            if (s.shot.empty()) {
                next_stage();
            } else {
                screenshot(g, s.shot);
                shooting = true;
            }
            return;
        }
        if (!s.once)
            s.act();
    };
    game->RunMainLoop();

    EXPECT_TRUE(game->mShutdown);
    ASSERT_EQ(stage, stages.size()) << "stuck at: " << stages[std::min(stage, stages.size() - 1)].name;
    EXPECT_GE(bad_clicks, 2);
    EXPECT_EQ(ghost_clicks, 10); // ten hits at the default damage drive the ghost away
    EXPECT_GT(tasks_taken, 0);
    const auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += name + " ";
        return text;
    };
    EXPECT_EQ(heard.names, expected) << "heard:    " << joined(heard.names) << "\nexpected: " << joined(expected);
}

} // namespace
