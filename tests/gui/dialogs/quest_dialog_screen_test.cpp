// The quest dialog on the game's own skin, over scripts written for each case: navigation, the
// answer buttons and marks, nested pages, and the ways out of dialogs that have nothing to answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/game_screens_fixture.h"
#include "gui/quest_dialog_screen.h"
#include "gui/quest_scripts.h"
#include "support/files.h"
#include "support/process_log.h"
#include "support/temp_dir.h"
#include "wren/buttons.h"
#include "wren/spot.h"

namespace {

using namespace ravel::wren::quests;
using dialogtest::GameScreensTest;
using ravel::amber_hill::QuestDialogScreen;

// Conditions named "yes" hold, every other custom one does not; actions are written down.
class HostEvents : public QuestsEvents {
public:
    // Each call the dialog makes back to the host is written to this log, in order, for the tests
    // to compare.
    std::vector<std::string> log;
    void sub_quest_disabled(SubQuest* sub_quest) override { log.push_back("disabled " + sub_quest->name); }
    void custom_action(const QuestCommand& command) override { log.push_back(command.name); }
    // Only a condition named "yes" holds, so <yes/> makes an answer active and <no/> hides it.
    bool custom_condition(const QuestCommand& command) override { return command.name == "yes"; }
};

class QuestDialogTest : public GameScreensTest {
protected:
    testsupport::TempDir dir;
    Quests quests;
    HostEvents events;
    std::vector<std::string> marks;
    // Counts the calls to the screen's on_finished callback; a conversation must end exactly once.
    int finished = 0;

    // Wraps the snippet as the sub-quests of quest "q" and returns sub-quest "s". If either is
    // missing, the result is nullptr, and open() then gets a null sub-quest.
    SubQuest* load(const std::string& sub_quests)
    {
        const std::string path = dir.file("dialogs.xml");
        testsupport::write_file(path, "<quests><q><sub_quests>" + sub_quests + "</sub_quests></q></quests>");
        quests.load(path);
        return quests.find("q") ? quests.find("q")->find_sub_quest("s") : nullptr;
    }
    std::shared_ptr<QuestDialogScreen> open(SubQuest* sub_quest)
    {
        auto screen = std::make_shared<QuestDialogScreen>(screens.get(), sub_quest, &events,
                                                          [this](const std::string& mark) { marks.push_back(mark); });
        screen->set_on_finished([this] { ++finished; });
        // The screen is pushed as a modal; two frames let it finish appearing before the test
        // reads its controls.
        controller().push_modal_screen_kept(screen);
        frames(2);
        return screen;
    }
    // Clicks the button and lets the screens answer.
    void press(const ravel::wren::Control& button)
    {
        click(button);
        frames(2);
    }
};

TEST_F(QuestDialogTest, OnePhraseHidesTheNavigationAndItsOkEndsTheConversationOnce)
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

    // Its ok runs the sub-quest's actions (here tell_host), ends the conversation once and takes
    // the dialog off, leaving the menu on top.
    press(*page.buttons()[0]);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"tell_host"}));
    EXPECT_EQ(screens->top_screen(), menu.get());
}

TEST_F(QuestDialogTest, PhrasesThenAQuestionWalkForwardAndBack)
{
    SubQuest* s = load(R"(<s><dialog><phrase talker="mira" text="one"/><phrase talker="keeper" text="two"/>
        <question talker="keeper" text="Which?"><answer text="a"/><answer text="b"/></question></dialog></s>)");
    auto screen = open(s);
    auto& page = screen->root_page();
    EXPECT_TRUE(page.next_button().is_visible());
    EXPECT_TRUE(page.next_button().is_enabled());
    EXPECT_FALSE(page.previous_button().is_enabled());
    ASSERT_EQ(page.buttons().size(), 1u);
    // Before the last item only one answer button exists, and it is hidden.
    EXPECT_FALSE(page.buttons()[0]->is_visible()); // ok only on the last item

    press(page.next_button());
    press(page.next_button());
    // Two steps forward reach item 2, the question; its two answers become the buttons and next is
    // disabled.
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

TEST_F(QuestDialogTest, InactiveAnswersLeaveNoGapAndTheMarkCountsEveryAnswer)
{
    SubQuest* s = load(R"(<s><dialog><question talker="keeper" text="Where?">
        <answer text="first"/>
        <answer text="hidden"><active_if><no/></active_if></answer>
        <answer text="third"><active_if><yes/></active_if><actions><chosen/></actions></answer>
      </question></dialog><actions><end/></actions></s>)");
    auto screen = open(s);
    auto& page = screen->root_page();
    // Three answers, one inactive: two buttons, placed 44 pixels apart with no gap where the
    // hidden one would be.
    ASSERT_EQ(page.buttons().size(), 2u);
    EXPECT_EQ(page.buttons()[0]->position(), (ravel::math::Point2i{250, 420}));
    EXPECT_EQ(page.buttons()[1]->position(), (ravel::math::Point2i{250, 464}));
    EXPECT_EQ(page.buttons()[1]->text(), L"third");

    press(*page.buttons()[1]);
    // The mark is the sub-quest's name and the answer's index among all answers, the hidden one
    // included, so the third answer gives "s-2".
    EXPECT_EQ(marks, (std::vector<std::string>{"s-2"}));
    // The answer's actions, then the end of the conversation on the root page.
    EXPECT_EQ(events.log, (std::vector<std::string>{"chosen", "end"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(QuestDialogTest, FollowUpPagesReturnToTheirQuestionOrEndTheWholeConversation)
{
    SubQuest* s = load(R"(<s><dialog><question talker="keeper" text="Ask">
        <answer text="again"><dialog><question talker="mira" text="Sure?"><answer text="back"/></question></dialog></answer>
        <answer text="only once"><active_if><quest_status name="q" status="none"/></active_if>
          <dialog><phrase talker="keeper" text="Done."/></dialog></answer>
      </question></dialog><actions><end/></actions></s>)");
    auto screen = open(s);
    auto& root = screen->root_page();
    ASSERT_EQ(root.buttons().size(), 2u);

    // The "again" answer opens a child page and hides the root; the shown page is the child.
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
    // Choosing "again" and then the child's "back" both mark "s-0": each was answer 0 of its own
    // question.
    EXPECT_EQ(marks, (std::vector<std::string>{"s-0", "s-0"}));
    EXPECT_EQ(finished, 0);

    quests.find("q")->status = 0;
    // Setting the status back to 0 lets "only once" pass again, and show_item tests the answers
    // anew.
    root.show_item();
    frames(2);
    press(*root.buttons()[1]);
    ASSERT_NE(root.child(), nullptr);
    ASSERT_EQ(root.child()->buttons().size(), 1u);
    // The ok on the nested phrase ends the whole conversation, and the root's "end" action runs
    // just once.
    press(*root.child()->buttons()[0]); // the nested ok ends everything
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"end"}));
    EXPECT_EQ(marks.back(), "s-1");
}

TEST_F(QuestDialogTest, DialogsWithNothingToAnswerCanStillBeLeft)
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
    // Each case resets the counter, follows the process log and is left through the last button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        testsupport::ProcessLogTail tail;
        auto screen = open(load(c.script));
        auto& page = screen->root_page();
        // Even with nothing to answer, there is a visible last button to leave by.
        ASSERT_FALSE(page.buttons().empty());
        EXPECT_TRUE(page.buttons().back()->is_visible());
        // A talker with no resource hides the picture and logs the missing resource path.
        if (std::string(c.name) == "missing talker") {
            EXPECT_FALSE(page.picture().is_visible());
            EXPECT_NE(tail.text().find("Can not get resource: root/quests/talkers/nobody"), std::string::npos);
        }
        press(*page.buttons().back());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(screens->top_screen(), menu.get());
        // Clearing the quests makes the next case's load start from an empty set.
        quests.clear();
    }
}

} // namespace
