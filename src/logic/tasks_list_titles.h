// The task list of the titles mode: find an object by its title.
#pragma once

#include <string>
#include <vector>

#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

class TasksListTitles : public TasksList {
public:
    std::vector<std::string> titles;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_task_object(const MaterialObj* obj) const override;
    std::vector<MaterialObj*> hint_objects(const ObjList& objects) override;
    int task_count() const override { return static_cast<int>(titles.size()); }
    int task_index(const MaterialObj* obj) override;

    void add_title(const std::string& title_key) { titles.push_back(title_key); }
};

} // namespace ravel::gloam::logic
