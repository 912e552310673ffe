// The task list of the pairs mode: find two objects with the same title (by title, or only
// by how many pairs are left).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

class TasksListPairs : public TasksList {
public:
    enum TaskMode : std::int32_t { titles_mode = 0, num_mode = 1 };

    std::int32_t task_mode = titles_mode;
    std::vector<std::string> titles;
    std::int32_t remaining = 0;

    TasksListPairs() = default;
    explicit TasksListPairs(std::int32_t mode) : task_mode(mode) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_task_object(const MaterialObj* obj) const override;
    std::vector<MaterialObj*> hint_objects(const ObjList& objects) override;
    int task_count() const override { return task_mode == num_mode ? 1 : static_cast<int>(titles.size()); }
    int task_index(const MaterialObj* obj) override;

    void add_title(const std::string& title_key)
    {
        titles.push_back(title_key);
        ++remaining;
    }
};

} // namespace ravel::gloam::logic
