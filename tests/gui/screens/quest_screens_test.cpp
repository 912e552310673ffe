// The quest dialog and the scenario action on the game's own skin and pictures, over scripts
// written for each case: navigation, the answer buttons and marks, nested pages, the ways out of
// dialogs that have nothing to answer, the campaign's letter, a scenario whose picture, phrase or
// dialog is missing, and screens opened from the ending of the one before, as the campaign runs its
// actions one after another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/adapter_seams.h"
#include "core/session_env.h"
#include "gui/screens/game_screens_fixture.h"
#include "core/obj_image_cache.h"
#include "gui/screens/quest_dialog_screen.h"
#include "gui/quests/quest_scripts.h"
#include "gui/screens/scenario_action_screen.h"
#include "gui/support/card_fit.h"
#include "support/files.h"
#include "support/process_log.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wren/buttons.h"
#include "wren/spot.h"
#include "wren/text_spot.h"

namespace {

using namespace ravel::wren::quests;
using dialogtest::GameScreensTest;
using ravel::amber_hill::QuestDialogScreen;
using ravel::amber_hill::ScenarioActionScreen;

// Conditions named "yes" hold, every other custom one does not; actions are written down.
class HostEvents : public QuestsEvents {
public:
    std::vector<std::string> log;
    void sub_quest_enabled(SubQuest* sub_quest) override { log.push_back("enabled " + sub_quest->name); }
    void sub_quest_disabled(SubQuest* sub_quest) override { log.push_back("disabled " + sub_quest->name); }
    void custom_action(const QuestCommand& command) override { log.push_back(command.name); }
    bool custom_condition(const QuestCommand& command) override { return command.name == "yes"; }
};

class QuestScreensTest : public GameScreensTest {
protected:
    // The scenario's pictures come through the core data's skin access.
    QuestScreensTest() { ravel::gloam::core::set_skin(&skin_access); }
    ~QuestScreensTest() override { ravel::gloam::core::set_skin(nullptr); }

    ravel::gloam::core::WrenSkinAccess skin_access;
    testsupport::TempDir dir;
    Quests quests;
    HostEvents events;
    std::vector<std::string> marks;
    int finished = 0;

    SubQuest* load(const std::string& sub_quests)
    {
        const std::string path = dir.file("dialogs.xml");
        testsupport::write_file(path, "<quests><q><sub_quests>" + sub_quests + "</sub_quests></q></quests>");
        quests.load(path);
        return quests.find("q") ? quests.find("q")->find_sub_quest("s") : nullptr;
    }
    // The screen as the campaign opens it: from the controller, pushed as a kept modal screen,
    // its fade played to the end.
    std::shared_ptr<QuestDialogScreen> open(SubQuest* sub_quest)
    {
        auto screen = controller().quest_dialog_screen(sub_quest, &events,
                                                       [this](const std::string& mark) { marks.push_back(mark); });
        screen->set_on_finished([this] { ++finished; });
        controller().push_modal_screen_kept(screen);
        fade_in(*screen);
        return screen;
    }
    std::shared_ptr<ScenarioActionScreen> open_scenario(SubQuest* sub_quest, const std::string& image)
    {
        auto screen = controller().scenario_action_screen(sub_quest, &events, image);
        screen->set_on_finished([this] { ++finished; });
        controller().push_modal_screen_kept(screen);
        fade_in(*screen);
        return screen;
    }
    // Clicks the button and lets the screens answer.
    void press(const ravel::wren::Control& button)
    {
        click(button);
        frames(2);
    }
};

TEST_F(QuestScreensTest, OnePhraseHidesTheNavigationAndItsOkEndsTheConversationOnce)
{
    SubQuest* s = load(R"(<s><dialog><phrase talker="keeper" text="Hello"/></dialog>
                          <actions><tell_host/></actions></s>)");
    auto screen = open(s);
    auto& page = screen->root_page();
    EXPECT_FALSE(page.next_button().is_visible());
    EXPECT_FALSE(page.previous_button().is_visible());
    ASSERT_EQ(page.buttons().size(), 1u);
    EXPECT_TRUE(page.buttons()[0]->is_visible());
    EXPECT_TRUE(page.picture().is_visible());
    EXPECT_GT(page.picture().image_size().width, 0);
    EXPECT_GT(page.text().dimensions().height, 0); // laid out in the quests' font

    press(*page.buttons()[0]);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"tell_host"}));
    EXPECT_EQ(screens->top_screen(), menu.get());
}

TEST_F(QuestScreensTest, PhrasesThenAQuestionWalkForwardAndBack)
{
    SubQuest* s = load(R"(<s><dialog><phrase talker="mira" text="one"/><phrase talker="keeper" text="two"/>
        <question talker="keeper" text="Which?"><answer text="a"/><answer text="b"/></question></dialog></s>)");
    auto screen = open(s);
    auto& page = screen->root_page();
    EXPECT_TRUE(page.next_button().is_visible());
    EXPECT_TRUE(page.next_button().is_enabled());
    EXPECT_FALSE(page.previous_button().is_enabled());
    ASSERT_EQ(page.buttons().size(), 1u);
    EXPECT_FALSE(page.buttons()[0]->is_visible()); // ok only on the last item

    press(page.next_button());
    press(page.next_button());
    EXPECT_EQ(page.item(), 2);
    EXPECT_FALSE(page.next_button().is_enabled());
    EXPECT_TRUE(page.previous_button().is_enabled());
    ASSERT_EQ(page.buttons().size(), 2u);
    EXPECT_EQ(page.buttons()[1]->text(), L"b");

    press(page.previous_button());
    EXPECT_EQ(page.item(), 1);
    EXPECT_EQ(page.buttons().size(), 1u); // the answers are gone
    EXPECT_EQ(finished, 0);
}

TEST_F(QuestScreensTest, InactiveAnswersLeaveNoGapAndTheMarkCountsEveryAnswer)
{
    SubQuest* s = load(R"(<s><dialog><question talker="keeper" text="Where?">
        <answer text="first"/>
        <answer text="hidden"><active_if><no/></active_if></answer>
        <answer text="third"><active_if><yes/></active_if><actions><chosen/></actions></answer>
      </question></dialog><actions><end/></actions></s>)");
    auto screen = open(s);
    auto& page = screen->root_page();
    ASSERT_EQ(page.buttons().size(), 2u);
    EXPECT_EQ(page.buttons()[0]->position(), (ravel::math::Point2i{250, 420}));
    EXPECT_EQ(page.buttons()[1]->position(), (ravel::math::Point2i{250, 464}));
    EXPECT_EQ(page.buttons()[1]->text(), L"third");

    press(*page.buttons()[1]);
    EXPECT_EQ(marks, (std::vector<std::string>{"s-2"}));
    // The answer's actions, then the end of the conversation on the root page.
    EXPECT_EQ(events.log, (std::vector<std::string>{"chosen", "end"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(QuestScreensTest, FollowUpPagesReturnToTheirQuestionOrEndTheWholeConversation)
{
    SubQuest* s = load(R"(<s><dialog><question talker="keeper" text="Ask">
        <answer text="again"><dialog><question talker="mira" text="Sure?"><answer text="back"/></question></dialog></answer>
        <answer text="only once"><active_if><quest_status name="q" status="none"/></active_if>
          <dialog><phrase talker="keeper" text="Done."/></dialog></answer>
      </question></dialog><actions><end/></actions></s>)");
    auto screen = open(s);
    auto& root = screen->root_page();
    ASSERT_EQ(root.buttons().size(), 2u);

    press(*root.buttons()[0]);
    ASSERT_NE(root.child(), nullptr);
    EXPECT_FALSE(root.visible());
    EXPECT_EQ(&screen->shown_page(), root.child());
    // "back" has no follow-up: the question comes again, its answers tested anew.
    quests.find("q")->status = 1;
    press(*root.child()->buttons()[0]);
    EXPECT_TRUE(root.visible());
    EXPECT_EQ(&screen->shown_page(), &root);
    ASSERT_EQ(root.buttons().size(), 1u);
    EXPECT_EQ(marks, (std::vector<std::string>{"s-0", "s-0"}));
    EXPECT_EQ(finished, 0);

    quests.find("q")->status = 0;
    root.show_item();
    frames(2);
    press(*root.buttons()[1]);
    ASSERT_NE(root.child(), nullptr);
    ASSERT_EQ(root.child()->buttons().size(), 1u);
    press(*root.child()->buttons()[0]); // the nested ok ends everything
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"end"}));
    EXPECT_EQ(marks.back(), "s-1");
}

TEST_F(QuestScreensTest, DialogsWithNothingToAnswerCanStillBeLeft)
{
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"no items", R"(<s><dialog/></s>)"},
        {"no dialog", R"(<s/>)"},
        {"no sub-quest", R"(<other/>)"},
        {"no active answer",
         R"(<s><dialog><question text="?"><answer text="x"><active_if><no/></active_if></answer></question></dialog></s>)"},
        {"missing talker", R"(<s><dialog><phrase talker="nobody" text="Who?"/></dialog></s>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        testsupport::ProcessLogTail tail;
        auto screen = open(load(c.script));
        auto& page = screen->root_page();
        ASSERT_FALSE(page.buttons().empty());
        EXPECT_TRUE(page.buttons().back()->is_visible());
        if (std::string(c.name) == "missing talker") {
            EXPECT_FALSE(page.picture().is_visible());
            EXPECT_NE(tail.text().find("Can not get resource: root/quests/talkers/nobody"), std::string::npos);
        }
        press(*page.buttons().back());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(screens->top_screen(), menu.get());
        quests.clear();
    }
}

TEST_F(QuestScreensTest, TheScenarioOfTheCampaignsLetterShowsItsPictureAndTextAndNextEndsItOnce)
{
    quests.load(testsupport::source_dir() + "/data/Data/Logic/Levels/dialogs.xml");
    SubQuest* letter = quests.find("q")->find_sub_quest("letter");
    ASSERT_NE(letter, nullptr);
    letter->actions.push_back(QuestCommand{"tell_host", {}});
    auto screen = open_scenario(letter, "Data/Gui/Scenario/letter.png");
    EXPECT_EQ(screen->push_effect(), nullptr); // the fade has played
    auto& page = screen->page();
    EXPECT_TRUE(page.picture().is_visible());
    EXPECT_EQ(page.picture().position(), (ravel::math::Point2i{0, 0}));
    EXPECT_EQ(page.picture().dimensions(), (ravel::math::Dimensions2i{420, 300}));
    EXPECT_TRUE(page.text().is_visible());
    EXPECT_EQ(page.text().text().substr(0, 20), L"A letter under the c");
    EXPECT_EQ(page.text().position(), (ravel::math::Point2i{40, 304}));
    // Laid out with a font, in lines within the 340 pixels of the skin.
    EXPECT_GT(page.text().dimensions().height, 20); // two lines at least
    EXPECT_LE(page.text().dimensions().width, 340);
    // The picture's drawing and the text stand on the card's paper, clear of its shadow margin.
    ravel::gloam::core::ObjImagesCache pictures;
    const ravel::gloam::core::ImagePtr letter_picture = pictures.image("Data/Gui/Scenario/letter.png");
    ASSERT_TRUE(letter_picture);
    const cardfit::Box drawn =
        cardfit::picture_box(letter_picture.get(), page.picture().position().x, page.picture().position().y);
    EXPECT_GT(drawn.w, 300);
    EXPECT_EQ(cardfit::off_card(*screen, drawn, 10), "");
    auto text = page.text();
    EXPECT_EQ(cardfit::off_card(*screen, cardfit::text_box(text, false), 10), "");
    EXPECT_TRUE(page.next_button().is_visible());
    save_screenshot("scenario_action");

    press(page.next_button());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"tell_host"}));
    EXPECT_EQ(screens->top_screen(), menu.get());
    // A late second ending (a click that came before the pop) changes nothing.
    screen->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log.size(), 1u);
}

TEST_F(QuestScreensTest, AScenarioLeavesOutWhatIsMissingAndNextStillGoesOn)
{
    const struct {
        const char* name;
        std::string script;
        std::string image;
        bool picture;
        bool text;
    } cases[] = {
        {"missing picture", R"(<s><dialog><phrase text="Read it."/></dialog></s>)", "Data/Gui/Scenario/none.png", false,
         true},
        {"question first", R"(<s><dialog><question text="?"><answer text="a"/></question></dialog></s>)",
         "Data/Gui/Scenario/letter.png", false, false},
        {"no items", R"(<s><dialog/></s>)", "Data/Gui/Scenario/letter.png", false, false},
        {"no sub-quest", R"(<other/>)", "Data/Gui/Scenario/letter.png", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        testsupport::ProcessLogTail tail;
        auto screen = open_scenario(load(c.script), c.image);
        auto& page = screen->page();
        EXPECT_EQ(page.picture().is_visible(), c.picture);
        EXPECT_EQ(page.text().is_visible(), c.text);
        if (std::string(c.name) == "missing picture") {
            EXPECT_NE(tail.text().find("Can not load image: Data/Gui/Scenario/none.png"), std::string::npos);
        }
        press(page.next_button());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(screens->top_screen(), menu.get());
        quests.clear();
    }
}

TEST_F(QuestScreensTest, ActionsOpenedFromTheEndingOfTheOneBeforeRunInTurn)
{
    // As the campaign does: the continuation of one action opens the next screen at once, from
    // inside the button handler of the screen that ends.
    SubQuest* s = load(R"(<s><dialog><phrase talker="mira" text="First."/></dialog>
                          <actions><enable_sub_quest name="t"/></actions></s><t><dialog><phrase text="Then."/></dialog></t>)");
    SubQuest* t = quests.find("q")->find_sub_quest("t");
    std::shared_ptr<ravel::amber_hill::QuestDialogScreen> dialog;
    std::shared_ptr<ScenarioActionScreen> scenario;
    std::vector<std::string> order;
    dialog = controller().quest_dialog_screen(s, &events, [](const std::string&) {});
    dialog->set_on_finished([&] {
        order.push_back("dialog");
        scenario = controller().scenario_action_screen(t, &events, "Data/Gui/Scenario/letter.png");
        scenario->set_on_finished([&] { order.push_back("scenario"); });
        controller().push_modal_screen_kept(scenario);
    });
    controller().push_modal_screen_kept(dialog);
    fade_in(*dialog);
    ASSERT_EQ(dialog->root_page().buttons().size(), 1u);
    // A new screen each call, the other one untouched.
    EXPECT_NE(controller().quest_dialog_screen(s, &events, nullptr), dialog);

    press(*dialog->root_page().buttons()[0]);
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(screens->top_screen(), scenario.get());
    EXPECT_EQ(events.log, (std::vector<std::string>{"enabled t"}));
    fade_in(*scenario);
    EXPECT_EQ(scenario->page().text().text(), L"Then.");
    press(scenario->page().next_button());
    EXPECT_EQ(order, (std::vector<std::string>{"dialog", "scenario"}));
    EXPECT_EQ(screens->top_screen(), menu.get());
    // Both were kept until they finished; the sweep has let them go.
    dialog.reset();
    scenario.reset();
    frames(1);
    EXPECT_TRUE(controller().live_screens().empty());
}

} // namespace
