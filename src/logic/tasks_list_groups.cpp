/*
 * Implements the groups mode. Each task is a group keyed by its title, holding the keys that an
 * object's data must contain and a count of objects still to find. Task index i is the i-th group
 * in the map's title order, so adding a group shifts the index of every group after it. Each found
 * object counts its group down, and the group's task completes on its last object.
 */
#include "logic/tasks_list_groups.h"

#include <iterator>

#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

bool TasksListGroups::accepts(const MaterialObj* obj, const Group& group) const
{
    // Null objects and objects without a game never match. Otherwise the object's data must
    // contain the group's keys, checked against the game's object data.
    if (!obj || !obj->game)
        return false;
    const auto data = obj->obj_data();
    return data && data->contain_keys(obj->game->objs_data(), group.keys);
}

const TasksListGroups::Group* TasksListGroups::group(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= groups.size())
        return nullptr;
    // std::map has no random access, so this steps from begin and takes time linear in i.
    auto it = groups.begin();
    std::advance(it, i);
    return &it->second;
}

bool TasksListGroups::is_task_object(const MaterialObj* obj) const
{
    for (std::int32_t i : shown()) {
        const Group* g = group(i);
        // Only shown groups whose count is not 0 make an object a task object.
        if (g && g->count != 0 && accepts(obj, *g))
            return true;
    }
    return false;
}

int TasksListGroups::task_index(const MaterialObj* obj)
{
    // The first shown group, in index order, that accepts the object is counted down. Its index is
    // returned only when this object was its last. Example: count 3 gives -1, -1, then the index.
    for (std::int32_t i : shown()) {
        if (i < 0 || static_cast<std::size_t>(i) >= groups.size())
            continue;
        auto it = groups.begin();
        std::advance(it, i);
        Group& g = it->second;
        if (!accepts(obj, g))
            continue;
        const bool last = g.count == 1;
        --g.count;
        return last ? i : -1;
    }
    return -1;
}

std::vector<MaterialObj*> TasksListGroups::hint_objects(const ObjList& objects)
{
    return one_random_task_object(objects);
}

// The first call for a title creates its group with count 0 and the given keys. Later calls for
// the same title only add to the count and leave the first keys in place.
void TasksListGroups::add_group_object(const std::string& title_key, const KeysHolder& keys)
{
    auto it = groups.find(title_key);
    if (it == groups.end())
        it = groups.emplace(title_key, Group{title_key, keys, 0}).first;
    ++it->second.count;
}

void TasksListGroups::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, base fields, group count, then for each group: map key, version byte
    // 0, title, keys and count. Writing stops once the stream fails.
    out.write_u8(0);
    TasksList::save(out);
    if (!out.write_count(groups.size()))
        return;
    for (const auto& [key, g] : groups) {
        out.write_string(key);
        out.write_u8(0);
        out.write_string(g.title);
        g.keys.write(out);
        out.write_i32(g.count);
        if (out.failed())
            break;
    }
}

void TasksListGroups::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    groups.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 4 + 1 + 4 + 5 + 4))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        Group g;
        std::uint8_t v = 0;
        in.read_string(key);
        in.read_u8(v);
        in.read_string(g.title);
        g.keys.read(in);
        // An entry is stored only after its count, the last field, is read. A repeated key keeps
        // the later entry.
        if (!in.read_i32(g.count))
            return;
        groups[key] = std::move(g);
    }
}

} // namespace ravel::gloam::logic
