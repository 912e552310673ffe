// The fairy: where it comes from and wanders, the click that catches it, its flight to the tip
// button with the fading, the reward, and its leaving; the tutor's lesson about it.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "gui/support/desktop_fixture.h"
#include "gui/renderers/fairy_renderer.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/app/game_random.h"
#include "gui/view/interface.h"
#include "gui/tutor/tutor_lessons.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/renderers/pixel_fixture.h"
#include "logic/game.h"
#include "support/files.h"
#include "gui/support/view_fixture.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/skinned_fixture.h"

namespace {

using namespace desktop_test;
using gui::FairyRenderer;
using P = ravel::math::Point2i;
using Strings = std::vector<std::string>;

// Fixture for the fairy tests: SetUp writes the common skin with the fairy's settings, places the
// tip button, builds a prepared desktop on the "by_title" level and seeds the game generator, so
// every test starts with the same fairy paths.
class FairyTest : public wrentest::SkinnedWidgets, public DesktopFixture {
protected:
    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        // The fairy picture below is 48 x 96, and animation_num_rows="2" splits it into two cels
        // of 48 x 48, the size the first test expects.
        testsupport::write_file(dir.file("common.xml"),
                                "<?xml version=\"1.0\"?>\n<menu><game><fairy speed_average=\"110\" num_points=\"6\" "
                                "animation_time=\"0.4\" animation_num_rows=\"2\" speed_after_click=\"650\"/>"
                                "</game></menu>\n");
        // The common skin file is set before create_common_skin runs on this fixture's resources;
        // TearDown undoes both steps in the same order.
        ravel::wren::set_common_skin_file(dir.file("common.xml"));
        ravel::wren::create_common_skin(&resources);
        // A plain white picture makes the fairy's centre pixel exactly white on a black screen,
        // and its 48-pixel width lets a probe 30 pixels from the centre fall outside it.
        pictures_by_path.by_path["data/gui/images/fairy_hint"] = pixels::filled(48, 96, 0xffffffffu);
        // The 16 x 16 light picture is the region the tutor leaves undimmed: its top-left corner
        // sits 8 pixels up and left of the fairy.
        pictures_by_path.by_path["data/gui/images/fairy_hint_light"] = pixels::filled(16, 16, 0xff204060u);
        // The interface's tip button at (700, 10), 80 x 40: its centre is (740, 30).
        make_skin(R"(<game><interface><tip position="700;10" dimensions="80;40"/></interface></game>)");
        make_desktop(gui::LevelInfo(level_path("by_title"))).prepare_game();
        // The fairy's paths draw from the game layer's generator: the same paths whatever ran before.
        ravel::gloam::seed_game_random(1);
    }
    void TearDown() override
    {
        // The desktop is dropped first, while the skin and widgets it was built with still exist.
        desktop.reset();
        ravel::wren::set_common_skin_file("");
        // Not on this fixture's resources, which die with it: the common skin outlives the test.
        ravel::wren::create_common_skin(nullptr);
        SkinnedWidgets::TearDown();
    }

    // A click of the view (kind 21) with the mouse at the point; true when the game may still have it.
    bool click_at(P point)
    {
        mouse_at(point.x, point.y);
        auto data = boost::make_shared<logic::GameActionData_OnClick>();
        session().game_actions().dispatch(logic::GameAction(logic::GameActionKind::view_click, data));
        // Listeners that take the click clear proceed, so a caught fairy returns false here.
        return data->proceed;
    }
    // Lets the fairy fly in until it is well inside the screen and over 100 pixels from the tip
    // button (so a caught fairy starts at full alpha).
    static void settle(FairyRenderer& fairy)
    {
        // At most 1000 steps of 10 ms. Inside this window, x < 600 keeps the fairy at least 140
        // pixels left of the button's centre at x 740, beyond the 100 at which the caught alpha
        // starts to drop.
        for (int i = 0; i < 1000; ++i) {
            const auto p = fairy.movement().position();
            if (p.x > 100 && p.x < 600 && p.y > 100 && p.y < 500)
                return;
            fairy.update(0.01f);
        }
        // FAIL returns from settle only; the calling test goes on but is already marked failed.
        FAIL() << "the fairy never came in";
    }
    static P at(const FairyRenderer& fairy)
    {
        // The casts truncate toward zero, so clicks and pixel probes use the integer part of the
        // fairy's position.
        return P(static_cast<int>(fairy.movement().position().x), static_cast<int>(fairy.movement().position().y));
    }

    // Pictures the renderers load, keyed by path; a test can erase an entry to leave the fairy
    // without a picture.
    view_test::PathPictures pictures_by_path;
    // Records the sounds played; take() returns and clears them, so each check sees only the
    // latest action.
    view_test::HeardSounds sounds;
};

TEST_F(FairyTest, ItEntersFromOutsideTheScreenAndWandersInsideTheScrollArea)
{
    FairyRenderer fairy(*desktop);
    EXPECT_EQ(fairy.plane(), -20000);
    EXPECT_TRUE(fairy.visible_when_paused());
    EXPECT_EQ(fairy.size(), ravel::math::Vector2f(48, 48)) << "two cel rows from the common skin";
    const auto start = fairy.movement().position();
    EXPECT_TRUE(start.y < 0.0f || start.x > 800.0f || start.y > 600.0f) << "top, right or bottom edge";
    EXPECT_GE(start.x, -24.0f) << "never the left edge";
    // The wander area is the 800 x 600 screen inset by half the fairy's 48-pixel size: 24 to 800 -
    // 24 = 776, and 24 to 600 - 24 = 576.
    EXPECT_EQ(fairy.movement().area().corner(0), ravel::math::Vector2f(24, 24));
    EXPECT_EQ(fairy.movement().area().corner(2), ravel::math::Vector2f(776, 576));
    // These bounds are the disappear_interval_min and disappear_interval_max values that the
    // leaving test restores afterwards.
    EXPECT_GE(fairy.disappear_time(), 20.0f);
    EXPECT_LE(fairy.disappear_time(), 30.0f);
    // 200 steps of 0.02 s give 4 s, well before the earliest disappear time of 20 s.
    for (int i = 0; i < 200; ++i)
        fairy.update(0.02f);
    EXPECT_FALSE(fairy.finished()) << "wanders until it leaves";
}

TEST_F(FairyTest, AClickBelow70PixelsCatchesItAndOneAt70Misses)
{
    struct Case {
        P offset;
        bool caught;
    };
    // The catch radius is strict: (41, 56) gives 1681 + 3136 = 4817 < 4900 and is caught, while
    // (42, 56) gives exactly 4900 = 70² and misses, as does (0, -70).
    for (const Case& c : {Case{P(69, 0), true}, Case{P(70, 0), false}, Case{P(41, 56), true}, Case{P(0, -70), false},
                          Case{P(42, 56), false}}) {
        // Each case makes a new fairy, because a caught one ignores further clicks.
        FairyRenderer fairy(*desktop);
        settle(fairy);
        const P centre = at(fairy);
        const bool proceed = click_at(P(centre.x + c.offset.x, centre.y + c.offset.y));
        EXPECT_EQ(fairy.clicked(), c.caught) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(proceed, !c.caught) << "a catch keeps the click from the game";
        EXPECT_EQ(sounds.take(), Strings{c.caught ? "fairy_kill" : "fairy_miss"});
    }
    click_at(P(0, 0));
    EXPECT_TRUE(sounds.take().empty()) << "a dropped fairy no longer listens";
}

TEST_F(FairyTest, ACaughtFairyFadesToTheTipButtonAndFillsAQuarterOfTheMeter)
{
    const ravel::math::Rect button = desktop->interface().tip_button_rect();
    EXPECT_EQ(button.left, 700);
    EXPECT_EQ(button.top, 10);
    EXPECT_EQ(button.right, 780);
    EXPECT_EQ(button.bottom, 50);
    // Starting at 0.5 leaves room for the whole quarter, so the reward can be read exactly.
    desktop->game().set_tip(0.5f);
    auto fairy = std::make_unique<FairyRenderer>(*desktop);
    settle(*fairy);
    click_at(at(*fairy));
    ASSERT_TRUE(fairy->clicked());
    EXPECT_TRUE(fairy->movement().has_target());
    int frames = 0;
    // The cap of 1000 frames (10 s) keeps a fairy that never arrives from hanging the test.
    while (!fairy->finished() && frames < 1000) {
        fairy->update(0.01f);
        ++frames;
    }
    EXPECT_TRUE(fairy->finished()) << "at the button";
    // The button rectangle checked above has its centre at (740, 30); the fairy must finish within
    // 2 pixels of it.
    EXPECT_LT((fairy->movement().position() - ravel::math::Vector2f(740.0f, 30.0f)).length(), 2.0f);
    EXPECT_EQ(desktop->game().tip(), 0.5f) << "the reward comes when the fairy is dropped";
    fairy.reset();
    EXPECT_EQ(desktop->game().tip(), 0.75f);

    struct Case {
        float distance;
        int alpha;
    };
    // Under 100 pixels the alpha scales linearly: 50 / 100 × 254 = 127, and 0 gives 0. At 100
    // pixels or more it stays at 254.
    for (const Case& c : {Case{500.0f, 254}, Case{100.0f, 254}, Case{50.0f, 127}, Case{0.0f, 0}})
        EXPECT_EQ(FairyRenderer::caught_alpha(c.distance), c.alpha) << c.distance;

    // 0.9 + 0.25 = 1.15, which the meter holds at 1.0.
    desktop->game().set_tip(0.9f);
    auto again = std::make_unique<FairyRenderer>(*desktop);
    settle(*again);
    click_at(at(*again));
    again.reset();
    EXPECT_EQ(desktop->game().tip(), 1.0f) << "never above full";
}

TEST_F(FairyTest, AFairyThatLeavesUncaughtGivesNothingAndOneWithoutPictureEndsAtOnce)
{
    // Both intervals at zero make the fairy start leaving at once, so it flies off uncaught within
    // the 2000-frame cap.
    ravel::wren::app_config().set<float>("fairy/@disappear_interval_min", 0.0f);
    ravel::wren::app_config().set<float>("fairy/@disappear_interval_max", 0.0f);
    ravel::wren::app_config().changed();
    desktop->game().set_tip(0.5f);
    {
        FairyRenderer fairy(*desktop);
        int frames = 0;
        while (!fairy.finished() && frames < 2000) {
            fairy.update(0.01f);
            ++frames;
        }
        ASSERT_TRUE(fairy.finished());
        const auto end = fairy.movement().position();
        EXPECT_TRUE(end.y < 0.0f || end.x > 800.0f || end.y > 600.0f) << "off screen";
    }
    EXPECT_EQ(desktop->game().tip(), 0.5f);
    // app_config outlives the fixture, so the 20 to 30 s interval that the first test checks is
    // put back.
    ravel::wren::app_config().set<float>("fairy/@disappear_interval_min", 20.0f);
    ravel::wren::app_config().set<float>("fairy/@disappear_interval_max", 30.0f);
    ravel::wren::app_config().changed();

    // Without its picture, the fairy is finished as soon as it is made.
    pictures_by_path.by_path.erase("data/gui/images/fairy_hint");
    FairyRenderer bare(*desktop);
    EXPECT_TRUE(bare.finished());
}

TEST_F(FairyTest, WhileThereTheFairyIsDrawnWithItsLightAddedAndCaughtWithItsAlpha)
{
    FairyRenderer fairy(*desktop);
    settle(fairy);
    auto screen = pixels::filled(800, 600, 0xff000000u);
    Wren::Graphics g(screen.get());
    fairy.draw(g);
    click_at(at(fairy));
    // A zero step applies the caught state without moving the fairy, so c still names its centre.
    fairy.update(0.0f);
    auto caught = pixels::filled(800, 600, 0xff000000u);
    Wren::Graphics cg(caught.get());
    fairy.draw(cg);
    const P c = at(fairy);
    EXPECT_EQ(pixels::at(*screen, c.x, c.y), 0xffffffffu);
    // Alpha 254 far from the button (the float blit's sampling rounds a few units its own way).
    EXPECT_TRUE(pixels::near(pixels::at(*caught, c.x, c.y), 0xfffefefeu, 10))
        << std::hex << pixels::at(*caught, c.x, c.y);
    // 30 pixels left of the centre lies outside both the 48-wide fairy (±24) and the 16-wide light
    // (±8), so the black background shows.
    EXPECT_EQ(pixels::at(*caught, c.x - 30, c.y), 0xff000000u);
}

TEST_F(FairyTest, ItsLessonWaitsUntilTheFairysWholeBoxIsOnTheScreen)
{
    ravel::gloam::TutorLesson* lesson = nullptr;
    for (const auto& l : desktop->impl().tutor.lessons())
        if (l->id() == 20)
            lesson = l.get();
    ASSERT_NE(lesson, nullptr);
    const auto fairy = std::make_shared<FairyRenderer>(*desktop);
    auto data = boost::make_shared<gui::GameActionData_Fairy>();
    data->fairy = fairy;
    // The fairy reaches the lesson through this action's data, as a shared pointer the test also
    // holds.
    session().game_actions().dispatch(logic::GameAction(logic::GameActionKind::fairy_clicked, data));

    // It flies in from outside: each step the lesson answers exactly when the box (its size around
    // its truncated centre) lies inside 800 x 600, the right and bottom edges below them.
    const auto size = fairy->size();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    ASSERT_GT(w, 0);
    gui::TutorTooltipList shown;
    int frames = 0;
    for (; frames < 2000 && shown.empty(); ++frames) {
        fairy->update(0.01f);
        const P c = at(*fairy);
        // Integer halves, as the lesson uses: with w = 48, centre x 775 gives 751 + 48 = 799 < 800
        // (inside), while 776 gives 800 (outside).
        const int left = c.x - w / 2;
        const int top = c.y - h / 2;
        const bool inside = left >= 0 && left + w < 800 && top >= 0 && top + h < 600;
        shown = lesson->tooltips();
        ASSERT_EQ(!shown.empty(), inside) << "fairy at " << c.x << ", " << c.y;
    }
    ASSERT_EQ(shown.size(), 1u);
    // More than one frame shows that the first update still left the box partly off screen.
    EXPECT_GT(frames, 1) << "the fairy came in from outside the screen";
    EXPECT_TRUE(player().is_flag_set(20));
    // The pointer at the fairy; its light picture (16 x 16) left undimmed around it.
    const P c = at(*fairy);
    const auto& tooltip = *shown.front();
    EXPECT_EQ(tooltip.position(), gui::make_tutor_tooltip_with_pointer(tooltip.text(), c, {})->position());
    EXPECT_EQ(tooltip.region().image, fairy->light_image());
    // The light region is centred on the truncated centre: 16 / 2 = 8 up and left.
    EXPECT_EQ(tooltip.region().position, P(c.x - 8, c.y - 8));
}

} // namespace
