#pragma once
// The quest scripts: the conversations and scenario texts of the campaign, read once per run
// from the levels folder's "dialogs.xml".
//
// A quest is a set of named sub-quests; a sub-quest owns one dialog (phrases and questions in
// script order); a question offers answers, and an answer may be shown only under conditions,
// may run actions and may lead into a follow-up dialog. Everything the scripts do to the outside
// world goes through `QuestsEvents`, which the host supplies; a plain `QuestsEvents` is a valid
// host that does nothing (and whose custom conditions never hold).
//
// All progress (status, detail, opened flags, enabled lists) lives only in memory. Reading never
// fails loudly: an unreadable file, or one without a top-level "quests" element, leaves the map as
// it was; unknown elements and attributes are ignored. Narrow texts are UTF-8. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ravel::wren::quests {

class Quests;
class Quest;
class SubQuest;
class QuestDialog;
class QuestDialogQuestion;

// One action or condition: the element name and its attributes (values as UTF-8).
struct QuestCommand {
    std::string name;
    std::map<std::string, std::string> attributes;

    // The attribute's value, or null when the command lacks it.
    const std::string* find(const std::string& attribute) const;
};
using QuestCommands = std::vector<QuestCommand>;

// The host's callbacks.
class QuestsEvents {
public:
    virtual ~QuestsEvents() = default;
    // Reserved for a numeric notification; nothing in the game calls it.
    virtual void on_notify(int /*value*/) {}
    virtual void sub_quest_enabled(SubQuest* /*sub_quest*/) {}
    virtual void sub_quest_disabled(SubQuest* /*sub_quest*/) {}
    // An action whose name none of the scripts' own actions has.
    virtual void custom_action(const QuestCommand& /*command*/) {}
    // A condition other than "quest_status".
    virtual bool custom_condition(const QuestCommand& /*command*/) { return false; }
};

struct QuestDialogPhrase {
    std::string talker; // names the talker's picture
    std::wstring text;
};

// The visitor a dialog item is handed to.
class QuestDialogEvents {
public:
    virtual ~QuestDialogEvents() = default;
    virtual void fill_phrase(const QuestDialogPhrase& /*phrase*/) {}
    virtual void fill_question(const QuestDialogQuestion& /*question*/) {}
};

class QuestDialogAnswer {
public:
    QuestDialogQuestion* question = nullptr;
    std::wstring text;
    std::shared_ptr<QuestDialog> dialog; // the follow-up dialog, may be null
    QuestCommands actions;
    QuestCommands conditions;

    // Runs the actions with the question's sub-quest as the acting one; an action the scripts do
    // not know goes to `custom_action`.
    void run_actions(QuestsEvents& events) const;
    // True when every condition holds (checked in order, the first false one decides); an answer
    // without conditions is active. A "quest_status" condition that names no existing quest, or
    // lacks an attribute, or asks for a status other than "done" or "none", does not hold.
    bool is_active(QuestsEvents& events) const;
};

class QuestDialogQuestion {
public:
    SubQuest* sub_quest = nullptr; // also for questions inside follow-up dialogs
    QuestDialogPhrase phrase;
    std::vector<std::shared_ptr<QuestDialogAnswer>> answers;

    int answer_count() const { return static_cast<int>(answers.size()); }
    // Throws std::out_of_range for an index outside the answers.
    const QuestDialogAnswer& answer(int index) const;
    // The 0-based position of the answer, -1 when it is not one of this question's.
    int index_of(const QuestDialogAnswer* answer) const;
};

class QuestDialog {
public:
    // Exactly one of the two is set.
    using Item = std::pair<std::shared_ptr<QuestDialogPhrase>, std::shared_ptr<QuestDialogQuestion>>;
    std::vector<Item> items;

    int item_count() const { return static_cast<int>(items.size()); }
    // The item's phrase or question, null for the other kind; std::out_of_range outside the items.
    const QuestDialogPhrase* phrase(int index) const;
    const QuestDialogQuestion* question(int index) const;
    // Hands the item to the visitor; nothing for an index outside the items.
    void visit(QuestDialogEvents& events, int index) const;
};

class SubQuest {
public:
    Quest* quest = nullptr;
    std::string name; // the campaign's dialog id
    std::wstring header;
    std::string holder;
    bool opened = false;
    std::shared_ptr<QuestDialog> dialog; // may be null
    QuestCommands actions;

    // Runs one action with this sub-quest as the acting one; false when the name is none of the
    // scripts' own actions. An own action whose needed attribute is absent does nothing and still
    // counts as run.
    bool run_action(QuestsEvents& events, const QuestCommand& command);
    // Runs every action in order; unknown ones go to `custom_action`.
    void run_actions(QuestsEvents& events);
};

class Quest {
public:
    Quests* owner = nullptr;
    std::string name;
    std::wstring header;
    std::wstring detail;
    int status = 0;                  // 0 none, 1 done
    QuestCommands enable_conditions; // kept, never evaluated
    std::map<std::string, std::shared_ptr<SubQuest>> sub_quests;
    std::vector<std::string> initially_enabled;
    std::vector<std::string> enabled;

    SubQuest* find_sub_quest(const std::string& name) const;
    // False when the command is not "quest_status"; otherwise true with the result in `holds`.
    bool check_quest_status(const QuestCommand& command, bool& holds) const;
};

class Quests {
public:
    // Reads the script file; a quest of a name already held takes over the old one's status (and
    // its enabled list when both initial lists are equal) and replaces it.
    void load(const std::string& path);
    Quest* find(const std::string& name) const;

    const std::map<std::string, std::shared_ptr<Quest>>& all() const { return quests_; }
    void clear() { quests_.clear(); }

private:
    std::map<std::string, std::shared_ptr<Quest>> quests_;
};

// The process-wide quest scripts (empty until loaded).
Quests& quests();

// The pieces of a ";"-separated name list: blanks (codes up to 32) after each ";" are skipped,
// blanks before a ";" and at the very start stay, two ";" in a row give an empty piece, and the
// rest after the last ";" counts only when it is not empty.
std::vector<std::string> split_name_list(const std::string& value);

// Replaces the texts of every quest from the language file under the node path `root`; a text
// changes only where its node and attribute exist. False when the file cannot be read.
bool load_quest_texts(const std::string& language_file, const std::string& root, Quests& quests);

} // namespace ravel::wren::quests
