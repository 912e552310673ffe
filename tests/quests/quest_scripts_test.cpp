// The quest scripts read from XML and run against a recording host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/quests/quest_scripts.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using namespace ravel::wren::quests;

// Writes each step of the host's work as a line.
class RecordingEvents : public QuestsEvents {
public:
    // Each host call appends a line to log in call order, made of a verb and a name.
    std::vector<std::string> log;
    // This is the value every custom condition reports, so a test can make host conditions hold or
    // fail.
    bool custom_answer = true;

    void sub_quest_enabled(SubQuest* sub_quest) override { log.push_back("enabled " + sub_quest->name); }
    void sub_quest_disabled(SubQuest* sub_quest) override { log.push_back("disabled " + sub_quest->name); }
    void custom_action(const QuestCommand& command) override { log.push_back("custom " + command.name); }
    bool custom_condition(const QuestCommand& command) override
    {
        log.push_back("condition " + command.name);
        return custom_answer;
    }
};

class QuestScripts : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    Quests quests;

    void load(const std::string& body)
    {
        const std::string path = dir.file("dialogs.xml");
        // The byte-order mark makes the XML reader decode UTF-8 (without it a byte is a character).
        testsupport::write_file(path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quests>" + body +
                                          "</quests>");
        quests.load(path);
    }
    // The lookup goes first by quest name and then by sub-quest name; a failed step is reported
    // through EXPECT_NE.
    SubQuest& sub(const std::string& quest, const std::string& name)
    {
        Quest* q = quests.find(quest);
        EXPECT_NE(q, nullptr);
        SubQuest* s = q ? q->find_sub_quest(name) : nullptr;
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
};

TEST(QuestNameList, SplitsAtSeparatorsKeepingEmptyAndLeadingBlankPieces)
{
    // The cases show the splitting rules: blanks after a separator are dropped, but a leading
    // blank at the start of the string stays. An empty piece between two separators is kept, while
    // nothing after the last separator, or only blanks there, adds no piece. A lone ";" still
    // gives one empty piece.
    const struct {
        std::string value;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a; b;;c;", {"a", "b", "", "c"}},
        {" a;b", {" a", "b"}},
        {"a ;\t\n b", {"a ", "b"}},
        {"", {}},
        {";", {""}},
        {"a;  ", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_name_list(c.value), c.pieces) << '"' << c.value << '"';
}

TEST_F(QuestScripts, ReadsQuestsSubQuestsAndNestedDialogs)
{
    // The sub-quest a has two dialog elements and two actions elements, and the unknown ignored
    // element is not a dialog item.
    load(R"(<q header="Дом" enabled_sub_quests="a; b;;c;b">
      <enable_condition><quest_status name="q" status="none"/></enable_condition>
      <sub_quests>
        <a holder="keeper" header="First">
          <dialog><phrase talker="t1" text="one"/></dialog>
          <dialog>
            <phrase talker="keeper" text="Привет"/>
            <question talker="mira" text="why?">
              <answer text="yes"><actions><set_detail text="d"/></actions></answer>
              <answer text="more"><dialog><question text="deep"><answer text="x"/></question></dialog></answer>
            </question>
            <ignored/>
          </dialog>
          <actions><enable_sub_quest name="b"/></actions>
          <actions><custom_one k="v"/></actions>
        </a>
        <b/>
      </sub_quests>
    </q>)");
    Quest* q = quests.find("q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->header, L"Дом");
    // A freshly read quest has status 0.
    EXPECT_EQ(q->status, 0);
    ASSERT_EQ(q->enable_conditions.size(), 1u);
    // "b" mentioned twice ends up once, at its last place.
    EXPECT_EQ(q->initially_enabled, (std::vector<std::string>{"a", "", "c", "b"}));
    EXPECT_EQ(q->enabled, q->initially_enabled);

    SubQuest& a = sub("q", "a");
    EXPECT_EQ(a.holder, "keeper");
    EXPECT_EQ(a.header, L"First");
    ASSERT_NE(a.dialog, nullptr);
    ASSERT_EQ(a.dialog->item_count(), 2); // the last dialog counts
    ASSERT_NE(a.dialog->phrase(0), nullptr);
    // Item 0 is a phrase, so asking for it as a question gives null; an index past the end throws
    // out_of_range instead.
    EXPECT_EQ(a.dialog->question(0), nullptr);
    EXPECT_EQ(a.dialog->phrase(0)->text, L"Привет");
    const QuestDialogQuestion* question = a.dialog->question(1);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->phrase.talker, "mira");
    EXPECT_EQ(question->sub_quest, &a);
    ASSERT_EQ(question->answer_count(), 2);
    // index_of gives an answer's position within this question; an answer belonging to another
    // question gives -1.
    EXPECT_EQ(question->index_of(&question->answer(1)), 1);
    const QuestDialog* follow_up = question->answer(1).dialog.get();
    ASSERT_NE(follow_up, nullptr);
    const QuestDialogQuestion* deep = follow_up->question(0);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->sub_quest, &a); // questions of follow-ups still act for the sub-quest
    EXPECT_EQ(question->index_of(&deep->answer(0)), -1);
    EXPECT_THROW(a.dialog->phrase(2), std::out_of_range);
    EXPECT_THROW(question->answer(2), std::out_of_range);
    ASSERT_EQ(a.actions.size(), 2u); // several "actions" add up
    // The second actions element holds custom_one, whose attributes are kept as a name-to-value
    // map.
    EXPECT_EQ(a.actions[1].attributes.at("k"), "v");

    SubQuest& b = sub("q", "b");
    // An empty element gives a sub-quest with no dialog, header or holder.
    EXPECT_EQ(b.dialog, nullptr);
    EXPECT_TRUE(b.header.empty());
    EXPECT_TRUE(b.holder.empty());
}

TEST_F(QuestScripts, ActionsReachTheHostAsTheirNamesSay)
{
    load(R"(<q><sub_quests><s/><t/></sub_quests></q>)");
    SubQuest& s = sub("q", "s");
    // Every case runs on the same sub-quest s with a fresh recorder. An empty name means s itself,
    // while a missing name attribute or an unknown target calls nothing. next_sub_quest enables
    // its target before it disables s. Status done disables s; none and unknown statuses reach no
    // host call.
    const struct {
        QuestCommand command;
        std::vector<std::string> log;
    } cases[] = {
        {{"enable_sub_quest", {{"name", "t"}}}, {"enabled t"}},
        {{"enable_sub_quest", {{"name", "missing"}}}, {}},
        {{"disable_sub_quest", {{"name", "t"}}}, {"disabled t"}},
        {{"disable_sub_quest", {{"name", ""}}}, {"disabled s"}},
        {{"disable_sub_quest", {}}, {}},
        {{"next_sub_quest", {{"name", "t"}}}, {"enabled t", "disabled s"}},
        {{"next_sub_quest", {{"name", "missing"}}}, {"disabled s"}},
        {{"next_sub_quest", {}}, {}},
        {{"open_next_sub_quest", {{"name", "missing"}}}, {"disabled s"}},
        {{"open_next_sub_quest", {}}, {}},
        {{"set_quest_status", {{"status", "none"}}}, {}},
        {{"set_quest_status", {{"status", "done"}}}, {"disabled s"}},
        {{"set_quest_status", {{"status", "other"}}}, {}},
        {{"set_detail", {}}, {}},
    };
    for (const auto& c : cases) {
        RecordingEvents events;
        EXPECT_TRUE(s.run_action(events, c.command)) << c.command.name;
        EXPECT_EQ(events.log, c.log) << c.command.name;
    }
    RecordingEvents events;
    // An unknown action name returns false and does not reach the host.
    EXPECT_FALSE(s.run_action(events, {"play_sound", {}}));
    EXPECT_TRUE(events.log.empty());
}

TEST_F(QuestScripts, ActionListsChangeTheQuestAndPassUnknownNamesOn)
{
    load(R"(<q><sub_quests>
      <s><actions>
        <open_next_sub_quest name="t"/><unknown_action/><set_detail text="Сад"/><set_quest_status status="done"/>
      </actions></s>
      <t/>
    </sub_quests></q>)");
    SubQuest& s = sub("q", "s");
    RecordingEvents events;
    s.run_actions(events);
    // open_next_sub_quest gives enabled t then disabled s; unknown_action goes to custom_action;
    // set_quest_status done disables s a second time.
    EXPECT_EQ(events.log, (std::vector<std::string>{"enabled t", "disabled s", "custom unknown_action", "disabled s"}));
    // Beyond the host calls, opening t marks it opened, set_detail stores the text on the quest,
    // and done sets the status to 1.
    EXPECT_TRUE(sub("q", "t").opened);
    EXPECT_EQ(quests.find("q")->detail, L"Сад");
    EXPECT_EQ(quests.find("q")->status, 1);

    QuestCommand back{"set_quest_status", {{"status", "none"}}};
    s.run_action(events, back);
    // Setting status none brings the status back to 0.
    EXPECT_EQ(quests.find("q")->status, 0);
}

TEST_F(QuestScripts, AnswersActForTheirSubQuestAndCheckConditionsInOrder)
{
    // The first answer's conditions are a quest status check followed by ask_host, a name the
    // reader does not know, which goes to custom_condition.
    load(R"(<done_quest/>
    <q><sub_quests><s><dialog><question><answer>
        <active_if><quest_status name="done_quest" status="done"/><ask_host/></active_if>
        <actions><disable_sub_quest name=""/><custom/></actions>
      </answer>
      <answer><active_if><quest_status name="nowhere" status="none"/></active_if></answer>
      <answer><active_if><quest_status name="q" status="none"/></active_if></answer>
      <answer/>
    </question></dialog></s></sub_quests></q>)");
    // Status 1 is what a done status sets, as the actions test shows.
    quests.find("done_quest")->status = 1;
    const QuestDialogQuestion& question = *sub("q", "s").dialog->question(0);
    const QuestDialogAnswer& first = question.answer(0);

    QuestsEvents plain;
    // The base QuestsEvents answers custom conditions with false.
    EXPECT_FALSE(first.is_active(plain)); // the default host's conditions never hold
    RecordingEvents events;
    EXPECT_TRUE(first.is_active(events));
    EXPECT_EQ(events.log, (std::vector<std::string>{"condition ask_host"}));
    quests.find("done_quest")->status = 0;
    events.log.clear();
    // With done_quest at status 0 the first condition fails, so ask_host is never asked.
    EXPECT_FALSE(first.is_active(events));
    EXPECT_TRUE(events.log.empty()); // the first false condition decides

    // A status check against a quest that does not exist fails, even for none.
    EXPECT_FALSE(question.answer(1).is_active(plain)); // a quest that does not exist
    EXPECT_TRUE(question.answer(2).is_active(plain));
    // An answer without active_if is always active.
    EXPECT_TRUE(question.answer(3).is_active(plain));

    events.log.clear();
    first.run_actions(events);
    // An empty name in disable_sub_quest means the answer's own sub-quest s; custom reaches the
    // host.
    EXPECT_EQ(events.log, (std::vector<std::string>{"disabled s", "custom custom"}));
}

TEST_F(QuestScripts, VisitHandsEachItemToItsKind)
{
    struct Visitor : QuestDialogEvents {
        std::vector<std::wstring> seen;
        void fill_phrase(const QuestDialogPhrase& phrase) override { seen.push_back(L"phrase " + phrase.text); }
        void fill_question(const QuestDialogQuestion& question) override
        {
            seen.push_back(L"question " + question.phrase.text);
        }
    };
    load(R"(<q><sub_quests><s><dialog><phrase text="p"/><question text="q"/></dialog></s>
      <empty><dialog/></empty></sub_quests></q>)");
    Visitor visitor;
    // Indices -1 and 2 lie outside the two items and produce no call; 0 and 1 go to fill_phrase
    // and fill_question by kind.
    for (int i = -1; i <= 2; ++i)
        sub("q", "s").dialog->visit(visitor, i);
    EXPECT_EQ(visitor.seen, (std::vector<std::wstring>{L"phrase p", L"question q"}));
    const QuestDialog& empty = *sub("q", "empty").dialog;
    EXPECT_EQ(empty.item_count(), 0);
    empty.visit(visitor, 0);
    EXPECT_EQ(visitor.seen.size(), 2u);
}

TEST_F(QuestScripts, ReloadKeepsProgressAndBadFilesChangeNothing)
{
    load(R"(<q enabled_sub_quests="a;b"/><r enabled_sub_quests="a"/>)");
    quests.find("q")->status = 1;
    quests.find("q")->enabled = {"b"};
    quests.find("r")->enabled = {};
    // On reload, q keeps the same initial list and appears twice, yet its status and enabled list
    // survive. r brings a different initial list, so its enabled list becomes the new one.
    load(R"(<q enabled_sub_quests="a;b"/><r enabled_sub_quests="x"/><q enabled_sub_quests="a;b"/>)");
    EXPECT_EQ(quests.find("q")->status, 1);
    EXPECT_EQ(quests.find("q")->enabled, (std::vector<std::string>{"b"}));
    EXPECT_EQ(quests.find("r")->enabled, (std::vector<std::string>{"x"})); // another initial list

    const std::string wrong_top = dir.file("other.xml");
    testsupport::write_file(wrong_top, "<not_quests><z/></not_quests>");
    // A file whose top element is not quests, and a file that does not exist, both leave the two
    // loaded quests in place.
    for (const std::string& path : {wrong_top, dir.file("missing.xml")}) {
        quests.load(path);
        EXPECT_EQ(quests.all().size(), 2u) << path;
    }
}

TEST_F(QuestScripts, LanguageFileReplacesTextsByItemPosition)
{
    load(R"(<q header="h"><sub_quests>
      <s header="sh"><dialog>
        <phrase talker="k" text="p1"/><phrase text="p2"/>
        <question text="q"><answer text="a1"/><answer text="a2"><dialog><question text="fq"/><phrase text="fp"/></dialog></answer></question>
      </dialog></s>
      <t><dialog><question text="tq"/><phrase text="t2"/><phrase text="t3"/></dialog></t>
    </sub_quests></q>)");
    const std::string language = dir.file("en.xml");
    // phrase_N and answer_N address the item at position N minus one; phrase_3 in s points at the
    // question, so it changes nothing.
    testsupport::write_file(language, R"(<menu><dialogs><quests><q header="H"><sub_quests>
      <s><dialog>
        <phrase_1 text="P1"/><phrase_2 text="P2"/><phrase_3 text="unused"/>
        <question text="Q"><answer_2 text="A2"><question text="FQ"/><phrase_2 text="FP"/></answer_2></question>
      </dialog></s>
      <t><dialog><question text="TQ"/><phrase_2 text="T2"/><phrase_3 other="x"/></dialog></t>
    </sub_quests></q></quests></dialogs></menu>)");
    EXPECT_TRUE(load_quest_texts(language, "menu/dialogs", quests));
    EXPECT_EQ(quests.find("q")->header, L"H");
    SubQuest& s = sub("q", "s");
    EXPECT_EQ(s.header, L"sh"); // no node attribute: kept
    EXPECT_EQ(s.dialog->phrase(0)->text, L"P1");
    // Only text is replaced, and the talker stays as it was.
    EXPECT_EQ(s.dialog->phrase(0)->talker, "k");
    EXPECT_EQ(s.dialog->phrase(1)->text, L"P2");
    const QuestDialogQuestion& q = *s.dialog->question(2);
    EXPECT_EQ(q.phrase.text, L"Q");
    EXPECT_EQ(q.answer(0).text, L"a1");
    EXPECT_EQ(q.answer(1).text, L"A2");
    EXPECT_EQ(q.answer(1).dialog->question(0)->phrase.text, L"FQ");
    EXPECT_EQ(q.answer(1).dialog->phrase(1)->text, L"FP");
    const QuestDialog& t = *sub("q", "t").dialog;
    EXPECT_EQ(t.question(0)->phrase.text, L"TQ");
    EXPECT_EQ(t.phrase(1)->text, L"T2");
    // phrase_3 in t has no text attribute, so t3 stays.
    EXPECT_EQ(t.phrase(2)->text, L"t3");

    // A missing language file returns false and undoes none of the earlier replacements.
    EXPECT_FALSE(load_quest_texts(dir.file("missing.xml"), "menu/dialogs", quests));
    EXPECT_EQ(quests.find("q")->header, L"H");
}

TEST(QuestScriptsGameData, TheCampaignDialogsReadWhole)
{
    // The campaign file is read from the source tree, and every initially enabled sub-quest there
    // must have a dialog with at least one item.
    const std::string path = testsupport::source_dir() + "/data/Data/Logic/Levels/dialogs.xml";
    Quests quests;
    quests.load(path);
    Quest* q = quests.find("q");
    ASSERT_NE(q, nullptr);
    for (const std::string& name : q->initially_enabled) {
        SubQuest* sub_quest = q->find_sub_quest(name);
        ASSERT_NE(sub_quest, nullptr) << name;
        ASSERT_NE(sub_quest->dialog, nullptr) << name;
        EXPECT_GT(sub_quest->dialog->item_count(), 0) << name;
    }
    // The file's contents are passed to keep_fuzz_seed under the quest_scripts group.
    testsupport::keep_fuzz_seed("quest_scripts", "dialogs.xml", testsupport::read_file(path));
}

} // namespace
