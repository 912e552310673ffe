// Reading the quest scripts from their XML file, and replacing their texts from the language file.
#include <algorithm>

#include "base/text_conversion.h"
#include "gui/quests/quest_scripts.h"
#include "wren/xml_node_tree.h"

namespace ravel::wren::quests {

namespace {

using xml::Node;
using xml::NodePtr;

// An absent attribute reads as an empty text.
std::wstring wide_attribute(const Node& node, const std::string& name)
{
    return node.find_attribute(name).value_or(std::wstring());
}

// The same attribute as narrow text, converted from the wide value.
std::string narrow_attribute(const Node& node, const std::string& name) { return narrow(wide_attribute(node, name)); }

// A command keeps its element name and every attribute converted to narrow text. Its child
// elements are not read.
QuestCommand read_command(const Node& node)
{
    QuestCommand command;
    command.name = node.name;
    for (const auto& [name, value] : node.attributes)
        command.attributes[name] = narrow(value);
    return command;
}

// Each child element becomes one command in document order, whatever its name.
void append_commands(const Node& node, QuestCommands& out)
{
    for (const NodePtr& child : node.children)
        out.push_back(read_command(*child));
}

QuestDialogPhrase read_phrase(const Node& node)
{
    return QuestDialogPhrase{narrow_attribute(node, "talker"), wide_attribute(node, "text")};
}

// Declared ahead because answers and dialogs nest inside each other: an answer may hold a
// follow-up dialog whose questions hold answers again.
std::shared_ptr<QuestDialog> read_dialog(const Node& node, SubQuest* sub_quest);

std::shared_ptr<QuestDialogAnswer> read_answer(const Node& node, QuestDialogQuestion* question)
{
    auto answer = std::make_shared<QuestDialogAnswer>();
    // The raw back pointer stays valid while the question's shared pointer, held by its dialog,
    // lives.
    answer->question = question;
    answer->text = wide_attribute(node, "text");
    // Repeated active_if or actions lists add up, and a later dialog child replaces an earlier
    // one. A follow-up dialog gets the question's sub-quest, so its answers act for the same
    // sub-quest. Other children are ignored.
    for (const NodePtr& child : node.children) {
        if (child->name == "active_if")
            append_commands(*child, answer->conditions);
        else if (child->name == "dialog")
            answer->dialog = read_dialog(*child, question->sub_quest);
        else if (child->name == "actions")
            append_commands(*child, answer->actions);
    }
    return answer;
}

std::shared_ptr<QuestDialogQuestion> read_question(const Node& node, SubQuest* sub_quest)
{
    auto question = std::make_shared<QuestDialogQuestion>();
    question->sub_quest = sub_quest;
    // The question's own talker and text come from the question element's attributes. Only its
    // answer children are read.
    question->phrase = read_phrase(node);
    for (const NodePtr& child : node.children) {
        if (child->name == "answer")
            question->answers.push_back(read_answer(*child, question.get()));
    }
    return question;
}

std::shared_ptr<QuestDialog> read_dialog(const Node& node, SubQuest* sub_quest)
{
    auto dialog = std::make_shared<QuestDialog>();
    for (const NodePtr& child : node.children) {
        // Each item sets exactly one side of the pair, and phrases and questions keep their
        // document order. Other children are skipped.
        if (child->name == "phrase")
            dialog->items.emplace_back(std::make_shared<QuestDialogPhrase>(read_phrase(*child)), nullptr);
        else if (child->name == "question")
            dialog->items.emplace_back(nullptr, read_question(*child, sub_quest));
    }
    return dialog;
}

std::shared_ptr<SubQuest> read_sub_quest(const Node& node, Quest* quest)
{
    auto sub_quest = std::make_shared<SubQuest>();
    sub_quest->quest = quest;
    // The element name becomes the sub-quest's name, later used as the key under its quest.
    sub_quest->name = node.name;
    sub_quest->holder = narrow_attribute(node, "holder");
    sub_quest->header = wide_attribute(node, "header");
    // A later dialog child replaces an earlier one, while actions lists add up.
    for (const NodePtr& child : node.children) {
        if (child->name == "dialog")
            sub_quest->dialog = read_dialog(*child, sub_quest.get());
        else if (child->name == "actions")
            append_commands(*child, sub_quest->actions);
    }
    return sub_quest;
}

void erase_name(std::vector<std::string>& names, const std::string& name)
{
    // Removes every copy of the name, not just the first.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

std::shared_ptr<Quest> read_quest(const Node& node, Quests* owner)
{
    auto quest = std::make_shared<Quest>();
    quest->owner = owner;
    quest->name = node.name;
    quest->header = wide_attribute(node, "header");
    for (const NodePtr& child : node.children) {
        // Repeated enable_condition lists add up into one.
        if (child->name == "enable_condition") {
            append_commands(*child, quest->enable_conditions);
        } else if (child->name == "sub_quests") {
            // Every child of sub_quests is read and keyed by element name. A repeated name keeps
            // the last one.
            for (const NodePtr& sub : child->children)
                quest->sub_quests[sub->name] = read_sub_quest(*sub, quest.get());
        }
    }
    // Take the list "a; b;a". The split gives a, b, a. Each piece is erased and then appended, so
    // both lists end as b, a, without duplicates and with the last mention deciding the order.
    if (const auto list = node.find_attribute("enabled_sub_quests")) {
        for (const std::string& piece : split_name_list(narrow(*list))) {
            erase_name(quest->initially_enabled, piece);
            erase_name(quest->enabled, piece);
            quest->initially_enabled.push_back(piece);
            quest->enabled.push_back(piece);
        }
    }
    return quest;
}

// Texts from the language file -------------------------------------------------------------

void replace_text(const xml::XmlNodeReader& language, const std::string& path, const std::string& attribute,
                  std::wstring& text)
{
    xml::read_attribute_text(language, path, attribute, text);
}

// Texts are found by 1-based positions under path. A follow-up dialog's items sit directly under
// its answer's node, for example path/question/answer_2/phrase_1.
void replace_dialog_texts(const xml::XmlNodeReader& language, const std::string& path, QuestDialog& dialog)
{
    for (int i = 0; i < dialog.item_count(); ++i) {
        QuestDialog::Item& item = dialog.items[static_cast<std::size_t>(i)];
        if (item.first) {
            // The number counts all items, questions included: a phrase that follows one question
            // reads "phrase_2".
            replace_text(language, path + "/phrase_" + std::to_string(i + 1), "text", item.first->text);
            continue;
        }
        if (!item.second)
            continue;
        QuestDialogQuestion& question = *item.second;
        // Every question of one dialog reads from the same unnumbered "question" node.
        const std::string question_path = path + "/question";
        replace_text(language, question_path, "text", question.phrase.text);
        for (int a = 0; a < question.answer_count(); ++a) {
            QuestDialogAnswer& answer = *question.answers[static_cast<std::size_t>(a)];
            // Answers are numbered from 1 within their question.
            const std::string answer_path = question_path + "/answer_" + std::to_string(a + 1);
            replace_text(language, answer_path, "text", answer.text);
            if (answer.dialog)
                replace_dialog_texts(language, answer_path, *answer.dialog);
        }
    }
}

} // namespace

void Quests::load(const std::string& path)
{
    xml::XmlNodeReader reader;
    if (!reader.load(path))
        return;
    // Only the first top-level "quests" element is read.
    const auto top = std::find_if(reader.nodes().begin(), reader.nodes().end(),
                                  [](const NodePtr& node) { return node->name == "quests"; });
    if (top == reader.nodes().end())
        return;
    for (const NodePtr& child : (*top)->children) {
        std::shared_ptr<Quest> quest = read_quest(*child, this);
        // operator[] inserts a null entry for a new name, so a null entry here means the quest was
        // not yet held.
        auto& entry = quests_[quest->name];
        if (entry) {
            // A reloaded quest keeps its status. It keeps the old enabled list only when its
            // initial list is unchanged; otherwise its new lists apply. Detail and the sub-quests'
            // opened flags start over, because the quest and its sub-quests are new objects.
            quest->status = entry->status;
            if (quest->initially_enabled == entry->initially_enabled)
                quest->enabled = entry->enabled;
        }
        entry = std::move(quest);
    }
}

bool load_quest_texts(const std::string& language_file, const std::string& root, Quests& quests)
{
    xml::XmlNodeReader language;
    if (!language.load(language_file))
        return false;
    for (const auto& [quest_name, quest] : quests.all()) {
        // Paths follow the map keys, which load takes from the quest names. Quest "q1" under root
        // "lang" reads "lang/quests/q1", and its sub-quest "s" reads
        // "lang/quests/q1/sub_quests/s".
        const std::string quest_path = root + "/quests/" + quest_name;
        replace_text(language, quest_path, "header", quest->header);
        for (const auto& [sub_name, sub_quest] : quest->sub_quests) {
            const std::string sub_path = quest_path + "/sub_quests/" + sub_name;
            replace_text(language, sub_path, "header", sub_quest->header);
            if (sub_quest->dialog)
                replace_dialog_texts(language, sub_path + "/dialog", *sub_quest->dialog);
        }
    }
    // True once the file is read, even when no text changed.
    return true;
}

} // namespace ravel::wren::quests
