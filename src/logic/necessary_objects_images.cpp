// by_image: objects matched by their presentation file name (see choice_listed.h).
#include "logic/choice_listed.h"
#include "logic/tasks_list_images.h"

namespace ravel::gloam::logic {

namespace {

using choice::ObjDataList;

// Plugs by_image into the shared listed choice: an object's key is its presentation file name, and
// each task added is an image task.
struct ImagesMode {
    using List = TasksListImages;
    static constexpr bool skip_without_free_place = false;

    static std::optional<std::string> key_of(const ObjsDataManager&, const ObjData& obj)
    {
        return obj.presentation_name();
    }
    static ObjDataList objs_with_key(const ObjsDataManager& catalogue, const std::string& key, bool only_randomable)
    {
        return catalogue.objs_with_presentation(key, only_randomable, true);
    }
    // The picture with the turn and mirroring of the place's first drawing parameters.
    static void add_task(List& list, const std::string& key, const Place& place)
    {
        ImageTask task;
        task.file_name = key;
        // A place without drawing parameters leaves the task's own turn and mirroring as they are.
        if (!place.params.empty()) {
            const QuadTransform& transform = place.params.front().presentation;
            task.angle = transform.angle;
            task.reflection_hor = transform.reflection_hor;
            task.reflection_ver = transform.reflection_ver;
        }
        list.add_image(task);
    }
};

} // namespace

Choice NecessaryObjectsImages::choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const
{
    // The choice and the editor's test both go through ImagesMode, so they match objects by the
    // same key.
    return choice::choose_listed<ImagesMode>(env, presentations, num, output_group, std::move(places),
                                             random_filling_percentage);
}

bool NecessaryObjectsImages::is_fillable(ChoiceEnv env, const std::vector<Place>& places) const
{
    return choice::listed_fillable<ImagesMode>(env, presentations, num, places);
}

} // namespace ravel::gloam::logic
