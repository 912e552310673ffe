/*
 * Implements the titles mode. Each task is a title key, and an object matches the lowest shown
 * task carrying its presentation's title. Hints are one random task object.
 */
#include "logic/tasks_list_titles.h"

#include "logic/objs.h"

namespace ravel::gloam::logic {

bool TasksListTitles::is_task_object(const MaterialObj* obj) const { return first_shown_title(titles, obj) >= 0; }
int TasksListTitles::task_index(const MaterialObj* obj) { return first_shown_title(titles, obj); }
std::vector<MaterialObj*> TasksListTitles::hint_objects(const ObjList& objects)
{
    return one_random_task_object(objects);
}

void TasksListTitles::save(ravel::io::OStream& out) const
{
    // Layout: version byte 0, base fields, then the title list; load reads them in the same order.
    out.write_u8(0);
    TasksList::save(out);
    out.write_string_list(titles);
}

void TasksListTitles::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    TasksList::load(in);
    in.read_string_list(titles);
}

} // namespace ravel::gloam::logic
