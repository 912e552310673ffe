// The game desktop: camera scrolling and the tip glide, the shapes the logic asks for, and the
// saved game in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/io_file_stream.h"
#include "gui/support/desktop_fixture.h"
#include "framework/graphics/graphics.h"
#include "gui/renderers/pixel_fixture.h"
#include "gui/view/level_info.h"
#include "logic/mission.h"
#include "support/exception_text.h"
#include "support/files.h"
#include "wren/tooltip.h"

namespace {

using namespace desktop_test;
using ravel::gloam::core::LevelID;

class GameDesktopTest : public ::testing::Test, public DesktopFixture {
protected:
    // A level of the test catalogue without level id: prepared at once, no loading screen.
    gui::GameDesktop& free_level()
    {
        gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("by_title")));
        d.prepare_game();
        return d;
    }
    float main_plane_x() { return desktop->game().planes().at(0)->offset.x; }
};

// A shape with a fixed rectangle (the tip glide reads only the rectangle).
class FixedShape : public logic::Shape {
public:
    explicit FixedShape(logic::RectF r) : r_(r) {}
    logic::RectF rect() const override { return r_; }
    logic::RectF trimmed_rect() const override { return r_; }
    bool contains(const logic::Vector2f&) const override { return false; }
    logic::Vector2f map_picture_point(const logic::Vector2f& p) const override { return p; }
    void reset() override {}

private:
    logic::RectF r_;
};

boost::shared_ptr<logic::StaticObj> object_at(float x0, float x1)
{
    auto obj = boost::make_shared<logic::StaticObj>();
    obj->shape = boost::make_shared<FixedShape>(logic::RectF{x0, 100.0f, x1, 150.0f});
    return obj;
}

TEST_F(GameDesktopTest, TheScrollZonesHaveAnInsideLeftEdgeAndAnOutsideRightEdge)
{
    gui::GameDesktop& d = free_level();
    ASSERT_TRUE(d.is_enabled());
    ASSERT_EQ(d.game().planes().at(0)->dimensions.x, 1600.0f);
    // One frame is 10 ms at 100 pixels a second: one pixel.
    const struct {
        int x;
        float moved;
    } cases[] = {
        {799, -1.0f},                                        // right zone: the view moves right, the plane left
        {600, -1.0f}, {599, 0.0f}, {400, 0.0f}, {800, 0.0f}, // the right edge is outside the area
        {200, 0.0f},  {199, 1.0f}, {0, 1.0f},
    };
    // Start in the middle, so that neither end clamps.
    for (int i = 0; i < 20; ++i)
        d.game().scroll_planes(1.0f);
    for (const auto& c : cases) {
        mouse_at(c.x, 300);
        const float before = main_plane_x();
        d.calculate();
        EXPECT_EQ(main_plane_x() - before, c.moved) << "x = " << c.x;
    }
}

TEST_F(GameDesktopTest, ArrowKeysScrollAndBothTogetherCancelWithinTheFrame)
{
    gui::GameDesktop& d = free_level();
    mouse_at(400, 300);
    for (int i = 0; i < 20; ++i)
        d.game().scroll_planes(1.0f);
    ravel::wren::Input input;
    ravel::wren::KeyPressEvent right(&input, 39, 0);
    d.process_event(right);
    float before = main_plane_x();
    d.calculate();
    EXPECT_EQ(main_plane_x() - before, -1.0f);
    ravel::wren::KeyPressEvent left(&input, 37, 0);
    d.process_event(left);
    before = main_plane_x();
    d.calculate();
    EXPECT_EQ(main_plane_x(), before);
    // A paused game clears the keys: after resuming nothing scrolls.
    d.pause();
    d.calculate();
    d.resume();
    ravel::wren::KeyReleaseEvent release_none(&input, 0);
    d.process_event(release_none);
    EXPECT_FALSE(d.scroll_left_key());
    EXPECT_FALSE(d.scroll_right_key());
}

TEST_F(GameDesktopTest, AKeyMeantForAnotherControlChangesNothing)
{
    gui::GameDesktop& d = free_level();
    int menus = 0;
    ravel::wren::Input input;
    ravel::wren::KeyPressEvent escape(&input, 27, 0);
    // No menu callback: unhandled.
    EXPECT_FALSE(d.process_event(escape).value());
    d.set_on_menu([&] { ++menus; });
    ravel::wren::Control other;
    escape.set_receiver(&other);
    EXPECT_FALSE(d.process_event(escape).value());
    ravel::wren::KeyPressEvent left(&input, 37, 0);
    left.set_receiver(&other);
    d.process_event(left);
    EXPECT_FALSE(d.scroll_left_key());
    EXPECT_EQ(menus, 0);
    escape.set_receiver(nullptr);
    EXPECT_TRUE(d.process_event(escape).value());
    EXPECT_EQ(menus, 1);
}

TEST_F(GameDesktopTest, ATipGlideGoesTowardTheLargerOvershootAndEndsWithTheRest)
{
    gui::GameDesktop& d = free_level();
    mouse_at(400, 300);
    // Both partly on screen: no glide.
    auto a = object_at(-10.0f, 30.0f), b = object_at(780.0f, 820.0f);
    d.show_tip({a.get(), b.get()});
    EXPECT_FALSE(d.auto_scrolling());

    // Wholly left by 250 and wholly right by 100: toward the left object's left edge.
    auto left = object_at(-300.0f, -250.0f), right = object_at(900.0f, 950.0f);
    d.show_tip({left.get(), right.get()});
    ASSERT_TRUE(d.auto_scrolling());
    EXPECT_EQ(d.auto_scroll_left(), -300.0f);
    d.show_tip({object_at(-20.0f, -10.0f).get(), object_at(1000.0f, 1100.0f).get()});
    ASSERT_TRUE(d.auto_scrolling());
    EXPECT_EQ(d.auto_scroll_left(), 1100.0f - 800.0f);

    // One step (1 pixel) a frame; the last frame moves the rest, which is less than a step, and
    // the glide ends there with the view moved by the whole distance.
    const float start = main_plane_x();
    int frames = 0;
    for (; d.auto_scrolling() && frames < 400; ++frames) {
        const float rest = d.auto_scroll_left();
        const float before = main_plane_x();
        d.calculate();
        if (d.auto_scrolling())
            EXPECT_NEAR(before - main_plane_x(), 1.0f, 1e-4f);
        else
            EXPECT_NEAR(before - main_plane_x(), rest, 1e-4f);
    }
    EXPECT_FALSE(d.auto_scrolling());
    EXPECT_NEAR(frames, 300, 1);
    EXPECT_NEAR(start - main_plane_x(), 300.0f, 1e-2f);
    EXPECT_EQ(d.auto_scroll_left(), 0.0f);
}

TEST_F(GameDesktopTest, AClickGoesToTheListenersThenToTheGameUnlessAListenerKeepsIt)
{
    gui::GameDesktop& d = free_level();
    d.calculate();
    int view_clicks = 0;
    bool keep = false;
    session().game_actions().connect(21, [&](const logic::GameAction& action) {
        ++view_clicks;
        if (keep)
            action.data_as<logic::GameActionData_OnClick>()->proceed = false;
    });
    // A click on empty scene raises the error meter.
    mouse_at(790, 590);
    ASSERT_TRUE(d.game().hit_index().find_in_box(d.game(), logic::Vector2f(790, 590)).empty());
    ravel::wren::Input input;
    ravel::wren::SelectPressEvent press(&input);
    EXPECT_TRUE(d.process_event(press).value());
    EXPECT_EQ(view_clicks, 1);
    const float error = d.game().error();
    EXPECT_GT(error, 0.0f);
    // A listener that clears the flag keeps the click from the game.
    keep = true;
    ravel::wren::SelectPressEvent again(&input);
    d.process_event(again);
    EXPECT_EQ(view_clicks, 2);
    EXPECT_EQ(d.game().error(), error);
    // Paused: the click is not handled and reaches nobody.
    d.pause();
    ravel::wren::SelectPressEvent paused(&input);
    EXPECT_FALSE(d.process_event(paused).value());
    EXPECT_EQ(view_clicks, 2);
}

TEST(HintTooltip, SitsAboveRightOfThePointAndStaysInTheWindow)
{
    ravel::wren::Tooltip tip("hint");
    tip.set_dimensions({100, 40});
    const struct {
        ravel::math::Point2i point;
        ravel::math::Point2i expected;
    } cases[] = {
        {{300, 300}, {300, 260}}, // offset = width: the tooltip starts at the point
        {{790, 300}, {700, 260}}, // moved in from the right edge
        {{300, 650}, {300, 560}}, // moved up from the bottom
        {{790, 650}, {700, 560}},
        // Past the top: flipped below the point, a tooltip without a bubble as well.
        {{300, 20}, {300, 20}},
    };
    for (const auto& c : cases) {
        gui::place_tooltip(tip, c.point, 100, {800, 600});
        EXPECT_EQ(tip.position(), c.expected) << c.point.x << "," << c.point.y;
    }
}

// Notes, when drawn, its name and the target's pixel at (1, 1) as it was then: what was drawn
// before it there (the veil darkens it).
class ProbeRenderer : public gui::BasicRenderer {
public:
    using Log = std::vector<std::pair<std::string, std::uint32_t>>;
    ProbeRenderer(gui::RendererHost& host, std::string name, std::int32_t plane, Wren::MemoryImage& target, Log& log,
                  boost::weak_ptr<logic::MaterialObj> obj = {})
        : BasicRenderer(host, 0), name_(std::move(name)), target_(target), log_(log), obj_(std::move(obj))
    {
        set_plane(plane);
    }
    bool finished() const override { return false; }
    void draw(Wren::Graphics&) override { log_.emplace_back(name_, pixels::at(target_, 1, 1)); }
    void draw_under(Wren::Graphics&) override {}
    void update(float) override {}
    boost::weak_ptr<logic::MaterialObj> object() const override { return obj_; }
    bool visible_when_paused() const override { return true; }

private:
    std::string name_;
    Wren::MemoryImage& target_;
    Log& log_;
    boost::weak_ptr<logic::MaterialObj> obj_;
};

TEST_F(GameDesktopTest, TheVeilComesJustBeforeTheSeparateWindowsObjectAndMarkingWithoutEditorDrawsNoRenderer)
{
    gui::GameDesktop& d = free_level();
    logic::Game& game = d.game();
    const auto door = game.dynamic_obj_at(0).lock();
    ASSERT_TRUE(door);
    auto target = pixels::filled(800, 600, 0xffffffffu);
    ProbeRenderer::Log log;
    auto probe = [&](const std::string& name, std::int32_t plane, boost::weak_ptr<logic::MaterialObj> obj = {}) {
        d.add_renderer(std::make_shared<ProbeRenderer>(d, name, plane, *target, log, obj));
    };
    // Higher planes lie further back and are drawn first.
    probe("behind", 2);
    probe("door", 1, door);
    probe("in_front", 0);
    probe("effect", -1); // over the interface
    auto draw = [&] {
        log.clear();
        std::fill(target->GetBits(), target->GetBits() + 800 * 600, 0xffffffffu);
        Wren::Graphics g(target.get());
        d.draw(g);
        std::map<std::string, std::uint32_t> seen(log.begin(), log.end());
        return seen;
    };
    constexpr std::uint32_t white = 0xffffffffu;

    auto seen = draw(); // no separate window: no veil (a level without darkening lights nothing)
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(seen["door"], white);
    EXPECT_EQ(seen["effect"], white);

    game.set_separate_window(door);
    seen = draw();
    EXPECT_EQ(seen["behind"], white);
    EXPECT_NE(seen["door"], white) << "the veil comes just before the object";
    EXPECT_EQ(seen["in_front"], seen["door"]) << "and once only";
    EXPECT_EQ(seen["effect"], seen["door"]);
    game.clear_separate_window(door.get());

    game.set_mode(1); // marking, with no editor made
    draw();
    EXPECT_TRUE(log.empty());
}

// The differences mode repeats the pointer over the twin picture; a level that marks only one
// picture has no twin, and the marking mode's right press turns what lies under the pointer only.
TEST_F(GameDesktopTest, ADifferencesLevelWithOnePictureHasNoMirroredPointer)
{
    gui::GameDesktop& d = make_desktop(gui::LevelInfo(level_path("search_differences")));
    d.prepare_game();
    logic::Game& game = d.game();
    ASSERT_EQ(game.play_mode(), logic::search_differences);
    game.set_mode(1);
    ASSERT_EQ(game.windows().size(), 2u);
    const logic::Window only = game.windows().at(0);
    game.windows().clear();
    game.windows().add(only);
    mouse_at(110, 210);
    ASSERT_EQ(game.windows().find(logic::Vector2f(110, 210)), 0);
    ravel::wren::Input input;
    ravel::wren::ContextPressEvent press(&input);
    EXPECT_EQ(testsupport::what_of([&] { d.process_event(press); }), "no exception");
}

TEST_F(GameDesktopTest, AShapeForAnObjectWithoutRendererRaises)
{
    gui::GameDesktop& d = free_level();
    ASSERT_FALSE(d.renderers().empty());
    auto stranger = boost::make_shared<logic::StaticObj>();
    EXPECT_EQ(testsupport::what_of([&] { d.obj_shape_function(stranger.get()); }),
              "Can not find Renderer for MaterialObj");
    const auto obj = d.renderers().front()->object().lock();
    ASSERT_TRUE(obj);
    EXPECT_EQ(d.obj_shape_function(obj.get()), d.renderers().front()->shape());
}

TEST_F(GameDesktopTest, TheRefreshRebuildsTheObjectsRendererOnly)
{
    gui::GameDesktop& d = free_level();
    const std::size_t count = d.renderers().size();
    ASSERT_GE(count, 2u);
    const auto first = d.renderers().front();
    const auto obj = first->object().lock();
    d.game().refresh_object(obj);
    EXPECT_EQ(d.renderers().size(), count);
    EXPECT_EQ(d.renderer_of(obj.get())->object().lock(), obj);
    EXPECT_NE(d.renderer_of(obj.get()), first);
    // An object no renderer shows: nothing removed, nothing made.
    d.game().refresh_object(boost::make_shared<logic::StaticObj>());
    EXPECT_EQ(d.renderers().size(), count);
}

} // namespace

namespace {

// Every take effect in flight holds the level-complete dialog back, not only the last one made.
TEST_F(GameDesktopTest, LevelCompleteWaitsForEveryTakeEffectInFlight)
{
    gui::GameDesktop& d = make_desktop(gui::LevelInfo(LevelID(0, 0, 4), level_path("by_title")));
    d.prepare_game();
    for (int i = 0; i < 50 && !d.is_enabled(); ++i)
        screens->update();
    ASSERT_TRUE(d.is_enabled());
    // Making the dialog raises here (no skin): a raise tells that the dialog's path ran.
    const auto dialog_shown = [&] {
        try {
            d.calculate();
        } catch (const std::exception&) {
            return true;
        }
        return false;
    };
    d.hold_level_complete();
    d.hold_level_complete();
    d.game().mission()->set_complete();
    EXPECT_FALSE(dialog_shown());
    d.release_level_complete();
    EXPECT_FALSE(dialog_shown()) << "one take effect still flies";
    d.release_level_complete();
    EXPECT_TRUE(dialog_shown());
}

} // namespace
