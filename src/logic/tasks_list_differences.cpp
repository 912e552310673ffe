/*
 * Implements the differences mode as one task that completes when the countdown of remaining
 * differences reaches its last step. No object is ever a task object, and hints pick a place where
 * the two pictures differ.
 */
#include "logic/tasks_list_differences.h"

#include "logic/objs.h"

namespace ravel::gloam::logic {

// Each call counts remaining down by one, whatever the object. Only the call that finds remaining
// at 1 returns task 0. Example: remaining 2 gives -1, then 0.
int TasksListDifferences::task_index(const MaterialObj*)
{
    const bool last = remaining == 1;
    --remaining;
    return last ? 0 : -1;
}

std::vector<MaterialObj*> TasksListDifferences::hint_objects(const ObjList& objects)
{
    std::vector<MaterialObj*> materials;
    for (const auto& o : objects) {
        auto* m = dynamic_cast<MaterialObj*>(o.get());
        if (m && !dynamic_cast<DynamicObj*>(m))
            materials.push_back(m);
    }
    std::vector<std::vector<MaterialObj*>> candidates;
    // For each non-dynamic material object, looks in another window for an object with the same
    // plane and position. An object with no such twin is a difference on its own, and a twin with
    // another name makes a pair. A differing pair is added from both of its sides, so it counts
    // twice in the random choice.
    for (MaterialObj* b : materials) {
        MaterialObj* twin = nullptr;
        for (MaterialObj* e : materials) {
            if (e != b && e->params.window != b->params.window && e->params.plane == b->params.plane &&
                e->params.position == b->params.position) {
                twin = e;
                break;
            }
        }
        if (!twin)
            candidates.push_back({b});
        else if (twin->name != b->name)
            candidates.push_back({b, twin});
    }
    if (candidates.empty())
        return {};
    return candidates[static_cast<std::size_t>(random().index(static_cast<std::int32_t>(candidates.size())))];
}

void TasksListDifferences::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, the base fields, then remaining.
    out.write_u8(0);
    TasksList::save(out);
    out.write_i32(remaining);
}

void TasksListDifferences::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_i32(remaining);
}

} // namespace ravel::gloam::logic
