// The in-level interface on a campaign level of the test catalogue with a skin of its own: the
// clock's catching up, the tip button at a full meter only, the tasks list's fading, sliding,
// refilling and handing back of tasks that do not fit, the by-image entries' pictures, and the
// tutor's lessons that point at its parts.
#include <gtest/gtest.h>

#include "gui/support/desktop_fixture.h"
#include "framework/graphics/graphics.h"
#include "gui/view/ghost.h"
#include "gui/view/game_desktop_impl.h"
#include "gui/view/interface.h"
#include "gui/tutor/tutor.h"
#include "gui/tutor/tutor_screen.h"
#include "gui/tutor/tutor_tooltip.h"
#include "gui/renderers/pixel_fixture.h"
#include "core/objs_data_reader.h"
#include "framework/graphics/memory_image.h"
#include "logic/necessary_objects.h"
#include "logic/shape.h"
#include "logic/tasks_list.h"
#include "logic/tasks_list_images.h"
#include "wren/config_file.h"
#include "gui/support/view_fixture.h"
#include "wren/buttons.h"
#include "wren/events.h"
#include "support/files.h"
#include "wren/skin.h"
#include "wren/skinned_fixture.h"

namespace {

using namespace desktop_test;
using ravel::gloam::core::LevelID;
using ravel::math::Point2i;

// The tasks panel: entries 10 pixels high (the step font), 5 apart, from y = 100 in a panel
// 35 high, so two entries fit (the third would end at 140). The close button of the separate
// window is 30 x 20, 5 in from the right and 3 down; the fouls' small ghosts move at 10 pixels a
// second.
const char* kInterfaceSkin = R"(<game><interface position="10;20" background="data/panel">
  <time position="400;10"/>
  <tip position="700;10" dimensions="80;40" animation_rows="4"/>
  <close_dyn_obj dimensions="30;20" offset="5;3"/>
  <tasks_list position="600;100" dimensions="200;35" elements_interval="5" image_height="10"
      disappear_alpha_speed="255" disappear_alpha_value="0" title_color="255;255;255"
      text_elements_color="255;255;0">
    <joining acceleration="400" speed_max="100" back_acceleration="400"/>
  </tasks_list>
  <fouls position="10;500" dimensions="200;80" p0="20;520" p1="100;540" p2="180;520">
    <ghost speed_average="10" scale_time="0.5" wait_time_min="1" wait_time_max="2" time_animation="1" num_rows="1"/>
  </fouls>
</interface></game>)";

// Where the tutor leaves the interface's parts undimmed.
const char* kRegionsSkin = R"(<game><interface>
  <tasks_list><region_without_dark position="590;90"/></tasks_list>
  <time><region_without_dark position="380;5"/></time>
  <ghosts><region_without_dark position="10;510"/></ghosts>
</interface></game>)";

class InterfaceTest : public wrentest::SkinnedWidgets {
protected:
    void SetUp() override
    {
        SkinnedWidgets::SetUp();
        add_font("menu/game/interface/tasks_list/elements_font");
        add_font("menu/game/interface/tasks_list/title_font");
        add_font("menu/game/interface/time/font");
        add_font("menu/tutor/tooltip_with_pointer/font");
        add_image("menu/game/interface/tip/normal", 40, 30, 0xFF20C040u);
        make_skin(kInterfaceSkin);
        testsupport::write_file(dir.file("common.xml"),
                                std::string("<?xml version=\"1.0\"?>\n<menu>\n") + kRegionsSkin + "</menu>\n");
        ravel::wren::set_common_skin_file(dir.file("common.xml"));
        ravel::wren::create_common_skin(&resources);
        fixture = std::make_unique<DesktopFixture>();
        gui::GameDesktop& d = fixture->make_desktop(gui::LevelInfo(LevelID(0, 0, 4), level_path(level)));
        d.prepare_game();
        for (int i = 0; i < 50 && !d.is_enabled(); ++i)
            fixture->screens->update();
        ASSERT_TRUE(d.is_enabled());
    }
    void TearDown() override
    {
        fixture.reset();
        SkinnedWidgets::TearDown();
    }
    gui::GameDesktop& desktop() { return *fixture->desktop; }
    gui::Interface& ui() { return desktop().interface(); }
    void draw(float dt, float step = 0.01f) { ui().draw(graphics, dt, step); }
    logic::TasksList& tasks() { return *desktop().game().tasks_list(); }

    std::string level = "by_title";
    std::unique_ptr<DesktopFixture> fixture;
    Wren::Graphics graphics;
};

TEST(ClockText, HoursMinutesAndSecondsOfTheWholeSeconds)
{
    const struct {
        float seconds;
        const wchar_t* text;
    } cases[] = {{0.0f, L"00:00:00"}, {59.99f, L"00:00:59"}, {3661.5f, L"01:01:01"}, {360000.0f, L"100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(gui::clock_text_of(c.seconds), c.text) << c.seconds;
}

TEST_F(InterfaceTest, TheClockJumpsToTheTotalFirstThenCatchesUpAtFiveSecondsASecond)
{
    auto& total = fixture->player().summaries[0].play_time;
    total = 100.0f;
    draw(0.0f, 1.0f);
    EXPECT_EQ(ui().clock_text(), L"00:01:40");
    total = 120.0f;
    draw(0.0f, 1.0f);
    EXPECT_EQ(ui().clock_text(), L"00:01:45");
    draw(0.0f, 2.0f);
    EXPECT_EQ(ui().clock_text(), L"00:01:55");
    // Within one step of the total it lands on it.
    draw(0.0f, 1.0f);
    EXPECT_EQ(ui().clock_text(), L"00:02:00");
    total = 121.5f;
    draw(0.0f, 0.5f);
    EXPECT_EQ(ui().clock_text(), L"00:02:01");
}

TEST_F(InterfaceTest, TheTipButtonWorksOnlyAtAFullMeterAndNotWhileAGhostFlies)
{
    auto& button = ui().tip_button();
    desktop().game().set_tip(0.999f);
    draw(0.0f);
    EXPECT_FALSE(button.is_visible());
    EXPECT_FALSE(button.is_enabled());
    desktop().game().set_tip(1.0f);
    draw(0.0f);
    EXPECT_TRUE(button.is_visible());
    EXPECT_TRUE(button.is_enabled());
    EXPECT_TRUE(ui().campaign_button().is_enabled());
    // Its click uses the tip: the meter empties and the hinted objects' tip sounds.
    {
        view_test::HeardSounds sounds;
        ravel::wren::Input input;
        input.set_cursor_position(740, 30);
        ravel::wren::SelectPressEvent press(&input);
        ravel::wren::SelectReleaseEvent release(&input);
        button.process_event(press);
        button.process_event(release);
        EXPECT_EQ(desktop().game().tip(), 0.0f);
        EXPECT_EQ(sounds.take(), std::vector<std::string>{"tip"});
        desktop().game().set_tip(1.0f);
    }

    auto ghost = std::make_shared<TestObjRenderer>(
        desktop(), boost::dynamic_pointer_cast<logic::MaterialObj>(desktop().game().objects().back()));
    desktop().add_ghost_renderer(ghost);
    draw(0.0f);
    EXPECT_FALSE(button.is_enabled());
    EXPECT_FALSE(ui().campaign_button().is_enabled());
    desktop().renderers().clear();
    ghost.reset();
    draw(0.0f);
    EXPECT_TRUE(button.is_enabled());

    // Off the play mode the buttons go.
    desktop().disable();
    draw(0.0f);
    EXPECT_FALSE(button.is_visible());
    EXPECT_FALSE(ui().menu_button().is_visible());
}

TEST_F(InterfaceTest, ATaskThatDoesNotFitGoesBackAndDoneEntriesFadeWhileTheOthersLandOnTheirSlots)
{
    draw(0.0f);
    ASSERT_GE(tasks().task_count(), 3);
    // Two entries fit; the third task is handed back to the list.
    ASSERT_EQ(ui().tasks_count(), 2);
    EXPECT_EQ(tasks().shown().size(), 2u);
    EXPECT_EQ(ui().task_y(0), 100.0f);
    EXPECT_EQ(ui().task_y(1), 115.0f);
    // New entries fade in.
    EXPECT_EQ(ui().task_alpha(0), 0);
    draw(0.5f);
    EXPECT_EQ(ui().task_alpha(0), 127);
    draw(0.5f);
    EXPECT_EQ(ui().task_alpha(0), 255);

    // The first task found: it fades out and goes; the second slides up onto the first slot.
    const int first = ui().task_id(0);
    const int second = ui().task_id(1);
    logic::MaterialObj* found = nullptr;
    for (const auto& obj : desktop().game().objects()) {
        auto* material = dynamic_cast<logic::MaterialObj*>(obj.get());
        if (material && tasks().is_task_object(material) && tasks().task_index(material) == first)
            found = material;
    }
    ASSERT_NE(found, nullptr);
    tasks().set_found(found);
    draw(0.25f);
    EXPECT_EQ(ui().task_alpha(0), 191);
    for (int i = 0; i < 100 && ui().task_id(0) == first; ++i)
        draw(0.01f);
    ASSERT_GE(ui().tasks_count(), 1);
    EXPECT_EQ(ui().task_id(0), second);
    float last = ui().task_y(0);
    int frames = 0;
    for (; ui().task_y(0) != 100.0f && frames < 200; ++frames) {
        draw(0.01f);
        EXPECT_LE(ui().task_y(0), last);
        EXPECT_GE(ui().task_y(0), 100.0f);
        last = ui().task_y(0);
    }
    EXPECT_EQ(ui().task_y(0), 100.0f);
    EXPECT_GT(frames, 1);
    // Settled, the list is refilled: the handed-back task comes in below.
    for (int i = 0; i < 3; ++i)
        draw(0.01f);
    EXPECT_EQ(ui().tasks_count(), 2);
    EXPECT_EQ(ui().task_y(1), 115.0f);
    EXPECT_NE(ui().task_id(1), first);
}

class ByImageInterfaceTest : public InterfaceTest {
protected:
    ByImageInterfaceTest() { level = "by_image"; }
    void TearDown() override
    {
        set_contour("0; 0; 0", 4);
        InterfaceTest::TearDown();
    }
    logic::TasksListImages& images() { return dynamic_cast<logic::TasksListImages&>(tasks()); }
    void set_type(std::int32_t type)
    {
        auto* objects = dynamic_cast<logic::NecessaryObjectsImages*>(
            desktop().game().level_marking().play_params().necessary_objects().get());
        ASSERT_NE(objects, nullptr);
        objects->image_type = type;
    }
    static void set_contour(const std::string& colour, unsigned width)
    {
        ravel::wren::app_config().set<std::string>("game/@task_contour_color", colour);
        ravel::wren::app_config().set<unsigned>("game/@contour_width", width);
        ravel::wren::app_config().changed();
    }
    // The catalogue's picture of every task, left half red and right half blue, under the folder
    // of its kind ("" for the presentation).
    void paint_pictures(const std::string& folder)
    {
        std::vector<std::uint32_t> bits;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                bits.push_back(x < 10 ? 0xffff0000u : 0xff0000ffu);
        for (const auto& task : images().images) {
            ravel::gloam::core::ImagePtr picture(new Wren::MemoryImage);
            picture->SetBits(bits.data(), 20, 10);
            fixture->pictures
                .made[ravel::gloam::core::ObjsDataReader::objects_images_folder() + "/" + folder + task.file_name] =
                picture;
        }
    }
    // The n-th entry's colours at a quarter and three quarters of its width, half way down: "R" or
    // "B" for mostly red or blue.
    std::string sides(int n)
    {
        Wren::MemoryImage* picture = ui().task_image(n);
        const int w = picture->GetWidth(), y = picture->GetHeight() / 2;
        std::string colours;
        for (const int x : {w / 4, 3 * w / 4}) {
            const std::uint32_t p = picture->GetBits()[y * w + x];
            colours += ((p >> 16) & 0xffu) > 128 ? 'R' : (p & 0xffu) > 128 ? 'B' : '?';
        }
        return colours;
    }
};

TEST_F(ByImageInterfaceTest, AnEntryShowsTheRepresentationOfTheLevelsTypeMirroredAsItsPlace)
{
    ASSERT_FALSE(images().images.empty());
    for (auto& task : images().images)
        task.reflection_hor = true;
    const struct {
        std::int32_t type;
        const char* folder;
    } cases[] = {{logic::image_type_icon, "Representations/Icons/"},
                 {logic::image_type_part, "Representations/Parts/"}};
    for (const auto& c : cases) {
        set_type(c.type);
        paint_pictures(c.folder);
        ui().clear_tasks();
        draw(0.0f);
        ASSERT_GE(ui().tasks_count(), 1) << c.folder;
        // 20 x 10 turned by nothing is 21 x 11, fitted into the entries' 10 pixels: 19 x 10.
        ASSERT_NE(ui().task_image(0), nullptr) << c.folder;
        EXPECT_EQ(ui().task_image(0)->GetHeight(), 10) << c.folder;
        EXPECT_EQ(ui().task_image(0)->GetWidth(), 19) << c.folder;
        EXPECT_EQ(sides(0), "BR") << c.folder << ": mirrored";
    }
}

TEST_F(ByImageInterfaceTest, TheContourTypeOutlinesThePresentationInTheTaskContourColour)
{
    set_contour("0; 255; 0", 2);
    set_type(logic::image_type_contour);
    paint_pictures("");
    ui().clear_tasks();
    draw(0.0f);
    ASSERT_GE(ui().tasks_count(), 1);
    Wren::MemoryImage* picture = ui().task_image(0);
    ASSERT_NE(picture, nullptr);
    // The presentation fitted into 10 less the outline on both sides (6 high, 11 wide), then grown by it.
    EXPECT_EQ(picture->GetHeight(), 10);
    EXPECT_EQ(picture->GetWidth(), 11 + 4);
    const std::uint32_t edge = picture->GetBits()[5 * picture->GetWidth() + 1];
    EXPECT_EQ(edge & 0xffffffu, 0x00ff00u);
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_EQ(picture->GetBits()[5 * picture->GetWidth() + 7] >> 24, 0u) << "inside the outline: nothing";
}

TEST_F(InterfaceTest, WithEveryTaskFoundTheActionEntryTakesTheWholePanelUntilTheActionIsDone)
{
    // A title takes its band off the top of the panel.
    tasks().set_title_key("t/tasks");
    draw(0.0f);
    EXPECT_EQ(ui().tasks_rect().top, 110);
    EXPECT_EQ(ui().tasks_rect().bottom, 135);
    ASSERT_GE(ui().tasks_count(), 1);
    EXPECT_EQ(ui().task_y(0), 110.0f);

    // Found as they are shown: the list shows the rest as entries go.
    for (int i = 0; i < 40 && tasks().remaining_count() > 0; ++i) {
        for (const auto& obj : desktop().game().objects())
            if (auto* material = dynamic_cast<logic::MaterialObj*>(obj.get());
                material && tasks().is_task_object(material))
                tasks().set_found(material);
        draw(0.5f);
    }
    ASSERT_EQ(tasks().remaining_count(), 0);
    for (int i = 0; i < 10 && !(ui().tasks_count() == 1 && ui().task_id(0) == -1); ++i)
        draw(0.5f);
    ASSERT_EQ(ui().tasks_count(), 1);
    EXPECT_EQ(ui().task_id(0), -1);
    // The title's band is given back: the entry sits at the top of the whole panel.
    EXPECT_EQ(ui().tasks_rect().top, 100);
    EXPECT_EQ(ui().tasks_rect().bottom, 135);
    EXPECT_EQ(ui().task_y(0), 100.0f);
    draw(1.0f);
    EXPECT_EQ(ui().task_alpha(0), 255);

    // The door opened: the action is done and its entry fades out, and no other comes.
    desktop().game().dynamic_obj_at(0).lock()->next_state();
    ASSERT_FALSE(tasks().necessary_action().present());
    draw(0.5f);
    EXPECT_EQ(ui().task_alpha(0), 127);
    draw(0.5f);
    EXPECT_EQ(ui().tasks_count(), 0);
    draw(0.5f);
    EXPECT_EQ(ui().tasks_count(), 0);
}

TEST_F(InterfaceTest, TheSeparateWindowsCloseButtonSitsAtItsTopRightAndMovesTheObjectOn)
{
    logic::Game& game = desktop().game();
    const auto door = game.dynamic_obj_at(0).lock();
    ASSERT_TRUE(door && door->shape);
    auto& close = ui().close_button();
    draw(0.0f);
    EXPECT_FALSE(close.is_visible());

    game.set_separate_window(door);
    draw(0.0f);
    const logic::RectF r = door->shape->rect();
    EXPECT_TRUE(close.is_visible());
    EXPECT_EQ(close.position().x, static_cast<int>(r.right) - 30 - 5);
    EXPECT_EQ(close.position().y, static_cast<int>(r.top) + 3);

    ravel::wren::Input input;
    input.set_cursor_position(close.position().x + 1, close.position().y + 1);
    ravel::wren::SelectPressEvent press(&input);
    ravel::wren::SelectReleaseEvent release(&input);
    const int state = door->state;
    close.process_event(press);
    close.process_event(release);
    EXPECT_NE(door->state, state) << "the object moved on to its next state";

    game.clear_separate_window(door.get());
    draw(0.0f);
    EXPECT_FALSE(close.is_visible());
}

TEST_F(InterfaceTest, TheFoulsPanelKeepsAGhostPerFoulLeftAgitatedByTheErrorAndGivesThemAway)
{
    logic::Game& game = desktop().game();
    game.set_fouls_left(2);
    game.error_meter().value = 2.0f;
    draw(0.0f);
    // Two ghosts from the panel, each at (2 + 1) x its 10 pixels a second.
    std::vector<std::shared_ptr<gui::Ghost>> taken;
    for (int i = 0; i < 2; ++i) {
        taken.push_back(ui().take_ghost());
        ASSERT_TRUE(taken.back());
        EXPECT_EQ(taken.back()->speed(), 30.0f);
    }
    EXPECT_NE(taken[0], taken[1]);
    // The panel is empty now and, with no foul left, stays so: a ghost asked for anyway is a new
    // one at the panel's first path point.
    game.set_fouls_left(0);
    draw(0.0f);
    const auto fresh = ui().take_ghost();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->speed(), 0.0f);
    EXPECT_EQ(fresh->position(), ravel::math::Vector2f(20.0f, 520.0f));
    // Ghosts come back with the fouls, calm once the error has fallen.
    game.set_fouls_left(1);
    game.error_meter().value = 0.0f;
    draw(0.0f);
    const auto again = ui().take_ghost();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->speed(), 10.0f);
}

// The panel picture by path: 4 x 2 at (10, 20), opaque only where '#'.
class PanelInterfaceTest : public InterfaceTest {
protected:
    PanelInterfaceTest() { pictures.by_path["data/panel"] = pixels::from_rows({"#..#", "##.."}); }
    view_test::PathPictures pictures;
};

TEST_F(PanelInterfaceTest, ThePanelTakesOnlyThePointsOnItsOpaquePixels)
{
    const ravel::math::Rect panel = ui().panel_rect();
    EXPECT_EQ(panel.left, 10);
    EXPECT_EQ(panel.top, 20);
    EXPECT_EQ(panel.right, 14);
    EXPECT_EQ(panel.bottom, 22);
    const struct {
        int x, y;
        bool over;
    } cases[] = {{10, 20, true},  {13, 20, true}, {11, 21, true},  {11, 20, false},
                 {13, 21, false}, {9, 20, false}, {14, 20, false}, {10, 22, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ui().is_over_panel({c.x, c.y}), c.over) << c.x << ", " << c.y;
}

// A pointer tooltip made with the same text at the point: a lesson's tooltip at the same place
// points there.
Point2i placed_at(const gui::TutorTooltip& tooltip, Point2i target)
{
    return gui::make_tutor_tooltip_with_pointer(tooltip.text(), target, {})->position();
}

Point2i centre(const ravel::math::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(InterfaceTest, TheTutorsRegionLessonsPointAtTheInterfacesParts)
{
    fixture->app.mScreenWidth = 800;
    fixture->app.mScreenHeight = 600;
    gui::Tutor& tutor = desktop().impl().tutor;
    // The tasks-list lesson waits until the first entry has faded in fully.
    draw(0.0f);
    draw(0.5f);
    tutor.update();
    EXPECT_FALSE(tutor.lesson_shown());
    draw(0.5f);
    ASSERT_EQ(ui().task_alpha(0), 255);
    tutor.update();
    ASSERT_TRUE(tutor.lesson_shown());
    const auto tasks_tooltip = tutor.lesson_screen()->tooltips().front();
    const Point2i tasks_target = centre(ui().tasks_rect());
    EXPECT_EQ(tasks_tooltip->position(), placed_at(*tasks_tooltip, tasks_target));
    EXPECT_EQ(tasks_tooltip->region().position, Point2i(590, 90));
    tasks_tooltip->close();
    fixture->screens->update();
    ASSERT_FALSE(tutor.lesson_shown());

    // The time, fouls and tip lessons, asked directly once their time has come.
    desktop().game().update(200.0f);
    const struct {
        int lesson;
        ravel::math::Rect rect;
        Point2i region;
    } cases[] = {
        {18, ui().time_rect(), {380, 5}},
        {19, ui().fouls_rect(), {10, 510}},
        {11, ui().tip_button_rect(), {ui().tip_button_rect().left, ui().tip_button_rect().top}},
    };
    for (const auto& c : cases) {
        ravel::gloam::TutorLesson* lesson = nullptr;
        for (const auto& l : tutor.lessons())
            if (l->id() == c.lesson)
                lesson = l.get();
        ASSERT_NE(lesson, nullptr);
        const auto tooltips = lesson->tooltips();
        ASSERT_EQ(tooltips.size(), 1u) << c.lesson;
        const Point2i target = centre(c.rect);
        EXPECT_NE(target, Point2i(0, 0)) << c.lesson;
        EXPECT_EQ(tooltips.front()->position(), placed_at(*tooltips.front(), target)) << c.lesson;
        EXPECT_EQ(tooltips.front()->region().position, c.region) << c.lesson;
        if (c.lesson == 11) {
            // The tip button's own picture is left undimmed: a copy of it.
            const auto& image = tooltips.front()->region().image;
            ASSERT_TRUE(image);
            EXPECT_NE(image.get(), ui().tip_button().state_image(0));
            EXPECT_EQ(image->GetWidth(), 40);
            EXPECT_EQ(image->GetHeight(), 30);
            EXPECT_EQ(image->GetBits()[0], 0xFF20C040u);
        }
    }
}

} // namespace
