// The choice of objects to find: one selector per play mode reads its part of the level
// description, checks it against the object catalogue and, each time the level is made,
// decides which description goes into which marked place and what the player must find.
// The level editor asks the same selector whether a marking can always be filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "logic/choice_env.h"
#include "logic/drawing_params.h"
#include "logic/keys_holder.h"

namespace ravel::gloam::logic {

class AttributeSource;
class TasksList;

// Task modes of search_pairs.
enum SearchPairsTaskMode : std::int32_t { task_mode_titles = 0, task_mode_num = 1 };
// Picture kinds of by_image (the representation kinds of a presentation).
enum ImageType : std::int32_t { image_type_contour = 0, image_type_icon = 1, image_type_part = 2 };

// What a choice gives the level: the objects to create, in the order made, and the task list.
struct Choice {
    std::vector<ObjCreation> objects;
    boost::shared_ptr<TasksList> tasks_list;
};

class NecessaryObjects : public ravel::io::Object {
public:
    std::int32_t num = 0;          // tasks asked for (differences in search_differences)
    std::int32_t output_group = 0; // tasks shown at once

    // Base body: byte 0, num, output_group.
    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;

    // The level editor's test: the random choice can always give the tasks asked for.
    virtual bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const = 0;
    // The choice for a new game; `places` is the call's own copy of the level's places.
    virtual Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const = 0;
    // Every object the description names exists in the catalogue as a non-item description.
    virtual bool validate(const ObjsDataManager& catalogue) const = 0;
    // Reads the subtree at `node` ("level/play_params/necessary_objects").
    virtual void load(const AttributeSource& file, const std::string& node);

protected:
    NecessaryObjects() = default;
    NecessaryObjects(const NecessaryObjects&) = default;
    NecessaryObjects& operator=(const NecessaryObjects&) = default;
};

// by_title: listed title keys, topped up with random titles up to `num`.
class NecessaryObjectsTitles : public NecessaryObjects {
public:
    std::vector<std::string> titles;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const override;
    Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const override;
    bool validate(const ObjsDataManager& catalogue) const override;
    void load(const AttributeSource& file, const std::string& node) override;
};

// by_image: listed presentation file names, topped up with random pictures up to `num`.
class NecessaryObjectsImages : public NecessaryObjects {
public:
    std::int32_t image_type = 3; // 3: not set (an object made by its factory)
    std::vector<std::string> presentations;

    NecessaryObjectsImages() = default;
    explicit NecessaryObjectsImages(std::int32_t type) : image_type(type) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const override;
    Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const override;
    bool validate(const ObjsDataManager& catalogue) const override;
    void load(const AttributeSource& file, const std::string& node) override;
};

// search_pairs: pairs of objects of one title; listed titles first, then random ones.
class NecessaryObjectsPairs : public NecessaryObjects {
public:
    std::int32_t task_mode = task_mode_titles;
    std::vector<std::string> titles;

    NecessaryObjectsPairs() = default;
    explicit NecessaryObjectsPairs(std::int32_t mode) : task_mode(mode) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    // `choose` run 20 times without fillers; true when every run made exactly `num` pairs.
    bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const override;
    Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const override;
    bool validate(const ObjsDataManager& catalogue) const override;
    void load(const AttributeSource& file, const std::string& node) override;

    // The choice, also telling how many pairs it made.
    Choice choose_counted(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage,
                          int& pairs_made) const;
};

// search_differences: the scene in two pictures; `num` objects stand in one of them only.
class NecessaryObjectsDifferences : public NecessaryObjects {
public:
    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const override;
    Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const override;
    // Nothing to check: always true.
    bool validate(const ObjsDataManager& catalogue) const override;
    void load(const AttributeSource& file, const std::string& node) override;
};

// One group of by_keys: `count` objects carrying every key of `keys`, shown under `title`.
struct KeyGroup {
    std::string title;
    KeysHolder keys;
    std::int32_t count = 0;

    // Byte 0, the title, the count, the keys.
    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);
};

// by_keys: groups of objects chosen by their keys.
class NecessaryObjectsKeys : public NecessaryObjects {
public:
    std::vector<KeyGroup> groups;

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;
    bool is_fillable(ChoiceEnv env, const std::vector<Place>& places) const override;
    Choice choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const override;
    bool validate(const ObjsDataManager& catalogue) const override;
    void load(const AttributeSource& file, const std::string& node) override;
};

// Group lists in streams: a count (0xFFFFFFFE marks a following real count), then the groups.
void write_key_groups(ravel::io::OStream& out, const std::vector<KeyGroup>& groups);
void read_key_groups(ravel::io::IStream& in, std::vector<KeyGroup>& groups);

} // namespace ravel::gloam::logic
