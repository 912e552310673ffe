/*
 * Implements the part that every task list shares, and registers each task-list kind with the
 * object factory. It tops up the shown set at random from tasks that are neither done nor shown,
 * and moves found tasks from shown to done. It also gives the kinds helpers to pick task objects
 * and match titles. shown_tasks refills only after request_refill, or on a fresh list, where the
 * flag starts true. save and load handle the same fields in the same order, and each kind calls
 * them between its own version byte and its own fields.
 */
#include "logic/tasks_list.h"

#include <algorithm>

#include "base/factory.h"
#include "logic/objs.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_images.h"
#include "logic/tasks_list_pairs.h"
#include "logic/tasks_list_titles.h"

namespace ravel::gloam::logic {

namespace {

// Every kind is registered here, with the base class: a program that loads a saved game must find
// each kind by name even when nothing in it constructs that kind itself.
ravel::Factory<TasksListGroups, 3> tasks_groups_factory("class ravel::gloam::logic::TasksListGroups");
ravel::Factory<TasksListPairs, 3> tasks_pairs_factory("class ravel::gloam::logic::TasksListPairs");
ravel::Factory<TasksListImages, 3> tasks_images_factory("class ravel::gloam::logic::TasksListImages");
ravel::Factory<TasksListDifferences, 3> tasks_differences_factory("class ravel::gloam::logic::TasksListDifferences");
ravel::Factory<TasksListTitles, 3> tasks_titles_factory("class ravel::gloam::logic::TasksListTitles");

// Writes a count, then each value in the set's ascending order; nothing follows when writing the
// count fails.
void write_set(ravel::io::OStream& out, const std::set<std::int32_t>& set)
{
    if (!out.write_count(set.size()))
        return;
    for (std::int32_t v : set)
        out.write_i32(v);
}

// Clears the set first, so a failed read leaves only the values read before it; repeated values in
// the stream collapse into one entry.
void read_set(ravel::io::IStream& in, std::set<std::int32_t>& set)
{
    set.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 4))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        if (!in.read_i32(v))
            return;
        set.insert(v);
    }
}

} // namespace

// Copies the presentation's title_key. Returns false and leaves title untouched for a null object
// or an object without a presentation.
bool object_title(const MaterialObj* obj, std::string& title)
{
    if (!obj)
        return false;
    const auto pres = obj->presentation();
    if (!pres)
        return false;
    title = pres->title_key;
    return true;
}

// Lists without a game generator all share this one static generator, so their choices draw from a
// single common sequence.
Random& TasksList::random()
{
    static Random fallback;
    return random_ ? *random_ : fallback;
}

const std::set<std::int32_t>& TasksList::shown_tasks()
{
    if (!refill_)
        return shown_;
    // The flag is cleared before topping up, so later calls return the set unchanged until
    // request_refill is called again, even after tasks were dropped.
    refill_ = false;
    const int count = task_count();
    // want is the smaller of the tasks not yet done and shown_limit. Example: 10 tasks, 3 done,
    // limit 4 gives want = min(7, 4) = 4; with 1 already shown, 3 more are drawn from the 6 free
    // tasks. The set only grows here and is never trimmed down to want.
    const int want = std::min(count - static_cast<int>(done_.size()), static_cast<int>(shown_limit));
    if (static_cast<int>(shown_.size()) < want) {
        std::vector<std::int32_t> pool;
        for (int i = 0; i < count; ++i) {
            if (!done_.count(i) && !shown_.count(i))
                pool.push_back(i);
        }
        // Each pick moves the last pool entry into the chosen slot and pops the end, so no task is
        // drawn twice; the loop also stops when the pool runs out.
        for (int n = want - static_cast<int>(shown_.size()); n > 0 && !pool.empty(); --n) {
            const std::size_t idx = static_cast<std::size_t>(random().index(static_cast<std::int32_t>(pool.size())));
            shown_.insert(pool[idx]);
            pool[idx] = pool.back();
            pool.pop_back();
        }
    }
    return shown_;
}

int TasksList::drop_shown(int task) { return static_cast<int>(shown_.erase(task)); }

void TasksList::set_found(const MaterialObj* obj)
{
    // An object that completes no task (index -1) changes nothing. For kinds whose task_index
    // counts down, this call still uses up one count.
    const int i = task_index(obj);
    if (i < 0)
        return;
    done_.insert(i);
    shown_.erase(i);
}

void TasksList::on_dyn_obj_state_changed(const DynamicObj* obj)
{
    if (obj && obj->id == necessary_action_.dyn_obj_id)
        necessary_action_.clear();
}

std::vector<MaterialObj*> TasksList::task_objects(const ObjList& objects) const
{
    std::vector<MaterialObj*> list;
    for (const auto& o : objects) {
        // Objects that are not material objects are skipped.
        auto* m = dynamic_cast<MaterialObj*>(o.get());
        if (m && is_task_object(m))
            list.push_back(m);
    }
    return list;
}

int TasksList::first_shown_title(const std::vector<std::string>& titles, const MaterialObj* obj) const
{
    std::string title;
    if (!object_title(obj, title))
        return -1;
    // Shown tasks are walked in ascending order, so when titles repeat, the lowest shown index
    // wins; indices outside titles are skipped.
    for (std::int32_t i : shown()) {
        if (i >= 0 && static_cast<std::size_t>(i) < titles.size() && titles[static_cast<std::size_t>(i)] == title)
            return i;
    }
    return -1;
}

std::vector<MaterialObj*> TasksList::one_random_task_object(const ObjList& objects)
{
    const std::vector<MaterialObj*> list = task_objects(objects);
    if (list.empty())
        return {};
    return {list[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(list.size())))]};
}

void TasksList::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, shown_limit, shown set, done set, refill flag, necessary action,
    // title key. load must read them in exactly this order.
    out.write_u8(0);
    out.write_i32(shown_limit);
    write_set(out, shown_);
    write_set(out, done_);
    out.write_bool(refill_);
    necessary_action_.write(out);
    out.write_string(title_key_);
}

// random_ is not part of the stream; it keeps whatever set_random gave it.
void TasksList::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_i32(shown_limit);
    read_set(in, shown_);
    read_set(in, done_);
    in.read_bool(refill_);
    necessary_action_.read(in);
    in.read_string(title_key_);
}

} // namespace ravel::gloam::logic
