// How a level is played: the play mode with its parameters, the random filling of free
// places, the task-list title and the selector that chooses the objects to find, read
// from the "level/play_params" subtree of the level description.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

class AttributeSource;
class NecessaryObjects;
class ObjsDataManager;

// Play-mode values.
enum PlayMode : std::int32_t {
    play_mode_none = -1,
    by_title = 0,
    search_pairs = 1,
    search_differences = 2,
    by_image = 3,
    by_keys = 4,
};

// The dynamic object that must still be used after the last task, with the text key
// shown for it. Present only when both strings are set.
struct NecessaryAction {
    std::string title_key;
    std::string dyn_obj_id;

    bool present() const { return !title_key.empty() && !dyn_obj_id.empty(); }
    void clear()
    {
        title_key.clear();
        dyn_obj_id.clear();
    }
    // Byte 0, then the title key and the object id as strings.
    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

    friend bool operator==(const NecessaryAction& a, const NecessaryAction& b)
    {
        return a.title_key == b.title_key && a.dyn_obj_id == b.dyn_obj_id;
    }
};

class PlayParams {
public:
    PlayParams();
    ~PlayParams();
    PlayParams(const PlayParams&) = default;
    PlayParams& operator=(const PlayParams&) = default;

    // Reads the subtree at `node` ("level/play_params"): the mode, the filling percentage, the
    // title key, the mode's selector (loaded from `node` + "/necessary_objects" and checked
    // against the catalogue) and the necessary action. A wrong play mode, task mode or image
    // type, and a selector the catalogue rejects, raise std::runtime_error.
    void load(const ObjsDataManager& catalogue, const AttributeSource& file, const std::string& node);

    std::int32_t play_mode() const { return play_mode_; }
    float random_filling_percentage() const { return random_filling_percentage_; }
    const boost::shared_ptr<NecessaryObjects>& necessary_objects() const { return necessary_objects_; }
    const NecessaryAction& necessary_action() const { return necessary_action_; }
    const std::string& tasks_list_title_key() const { return tasks_list_title_key_; }

    // The number of pictures of the scene: 2 in search_differences, else 1.
    int scene_copies() const { return play_mode_ == search_differences ? 2 : 1; }

private:
    std::int32_t play_mode_ = play_mode_none;
    float random_filling_percentage_ = 0.0f;
    boost::shared_ptr<NecessaryObjects> necessary_objects_;
    NecessaryAction necessary_action_;
    std::string tasks_list_title_key_;
};

// The text conversions of the play parameters; any other text raises std::runtime_error
// "Wrong play_mode: ", "Wrong image_type: " or "Wrong task_mode: " followed by the text.
std::int32_t play_mode_from_str(const std::string& text);
std::int32_t image_type_from_str(const std::string& text);
std::int32_t search_pairs_task_mode_from_str(const std::string& text);

} // namespace ravel::gloam::logic
