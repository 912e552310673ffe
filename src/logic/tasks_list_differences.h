// The task list of the differences mode: find the places where the two pictures differ.
#pragma once

#include <cstdint>
#include <vector>

#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

class TasksListDifferences : public TasksList {
public:
    std::int32_t remaining = 0;

    TasksListDifferences() = default;
    explicit TasksListDifferences(std::int32_t count) : remaining(count) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_task_object(const MaterialObj*) const override { return false; }
    std::vector<MaterialObj*> hint_objects(const ObjList& objects) override;
    int task_count() const override { return 1; }
    int task_index(const MaterialObj* obj) override;
};

} // namespace ravel::gloam::logic
