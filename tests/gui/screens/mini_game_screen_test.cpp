// The mini-game screen: its errors, its counted pauses under dialogs and lost focus, and the one
// completion (or the cancel) through which it ends.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
#include "gears/gears.h"
#include "gui/screens/mini_game_dialogs.h"
#include "gui/screens/mini_game_screen.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "logic/config.h"
#include "logic/game_action.h"
#include "pipe/pipe_connection.h"
#include "platform/events.h"
#include "gui/support/screens_fixture.h"
#include "support/fuzz_seeds.h"
#include "support/png_fixture.h"
#include "wren/config_file.h"
#include "wren/events.h"
#include "wren/mini_game.h"
#include "wren/skin_settings.h"

namespace {

using ravel::gloam::gui::MiniGameDialogs;
using ravel::gloam::gui::MiniGameScreen;
using ravel::gloam::gui::ScreenSystem;

// Keeps what the screen opened; the test closes it.
struct DialogRecorder : MiniGameDialogs {
    std::vector<std::function<void()>> pauses, completes, shuffles;
    std::vector<std::string> complete_texts;
    void open_pause(ScreenSystem&, std::function<void()> on_close) override { pauses.push_back(std::move(on_close)); }
    void open_level_complete(ScreenSystem&, const std::string& texts, std::function<void()> on_continue) override
    {
        complete_texts.push_back(texts);
        completes.push_back(std::move(on_continue));
    }
    void open_shuffle_prompt(ScreenSystem&, std::function<void()> on_close) override
    {
        shuffles.push_back(std::move(on_close));
    }
};

// Two pipe boards without pictures: "won" has no connect pairs, "stuck" two ends facing away.
const char* kGames = R"(<mini_games>
  <pipe><elements size="10;10"><element0 id="end" connection0="R"/></elements></pipe>
  <won screen_skin_name="mg"><board rows_cols="0;0"/></won>
  <stuck screen_skin_name="mg"><board rows_cols="1;2"><need_connect0 cell0="0;0" cell1="0;1"/>
    <cell_0_0 element_id="end" situation="2"/><cell_0_1 element_id="end" situation="0"/></board></stuck>
</mini_games>)";

class MiniGameScreenTest : public guitest::GameScreens {
protected:
    DialogRecorder dialogs;
    std::map<std::string, std::string> settings;
    ravel::gloam::logic::config::Source previous;
    std::vector<int> actions;
    std::vector<ravel::gloam::core::GameActionsDispatcher::Handle> listeners;

    void SetUp() override
    {
        GameScreens::SetUp();
        make_skin("");
        testsupport::write_file(env.dir.file("mini_games.xml"), kGames);
        testsupport::keep_fuzz_seed("mini_game_settings", "screen_boards.xml", kGames);
        previous =
            ravel::gloam::logic::config::set_source([this](const std::string& key) -> std::optional<std::string> {
                if (auto it = settings.find(key); it != settings.end())
                    return it->second;
                return previous ? previous(key) : std::nullopt;
            });
        ravel::gloam::gui::set_mini_game_dialogs(&dialogs);
        start_screens();
        // A player who learned the pipe's lesson, so that no lesson screen comes between.
        profiles.load(env.dir.file("profiles.dat"));
        profiles.add(boost::make_shared<ravel::gloam::core::Profile>("player"));
        screens->session_controller()->session().login(profiles.at(0));
        player().set_flag(9);
        auto& dispatcher = screens->session_controller()->session().game_actions();
        for (int kind = 15; kind <= 19; ++kind)
            listeners.push_back(dispatcher.connect(
                kind, [this](const ravel::gloam::logic::GameAction& a) { actions.push_back(a.kind); }));
    }
    void TearDown() override
    {
        screen.reset();
        ravel::gloam::gui::set_mini_game_dialogs(nullptr);
        ravel::gloam::logic::config::set_source(previous);
        GameScreens::TearDown();
    }

    std::shared_ptr<MiniGameScreen> screen;
    int completed = 0, cancelled = 0, closed = 0;

    ravel::gloam::core::CampaignPlayer& player()
    {
        return *screens->session_controller()->session().profile()->get_property<ravel::gloam::core::CampaignPlayer>();
    }

    void open(const std::string& id, const std::string& type = "pipe")
    {
        screen = ravel::gloam::gui::create_minigame_screen(screens.get(), type, id);
        screen->set_on_complete([this] { ++completed; });
        screen->set_on_cancel([this] { ++cancelled; });
        screen->set_on_close([this] { ++closed; });
        screens->push_screen(screen.get());
        screens->update();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            screens->update();
    }
    void key(int code)
    {
        ravel::wren::KeyPressEvent event(&screens->input(), code, 0);
        screens->dispatch_event(event);
    }
};

TEST_F(MiniGameScreenTest, AMissingFileAndAnUnknownTypeRaiseTheirMessages)
{
    try {
        ravel::gloam::gui::create_minigame_screen(screens.get(), "x", "won");
        ADD_FAILURE();
    } catch (const ravel::Exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect mini-game type: x");
    }
    std::filesystem::remove(env.dir.file("mini_games.xml"));
    try {
        ravel::gloam::gui::create_minigame_screen(screens.get(), "pipe", "won");
        ADD_FAILURE();
    } catch (const ravel::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not load: " + env.dir.str() + "/mini_games.xml");
    }
}

TEST_F(MiniGameScreenTest, AWonGameCompletesOnceAndContinuingPopsBothScreens)
{
    open("won");
    steps(3);
    ASSERT_EQ(dialogs.completes.size(), 1u);
    EXPECT_EQ(dialogs.complete_texts[0], "menu/LockOpen");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), 15), 1);
    settings["debug/@cheating"] = "true";
    key('C');
    EXPECT_EQ(dialogs.completes.size(), 1u);

    dialogs.completes[0]();
    EXPECT_EQ(completed, 1);
    screens->update();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(MiniGameScreenTest, WithoutAutomaticCompletionAFinishedGameEndsOnlyThroughCancel)
{
    settings["game/@auto_mission_complete"] = "false";
    open("won");
    steps(5);
    EXPECT_TRUE(screen->mini_game().is_finished());
    EXPECT_TRUE(dialogs.completes.empty());
    screen->cancel();
    screens->update();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(MiniGameScreenTest, CheatKeysWorkOnlyWithCheating)
{
    open("stuck");
    key('C');
    steps(1);
    EXPECT_TRUE(dialogs.completes.empty());
    settings["debug/@cheating"] = "true";
    key('C');
    EXPECT_EQ(dialogs.completes.size(), 1u);
}

TEST_F(MiniGameScreenTest, LosingTheFocusPausesOnceWithOnePauseDialog)
{
    open("stuck");
    ravel::wren::MiniGameBase& game = screen->mini_game();
    screens->set_app_active(false);
    steps(4);
    ASSERT_EQ(dialogs.pauses.size(), 1u);
    EXPECT_EQ(game.pause_count(), 1);
    const float before = game.play_time();
    screens->set_app_active(true);
    steps(2);
    // The dialog's pause stays until the dialog closes, though the screen is on top.
    EXPECT_EQ(game.pause_count(), 1);
    EXPECT_EQ(game.play_time(), before);
    dialogs.pauses[0]();
    steps(1);
    EXPECT_FALSE(game.is_paused());
    EXPECT_GT(game.play_time(), before);
}

TEST_F(MiniGameScreenTest, SpacePausesAndAScreenAboveHoldsOnePauseOfItsOwn)
{
    open("stuck");
    ravel::wren::MiniGameBase& game = screen->mini_game();
    key(32);
    key(32); // already paused: no second dialog
    ASSERT_EQ(dialogs.pauses.size(), 1u);
    auto over = std::make_shared<ravel::gloam::gui::BasicModalScreen>(screens.get(), "");
    screens->push_modal_screen(over.get());
    steps(3);
    EXPECT_EQ(game.pause_count(), 2);
    dialogs.pauses[0]();
    steps(1);
    EXPECT_TRUE(game.is_paused()); // still under the other screen
    screens->pop_screen();
    steps(2);
    EXPECT_EQ(game.pause_count(), 0);
}

// The campaign pushes its mini-games as modal screens, which centre their root: a skin root
// without a size must still cover the screen, or the game sees every pointer beside its place.
TEST_F(MiniGameScreenTest, PushedAsAModalScreenTheGameCoversTheScreenAndSeesThePointerInPlace)
{
    auto below = std::make_shared<ravel::gloam::gui::BasicScreen>(screens.get(), "");
    screens->push_screen(below.get());
    screens->update();
    screen = ravel::gloam::gui::create_minigame_screen(screens.get(), "pipe", "stuck");
    screens->push_modal_screen(screen.get());
    steps(2);
    ASSERT_EQ(screens->top_screen(), screen.get());
    const ravel::wren::ScreenSize size = ravel::wren::screen_size();
    EXPECT_EQ(screen->control().absolute_position(), ravel::math::Point2i(0, 0));
    EXPECT_EQ(screen->dimensions(), ravel::math::Dimensions2i(size.width, size.height));

    auto& pipe = dynamic_cast<ravel::pipe::PipeConnection&>(screen->mini_game());
    namespace ev = platform::events;
    screens->post_message(ev::WM_MOUSEMOVE, 0, static_cast<std::int32_t>(ev::make_point_lparam(15, 5)));
    steps(1);
    EXPECT_EQ(pipe.element_under_mouse(), pipe.element(1, 0)); // the second cell of 10 x 10
    screen.reset();
}

TEST_F(MiniGameScreenTest, APlayerNewToThePipeIsTaughtItOverThePausedGameUntilTheGameIsWon)
{
    ravel::gloam::core::CampaignPlayer fresh;
    player() = fresh;
    open("stuck");
    steps(1);
    auto* lesson = dynamic_cast<ravel::gloam::gui::EmptyScreen*>(screens->top_screen());
    ASSERT_NE(lesson, nullptr);
    ASSERT_EQ(lesson->tooltips().size(), 1u);
    EXPECT_TRUE(screen->mini_game().is_paused());
    lesson->tooltips().front()->close();
    steps(2);
    EXPECT_EQ(screens->top_screen(), screen.get());
    EXPECT_FALSE(screen->mini_game().is_paused());
    EXPECT_FALSE(player().is_flag_set(9));
    // Not learned by its events; learned when the game is completed.
    screens->session_controller()->session().game_actions().dispatch(ravel::gloam::logic::GameAction(18, {}));
    EXPECT_FALSE(player().is_flag_set(9));
    screen->complete();
    EXPECT_TRUE(player().is_flag_set(9));
}

// A chain of three pegs in a row: the driving gear on the first, the driven one on the second, the
// free gears go on the middle peg, and the drop of one wins the game while it is still held.
std::string gears_board(const std::string& pictures)
{
    return "<mini_games><g screen_skin_name=\"mg\" gears_images_dir=\"" + pictures +
           "\"><gear_attach distance=\"10\" initial_speed=\"2\" speed_max=\"10\" acceleration=\"20\" "
           "back_acceleration=\"20\"/><gears alpha_min=\"100\"><tooth h=\"4\" l0=\"5\" l1=\"3\" d=\"5\"/>"
           "<gear0 image=\"big\" n=\"20\" num=\"2\"/></gears><game_field min=\"600;50\" max=\"700;550\"/>"
           "<points point0=\"100;300\" point1=\"240;300\" point2=\"170;300\"/>"
           "<ends><start point=\"0\" gear=\"0\" speed=\"1\"/><finish point=\"1\" gear=\"0\"/></ends></g>"
           "</mini_games>";
}

// The gears are won by the drop of their last gear, in the step whose pointer was still the fist
// that carried it: the won game gives the ordinary pointer back before its card and whatever comes
// after it (the level, the comics, the menus), which set no pointer of their own.
TEST_F(MiniGameScreenTest, AGameWonWhileAPieceIsHeldGivesTheOrdinaryPointerBack)
{
    // The pointer as the framework shows it while the game's own cursors are off (the setting
    // outlives a test: others switch them on).
    struct InstalledPointer : ravel::gloam::core::StoredFrameworkCursor {
        bool custom = ravel::wren::user_config().get<bool>("screen/@custom_cursors", false);
        InstalledPointer()
        {
            ravel::wren::user_config().set<bool>("screen/@custom_cursors", false);
            ravel::gloam::core::set_framework_cursor(this);
        }
        ~InstalledPointer() override
        {
            ravel::gloam::core::set_framework_cursor(nullptr);
            ravel::wren::user_config().set<bool>("screen/@custom_cursors", custom);
        }
    } pointer;
    resources.mApp = &app; // the pegs' pictures load from files
    ravel::wren::set_screen_size(800, 600);
    for (const char* name : {"axis", "axis_busy"})
        ASSERT_TRUE(testsupport::write_png(env.dir.file(std::string("pegs/") + name + ".png"), 6, 6, 0xFF00FF00u));
    testsupport::write_file(env.dir.file("mini_games.xml"), gears_board(env.dir.file("pegs")));
    player().set_flag(6); // the gears' lesson is learned
    open("g", "gears");
    auto& gears = dynamic_cast<ravel::gears::Gears&>(screen->mini_game());
    ravel::gears::GearPtr free_gear;
    for (const auto& gear : gears.gears())
        if (gear->state == ravel::gears::Gear::free_gear)
            free_gear = gear;
    ASSERT_TRUE(free_gear);

    namespace ev = platform::events;
    auto mouse = [this](std::uint32_t message, int x, int y) {
        screens->post_message(message, 0, static_cast<std::int32_t>(ev::make_point_lparam(x, y)));
        steps(1);
    };
    const int x = static_cast<int>(free_gear->position.x), y = static_cast<int>(free_gear->position.y);
    mouse(ev::WM_MOUSEMOVE, x, y);
    EXPECT_EQ(pointer.kind, 1); // the hand over a gear that can be caught
    mouse(ev::WM_LBUTTONDOWN, x, y);
    mouse(ev::WM_MOUSEMOVE, 170, 300);
    ASSERT_TRUE(free_gear->caught);
    EXPECT_EQ(pointer.kind, 2); // the fist
    mouse(ev::WM_LBUTTONUP, 170, 300);
    steps(2);
    ASSERT_TRUE(gears.is_finished());
    EXPECT_EQ(dialogs.completes.size(), 1u);
    EXPECT_EQ(pointer.kind, 0);
}

} // namespace
