// The task list of the images mode: find an object by its picture.
#pragma once

#include <string>
#include <vector>

#include "logic/tasks_list.h"

namespace ravel::gloam::logic {

// One picture to find, with the rotation and mirroring of the place it was put on.
struct ImageTask {
    std::string file_name;
    float angle = 0.0f;
    bool reflection_hor = false;
    bool reflection_ver = false;

    friend bool operator==(const ImageTask& a, const ImageTask& b)
    {
        return a.file_name == b.file_name && a.angle == b.angle && a.reflection_hor == b.reflection_hor &&
               a.reflection_ver == b.reflection_ver;
    }
};

class TasksListImages : public TasksList {
public:
    std::vector<ImageTask> images;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_task_object(const MaterialObj* obj) const override;
    std::vector<MaterialObj*> hint_objects(const ObjList& objects) override;
    int task_count() const override { return static_cast<int>(images.size()); }
    int task_index(const MaterialObj* obj) override;

    void add_image(const ImageTask& task) { images.push_back(task); }

private:
    int first_shown_image(const MaterialObj* obj) const;
};

} // namespace ravel::gloam::logic
