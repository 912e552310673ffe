// The task lists of a level: what the player still has to find, in each play mode.
// Tasks are numbered 0 .. task_count() - 1; the base keeps the shown and done sets and the
// necessary action, the classes differ in what a task is. Each kind has its own header:
// tasks_list_titles.h, tasks_list_images.h, tasks_list_pairs.h, tasks_list_differences.h and
// tasks_list_groups.h.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "logic/play_params.h"
#include "logic/random.h"

namespace ravel::gloam::logic {

class Obj;
class MaterialObj;
class DynamicObj;

using ObjList = std::vector<boost::shared_ptr<Obj>>;

class TasksList : public ravel::io::Object {
public:
    TasksList() = default;
    TasksList(const TasksList&) = default;
    TasksList& operator=(const TasksList&) = default;

    std::int32_t shown_limit = 0;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;

    virtual bool is_task_object(const MaterialObj* obj) const = 0;
    virtual std::vector<MaterialObj*> hint_objects(const ObjList& objects) = 0;
    virtual int task_count() const = 0;
    // The task the object completes, or -1; some classes count the object down first.
    virtual int task_index(const MaterialObj* obj) = 0;

    // The shown set, topped up first when a refill was requested.
    const std::set<std::int32_t>& shown_tasks();
    void request_refill() { refill_ = true; }
    // Takes the task out of the shown set; the number removed (0 or 1).
    int drop_shown(int task);
    int remove_shown(int task) { return drop_shown(task); }
    // Records the task the object completes (if any) as done.
    void set_found(const MaterialObj* obj);
    int remaining_count() const { return task_count() - static_cast<int>(done_.size()); }
    bool is_done(int task) const { return done_.count(task) != 0; }
    const std::set<std::int32_t>& shown() const { return shown_; }
    const std::set<std::int32_t>& done() const { return done_; }
    bool refill_requested() const { return refill_; }

    // Empties the necessary action when it names this object.
    void on_dyn_obj_state_changed(const DynamicObj* obj);

    const NecessaryAction& necessary_action() const { return necessary_action_; }
    void set_necessary_action(const NecessaryAction& action) { necessary_action_ = action; }
    const std::string& title_key() const { return title_key_; }
    void set_title_key(const std::string& key) { title_key_ = key; }

    // The generator of the random choices (the game's); a private one until the game sets it.
    void set_random(Random* random) { random_ = random; }
    Random& random();

protected:
    // Every material object of the list that is a task object, in list order.
    std::vector<MaterialObj*> task_objects(const ObjList& objects) const;
    // One of them at random, or nothing.
    std::vector<MaterialObj*> one_random_task_object(const ObjList& objects);
    // The first shown task whose title (an entry of `titles`) is the object's title, or -1.
    int first_shown_title(const std::vector<std::string>& titles, const MaterialObj* obj) const;

private:
    std::set<std::int32_t> shown_;
    std::set<std::int32_t> done_;
    bool refill_ = true;
    NecessaryAction necessary_action_;
    std::string title_key_;
    Random* random_ = nullptr;
};

// The title key of the object's presentation; false when the presentation is not in the
// catalogue of the object's game.
bool object_title(const MaterialObj* obj, std::string& title);

} // namespace ravel::gloam::logic
