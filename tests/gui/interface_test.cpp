// The in-level interface on a campaign level of the test catalogue with a skin of its own: the
// clock's catching up, the tip button at a full meter only, and the tasks list's fading, sliding,
// refilling and handing back of tasks that do not fit; the tutor's lessons that point at its parts.
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "framework/graphics/graphics.h"
#include "gui/game_desktop_impl.h"
#include "gui/interface.h"
#include "gui/tutor.h"
#include "gui/tutor_screen.h"
#include "gui/tutor_tooltip.h"
#include "logic/tasks_list.h"
#include "wren/buttons.h"
#include "support/files.h"
#include "wren/skin.h"
#include "wren/skinned_fixture.h"

namespace {

using namespace desktop_test;
using ravel::gloam::core::LevelID;
using ravel::math::Point2i;

// The tasks panel: entries 10 pixels high (the step font), 5 apart, from y = 100 in a panel
// 35 high, so two entries fit (the third would end at 140).
const char* kInterfaceSkin = R"(<game><interface position="0;0">
  <time position="400;10"/>
  <tip position="700;10" animation_rows="4"/>
  <tasks_list position="600;100" dimensions="200;35" elements_interval="5" image_height="10"
      disappear_alpha_speed="255" disappear_alpha_value="0" title_color="255;255;255"
      text_elements_color="255;255;0">
    <joining acceleration="400" speed_max="100" back_acceleration="400"/>
  </tasks_list>
  <fouls position="20;520" dimensions="120;60"/>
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
        gui::GameDesktop& d = fixture->make_desktop(gui::LevelInfo(LevelID(0, 0, 4), level_path("by_title")));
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
    EXPECT_EQ(tasks_target, Point2i(700, 117));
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
    EXPECT_EQ(ui().fouls_rect(), ravel::math::Rect(20, 520, 140, 580));
    EXPECT_EQ(ui().tip_button_rect(), ravel::math::Rect(700, 10, 740, 40));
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
