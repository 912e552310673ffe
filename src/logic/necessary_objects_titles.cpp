// by_title: objects matched by their title key (see choice_listed.h).
#include "logic/choice_listed.h"
#include "logic/tasks_list_titles.h"

namespace ravel::gloam::logic {

namespace {

using choice::ObjDataList;

// Policy for choose_listed and listed_fillable in which a key is the title of a description's own
// presentation.
struct TitlesMode {
    using List = TasksListTitles;
    static constexpr bool skip_without_free_place = true;

    static std::optional<std::string> key_of(const ObjsDataManager& catalogue, const ObjData& obj)
    {
        return choice::title_of(catalogue, obj);
    }
    static ObjDataList objs_with_key(const ObjsDataManager& catalogue, const std::string& key, bool only_randomable)
    {
        // The true third argument always leaves items out; only the randomable filter is the
        // caller's choice.
        return catalogue.objs_with_title(key, only_randomable, true);
    }
    // The place is unused: the task records only the title.
    static void add_task(List& list, const std::string& key, const Place&) { list.add_title(key); }
};

} // namespace

Choice NecessaryObjectsTitles::choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const
{
    // Forwards titles, num and output_group, so this class adds only the title policy.
    return choice::choose_listed<TitlesMode>(env, titles, num, output_group, std::move(places),
                                             random_filling_percentage);
}

bool NecessaryObjectsTitles::is_fillable(ChoiceEnv env, const std::vector<Place>& places) const
{
    return choice::listed_fillable<TitlesMode>(env, titles, num, places);
}

} // namespace ravel::gloam::logic
