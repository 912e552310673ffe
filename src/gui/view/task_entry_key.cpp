/*
 * Builds the string-table key of a tasks-list entry. It first picks a branch by play mode and then
 * checks the list's concrete type, so a list whose type does not match its mode gives the empty
 * key. The -1 entry means the necessary action in every mode, and titles are read from per-task
 * vectors with a range check.
 */
#include "gui/view/task_entry_key.h"

#include "logic/play_params.h"
#include "logic/tasks_list.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_pairs.h"
#include "logic/tasks_list_titles.h"

namespace ravel::gloam::gui {

namespace {

// The node of the actions' texts.
const std::string task_entry_actions_root = "menu/actions";

// The entry of `titles` for the task; empty when the list has none.
std::string task_entry_title(const std::vector<std::string>& titles, int task)
{
    return task >= 0 && static_cast<std::size_t>(task) < titles.size() ? titles[static_cast<std::size_t>(task)]
                                                                       : std::string();
}

} // namespace

std::string action_entry_key(const std::string& title_key)
{
    // rfind at position 0 is a prefix test: "menu/actions/open_chest" is returned as given, while
    // "open_chest" becomes "menu/actions/open_chest".
    const std::string under = task_entry_actions_root + "/";
    if (title_key.rfind(under, 0) == 0)
        return title_key;
    return under + title_key;
}

std::string task_entry_key(const logic::TasksList& list, int task, std::int32_t play_mode)
{
    // An action with no title key gives the empty key, not the bare "menu/actions/" node.
    if (task == -1)
        return list.necessary_action().title_key.empty() ? std::string()
                                                         : action_entry_key(list.necessary_action().title_key);
    if (play_mode == logic::by_title) {
        if (const auto* titles = dynamic_cast<const logic::TasksListTitles*>(&list)) {
            const std::string title = task_entry_title(titles->titles, task);
            // An empty title stays empty, so no key is left ending in "menu/objs/" alone.
            return title.empty() ? title : "menu/objs/" + title;
        }
    } else if (play_mode == logic::search_pairs) {
        if (const auto* pairs = dynamic_cast<const logic::TasksListPairs*>(&list)) {
            // In number mode every entry shares one key, whatever the task index.
            if (pairs->task_mode == logic::TasksListPairs::num_mode)
                return "menu/game/interface/tasks_list/pairs/left";
            const std::string title = task_entry_title(pairs->titles, task);
            return title.empty() ? title : "menu/objs/" + title + "/pair";
        }
    } else if (play_mode == logic::search_differences) {
        if (dynamic_cast<const logic::TasksListDifferences*>(&list))
            return "menu/game/interface/tasks_list/differences/left";
    } else if (play_mode == logic::by_keys) {
        if (const auto* groups = dynamic_cast<const logic::TasksListGroups*>(&list))
            if (const auto* group = groups->group(task))
                return "menu/groups/" + group->title;
    }
    return {};
}

} // namespace ravel::gloam::gui
