/*
 * Implements the pairs mode in two forms chosen by task_mode. In num_mode a single task counts the
 * remaining pairs down. In titles_mode each title is a task, and an object matches through its
 * title among the shown tasks. Hints look for two objects with the same title, leaving out objects
 * whose data is of the dynamic kind.
 */
#include "logic/tasks_list_pairs.h"

#include <utility>

#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

bool is_dynamic_description(const MaterialObj& obj)
{
    // True only when the object has data and that data is of the dynamic kind; such objects never
    // join a hint pair.
    const auto data = obj.obj_data();
    return data && data->kind == ObjData::dynamic_kind;
}

} // namespace

bool TasksListPairs::is_task_object(const MaterialObj* obj) const
{
    // In num_mode every object counts as a task object while pairs remain, whatever its title.
    if (task_mode == num_mode)
        return remaining != 0;
    return first_shown_title(titles, obj) >= 0;
}

int TasksListPairs::task_index(const MaterialObj* obj)
{
    if (task_mode == num_mode) {
        // num_mode uses a countdown: only the call that finds remaining at 1 returns task 0.
        const bool last = remaining == 1;
        --remaining;
        return last ? 0 : -1;
    }
    // In titles_mode the matched shown task is returned at once, and remaining is only counted
    // down alongside.
    const int i = first_shown_title(titles, obj);
    if (i >= 0)
        --remaining;
    return i;
}

std::vector<MaterialObj*> TasksListPairs::hint_objects(const ObjList& objects)
{
    std::vector<MaterialObj*> materials;
    for (const auto& o : objects) {
        if (auto* m = dynamic_cast<MaterialObj*>(o.get()))
            materials.push_back(m);
    }
    if (task_mode == num_mode) {
        // Collects every unordered pair (a before b) with equal titles. Example: three objects
        // with one title make three pairs.
        std::vector<std::pair<MaterialObj*, MaterialObj*>> pairs;
        for (std::size_t a = 0; a < materials.size(); ++a) {
            std::string ta;
            if (is_dynamic_description(*materials[a]) || !object_title(materials[a], ta))
                continue;
            for (std::size_t b = a + 1; b < materials.size(); ++b) {
                std::string tb;
                if (is_dynamic_description(*materials[b]) || !object_title(materials[b], tb))
                    continue;
                if (ta == tb)
                    pairs.emplace_back(materials[a], materials[b]);
            }
        }
        if (pairs.empty())
            return {};
        const auto& p = pairs[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(pairs.size())))];
        return {p.first, p.second};
    }
    // For each title, gathers the task objects that carry it. Only titles with at least two such
    // objects give a hint, which is the first two in list order.
    std::vector<std::vector<MaterialObj*>> kept;
    for (const std::string& title : titles) {
        std::vector<MaterialObj*> group;
        for (MaterialObj* m : materials) {
            std::string t;
            if (is_task_object(m) && !is_dynamic_description(*m) && object_title(m, t) && t == title)
                group.push_back(m);
        }
        if (group.size() >= 2)
            kept.push_back(std::move(group));
    }
    if (kept.empty())
        return {};
    const auto& g = kept[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(kept.size())))];
    return {g[0], g[1]};
}

void TasksListPairs::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, base fields, task_mode, titles, remaining.
    out.write_u8(0);
    TasksList::save(out);
    out.write_i32(task_mode);
    out.write_string_list(titles);
    out.write_i32(remaining);
}

void TasksListPairs::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_i32(task_mode);
    in.read_string_list(titles);
    in.read_i32(remaining);
}

} // namespace ravel::gloam::logic
