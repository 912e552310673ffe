// The task lists of a level: what the player still has to find, in each play mode.
// Tasks are numbered 0 .. task_count() - 1; the base keeps the shown and done sets and the
// necessary action, the classes differ in what a task is.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "logic/keys_holder.h"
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

private:
    int first_shown_title(const MaterialObj* obj) const;
};

// One picture to find, with the rotation and mirroring of the place it was put on.
struct ImageTask {
    std::string file_name;
    float angle = 0.0f;
    bool reflection_hor = false;
    bool reflection_ver = false;

    friend bool operator==(const ImageTask& a, const ImageTask& b) {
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

    void add_title(const std::string& title_key) {
        titles.push_back(title_key);
        ++remaining;
    }

private:
    int first_shown_title(const MaterialObj* obj) const;
};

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

}  // namespace ravel::gloam::logic
