// The task list of the groups mode: find every object of a group named by its keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logic/keys_holder.h"
#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

class TasksListGroups : public TasksList {
public:
    struct Group {
        std::string title;
        KeysHolder keys;
        std::int32_t count = 0;
    };

    std::map<std::string, Group> groups;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_task_object(const MaterialObj* obj) const override;
    std::vector<MaterialObj*> hint_objects(const ObjList& objects) override;
    int task_count() const override { return static_cast<int>(groups.size()); }
    int task_index(const MaterialObj* obj) override;

    void add_group_object(const std::string& title_key, const KeysHolder& keys);
    // The i-th group in title order; null when there is none.
    const Group* group(int i) const;

private:
    bool accepts(const MaterialObj* obj, const Group& group) const;
};

} // namespace ravel::gloam::logic
