/*
 * Implements the images mode. Each task is an ImageTask, and an object matches a task when its
 * presentation name equals the task's file name. Only shown tasks match, so a picture counts only
 * after shown_tasks has added it.
 */
#include "logic/tasks_list_images.h"

#include "logic/objs.h"

namespace ravel::gloam::logic {

// Returns the lowest shown index whose file name equals the object's presentation name, skipping
// indices outside images. Returns -1 for a null object or when nothing matches.
int TasksListImages::first_shown_image(const MaterialObj* obj) const
{
    if (!obj)
        return -1;
    const std::string name = obj->presentation_name();
    for (std::int32_t i : shown()) {
        if (i >= 0 && static_cast<std::size_t>(i) < images.size() &&
            images[static_cast<std::size_t>(i)].file_name == name)
            return i;
    }
    return -1;
}

bool TasksListImages::is_task_object(const MaterialObj* obj) const { return first_shown_image(obj) >= 0; }
// Nothing is counted down here, so repeated calls with the same object return the same index.
int TasksListImages::task_index(const MaterialObj* obj) { return first_shown_image(obj); }
std::vector<MaterialObj*> TasksListImages::hint_objects(const ObjList& objects)
{
    return one_random_task_object(objects);
}

void TasksListImages::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, base fields, image count, then for each image: version byte 0, file
    // name, angle and the two reflection flags.
    out.write_u8(0);
    TasksList::save(out);
    if (!out.write_count(images.size()))
        return;
    for (const ImageTask& t : images) {
        out.write_u8(0);
        out.write_string(t.file_name);
        out.write_float(t.angle);
        out.write_bool(t.reflection_hor);
        out.write_bool(t.reflection_ver);
        if (out.failed())
            break;
    }
}

void TasksListImages::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    images.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, 1 + 4 + 4 + 2))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        ImageTask t;
        std::uint8_t v = 0;
        in.read_u8(v);
        in.read_string(t.file_name);
        in.read_float(t.angle);
        in.read_bool(t.reflection_hor);
        // An entry is kept only once its last flag is read; on failure the list keeps the entries
        // read before it.
        if (!in.read_bool(t.reflection_ver))
            return;
        images.push_back(std::move(t));
    }
}

} // namespace ravel::gloam::logic
