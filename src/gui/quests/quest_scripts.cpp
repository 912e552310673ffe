/*
 * Runs the quest scripts' lookups, dialog access and actions. An answer's actions and a
 * sub-quest's own actions both pass through SubQuest::run_action, with the sub-quest acting; any
 * name it does not recognise goes to the host's custom_action. Enabling and disabling sub-quests
 * is only reported through QuestsEvents, while status, detail and opened flags are set here
 * directly. A quest_status condition is answered from the owning Quests, and any other condition
 * by the host. quests() holds the single process-wide Quests, created on first use.
 */
#include "gui/quests/quest_scripts.h"

#include <stdexcept>

#include "base/text_conversion.h"

namespace ravel::wren::quests {

const std::string* QuestCommand::find(const std::string& attribute) const
{
    const auto it = attributes.find(attribute);
    return it == attributes.end() ? nullptr : &it->second;
}

namespace {

// Runs every action of the list with `acting` as the acting sub-quest.
void run_action_list(QuestsEvents& events, SubQuest& acting, const QuestCommands& actions)
{
    for (const QuestCommand& command : actions) {
        // A false result means the name is not a script action. Own actions that lack attributes
        // count as run and never reach the host.
        if (!acting.run_action(events, command))
            events.custom_action(command);
    }
}

} // namespace

void QuestDialogAnswer::run_actions(QuestsEvents& events) const
{
    // Without a question or its sub-quest there is no acting sub-quest, so every action, even
    // enable_sub_quest, goes to custom_action.
    if (question && question->sub_quest)
        run_action_list(events, *question->sub_quest, actions);
    else
        for (const QuestCommand& command : actions)
            events.custom_action(command);
}

bool QuestDialogAnswer::is_active(QuestsEvents& events) const
{
    const Quest* quest = question && question->sub_quest ? question->sub_quest->quest : nullptr;
    for (const QuestCommand& condition : conditions) {
        bool holds = false;
        // A "quest_status" condition without a quest to ask cannot hold.
        if (condition.name != "quest_status")
            holds = events.custom_condition(condition);
        else if (quest)
            quest->check_quest_status(condition, holds);
        // Checking stops at the first failing condition, so later custom conditions are not asked.
        if (!holds)
            return false;
    }
    return true;
}

const QuestDialogAnswer& QuestDialogQuestion::answer(int index) const
{
    if (index < 0 || index >= answer_count())
        throw std::out_of_range("QuestDialogQuestion::answer");
    return *answers[static_cast<std::size_t>(index)];
}

int QuestDialogQuestion::index_of(const QuestDialogAnswer* answer) const
{
    // Compares addresses, so an equal answer held elsewhere gives -1.
    for (int i = answer_count() - 1; i >= 0; --i) {
        if (answers[static_cast<std::size_t>(i)].get() == answer)
            return i;
    }
    return -1;
}

const QuestDialogPhrase* QuestDialog::phrase(int index) const
{
    if (index < 0 || index >= item_count())
        throw std::out_of_range("QuestDialog::phrase");
    return items[static_cast<std::size_t>(index)].first.get();
}

const QuestDialogQuestion* QuestDialog::question(int index) const
{
    if (index < 0 || index >= item_count())
        throw std::out_of_range("QuestDialog::question");
    return items[static_cast<std::size_t>(index)].second.get();
}

void QuestDialog::visit(QuestDialogEvents& events, int index) const
{
    // Unlike phrase() and question(), this silently ignores an index out of range.
    if (index < 0 || index >= item_count())
        return;
    const Item& item = items[static_cast<std::size_t>(index)];
    // A phrase takes precedence if both sides are set; an item with neither side calls nothing.
    if (item.first)
        events.fill_phrase(*item.first);
    else if (item.second)
        events.fill_question(*item.second);
}

bool SubQuest::run_action(QuestsEvents& events, const QuestCommand& command)
{
    const std::string& action = command.name;
    const bool enable = action == "enable_sub_quest";
    const bool disable = action == "disable_sub_quest";
    const bool next = action == "next_sub_quest";
    const bool open_next = action == "open_next_sub_quest";
    if (enable || disable || next || open_next) {
        const std::string* name = command.find("name");
        // Without a name attribute, all four actions do nothing and still count as run.
        if (!name)
            return true;
        SubQuest* target = nullptr;
        // Disable with an empty name targets this sub-quest itself. Any other name is looked up in
        // the owning quest, and an unknown name leaves target null. Without a quest, only the
        // empty-name disable finds a target.
        if (quest)
            target = disable && name->empty() ? this : quest->find_sub_quest(*name);
        else if (disable && name->empty())
            target = this;
        if (disable) {
            if (target)
                events.sub_quest_disabled(target);
            return true;
        }
        // Enable, next and open_next report the target enabled, and open_next also marks it
        // opened.
        if (target) {
            events.sub_quest_enabled(target);
            if (open_next)
                target->opened = true;
        }
        // Next and open_next then disable the acting sub-quest, reported after the enable, even
        // when the name matched nothing.
        if (next || open_next)
            events.sub_quest_disabled(this);
        return true;
    }
    if (action == "set_detail") {
        // The narrow text is widened into the quest's detail. Without a quest, nothing changes.
        if (const std::string* text = command.find("text"); text && quest)
            quest->detail = widen(*text);
        return true;
    }
    if (action == "set_quest_status") {
        const std::string* status = command.find("status");
        if (!status || !quest)
            return true;
        // "done" sets status 1 and disables the acting sub-quest. "none" resets status to 0
        // without enabling anything. Any other value changes nothing.
        if (*status == "done") {
            quest->status = 1;
            events.sub_quest_disabled(this);
        } else if (*status == "none") {
            quest->status = 0;
        }
        return true;
    }
    return false;
}

void SubQuest::run_actions(QuestsEvents& events) { run_action_list(events, *this, actions); }

SubQuest* Quest::find_sub_quest(const std::string& sub_quest) const
{
    const auto it = sub_quests.find(sub_quest);
    return it == sub_quests.end() ? nullptr : it->second.get();
}

bool Quest::check_quest_status(const QuestCommand& command, bool& holds) const
{
    if (command.name != "quest_status")
        return false;
    // holds is reset before any lookup, so every failing path leaves it false.
    holds = false;
    const std::string* name = command.find("name");
    const std::string* status = command.find("status");
    // The quest asked about is looked up by name in the owning Quests, so it may be a different
    // quest from this one.
    const Quest* asked = name && owner ? owner->find(*name) : nullptr;
    if (asked && status) {
        if (*status == "done")
            holds = asked->status == 1;
        else if (*status == "none")
            holds = asked->status == 0;
    }
    return true;
}

Quest* Quests::find(const std::string& name) const
{
    const auto it = quests_.find(name);
    return it == quests_.end() ? nullptr : it->second.get();
}

Quests& quests()
{
    // A function-local static, built on the first call and shared by every caller.
    static Quests instance;
    return instance;
}

std::vector<std::string> split_name_list(const std::string& value)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // Take "a; b;;c ". It gives a, b, an empty piece, and "c " with its trailing space.
        const std::size_t separator = value.find(';', start);
        if (separator == std::string::npos) {
            // A trailing ";" adds nothing: "a;" gives only a.
            if (start < value.size())
                pieces.push_back(value.substr(start));
            return pieces;
        }
        pieces.push_back(value.substr(start, separator - start));
        start = separator + 1;
        // Only bytes right after a separator are skipped. The cast keeps bytes of 128 and above,
        // as in UTF-8 sequences, from reading as negative and being skipped.
        while (start < value.size() && static_cast<unsigned char>(value[start]) <= 32)
            ++start;
    }
}

} // namespace ravel::wren::quests
