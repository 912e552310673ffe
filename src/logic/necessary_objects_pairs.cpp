// search_pairs: pairs of objects of one title in two places, from the designer's objects where
// possible, else random objects in random free places.
#include "logic/choice_common.h"
#include "logic/necessary_objects.h"
#include "logic/tasks_list_pairs.h"

namespace ravel::gloam::logic {

namespace {

using choice::ObjDataList;
using choice::Pool;

// Title groups by title key.
using TitleGroups = std::map<std::string, ObjDataList>;

// One place the pair search can use, with the descriptions that may stand there: exactly the
// designer's object for a named place, or each object of the title that fits a free place.
struct PairCandidate {
    std::size_t place;
    std::vector<const ObjData*> objs; // what may stand there (never empty)
};

struct PairList {
    std::vector<PairCandidate> candidates;
    // In the second search each designer's place found overwrites this, so it ends on the last
    // one, and the drawn pair then starts from it.
    int preferred = -1; // a candidate holding the designer's object, or -1
};

const ObjData* obj_named(const ObjDataList& objs, const std::string& name)
{
    // Returns the first description with a matching name, or null.
    for (const auto& obj : objs) {
        if (obj->name == name)
            return obj.get();
    }
    return nullptr;
}

// Makes one pair task from the groups; the title of the pair, or nothing.
std::optional<std::string> make_pair_task(ChoiceEnv env, const TitleGroups& groups, std::vector<Place>& places,
                                          std::vector<ObjCreation>& records, TasksListPairs& tasks)
{
    std::vector<PairList> lists;
    // Two objects the designer placed, when any title has them.
    for (const auto& [title, objs] : groups) {
        PairList list;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i].obj_name.empty())
                continue;
            if (const ObjData* obj = obj_named(objs, places[i].obj_name))
                list.candidates.push_back({i, {obj}});
        }
        if (list.candidates.size() >= 2)
            lists.push_back(std::move(list));
    }
    // Otherwise a placed object with a random partner, or two random objects in free places.
    if (lists.empty()) {
        for (const auto& [title, objs] : groups) {
            PairList list;
            for (std::size_t i = 0; i < places.size(); ++i) {
                const Place& place = places[i];
                // A place holding some designer's object never takes a random object: it joins
                // only when its object is of this title, and is skipped otherwise.
                if (!place.obj_name.empty()) {
                    if (const ObjData* obj = obj_named(objs, place.obj_name)) {
                        list.preferred = static_cast<int>(list.candidates.size());
                        list.candidates.push_back({i, {obj}});
                    }
                    continue;
                }
                PairCandidate candidate{i, {}};
                for (const auto& obj : objs) {
                    if (choice::fits(env.catalogue, *obj, place))
                        candidate.objs.push_back(obj.get());
                }
                if (!candidate.objs.empty())
                    list.candidates.push_back(std::move(candidate));
            }
            if (list.candidates.size() >= 2)
                lists.push_back(std::move(list));
        }
    }
    // When no title reaches two candidates, places, records and tasks are all left untouched.
    if (lists.empty())
        return std::nullopt;

    Random& random = env.random;
    const PairList& list = lists[static_cast<std::size_t>(random.index(static_cast<std::int32_t>(lists.size())))];
    const auto length = static_cast<std::int32_t>(list.candidates.size());
    const std::int32_t first = list.preferred >= 0 ? list.preferred : random.index(length);
    // Drawing from one slot fewer and stepping past first keeps the two distinct: with length 4
    // and first 2, draws 0 and 1 stay while 2 becomes 3; the filter above guarantees length is at
    // least 2.
    std::int32_t second = random.index(length - 1);
    if (second >= first)
        ++second;

    std::string title;
    for (const std::int32_t c : {first, second}) {
        const PairCandidate& candidate = list.candidates[static_cast<std::size_t>(c)];
        // A designer's place lists one object, so its draw is fixed, while a free place may get
        // any fitting object.
        const ObjData* obj =
            candidate.objs[static_cast<std::size_t>(random.index(static_cast<std::int32_t>(candidate.objs.size())))];
        records.emplace_back(obj->name, places[candidate.place], 0);
        // The task title comes from the first candidate only, and becomes empty when that object
        // has no title.
        if (c == first)
            title = choice::title_of(env.catalogue, *obj).value_or(std::string());
    }
    tasks.add_title(title);

    const std::size_t a = list.candidates[static_cast<std::size_t>(first)].place;
    const std::size_t b = list.candidates[static_cast<std::size_t>(second)].place;
    // The larger index goes first so the smaller one still names the same place when its turn
    // comes.
    choice::swap_remove(places, std::max(a, b));
    choice::swap_remove(places, std::min(a, b));
    return title;
}

void erase_title_from_pool(const ObjsDataManager& catalogue, Pool& pool, const std::string& title)
{
    // erase returns the following element, which is why the iterator advances only when nothing is
    // erased.
    for (auto it = pool.begin(); it != pool.end();) {
        const auto t = choice::title_of(catalogue, *it->second);
        if (t && *t == title)
            it = pool.erase(it);
        else
            ++it;
    }
}

} // namespace

Choice NecessaryObjectsPairs::choose_counted(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage,
                                             int& pairs_made) const
{
    const ObjsDataManager& catalogue = env.catalogue;
    // Taken before pairs use up places, so filler_pass sees the full count.
    const std::size_t start_count = places.size();
    pairs_made = 0;
    Choice result;
    auto tasks = boost::shared_ptr<TasksListPairs>(new TasksListPairs(task_mode));
    tasks->shown_limit = output_group;
    result.tasks_list = tasks;
    Pool pool = choice::random_pool(catalogue);

    if (!places.empty()) {
        // Each listed title gets one try from its own randomable non-item objects, whatever num
        // is; a made pair removes that title from the pool so the random rounds do not use it
        // again.
        for (const std::string& title : titles) {
            if (places.empty())
                break;
            const TitleGroups single{{title, catalogue.objs_with_title(title, true, true)}};
            if (const auto made = make_pair_task(env, single, places, result.objects, *tasks)) {
                ++pairs_made;
                erase_title_from_pool(catalogue, pool, *made);
            }
        }
        // Groups are rebuilt each round because the pool may have shrunk since the last one.
        while (places.size() >= 2 && pairs_made < num) {
            TitleGroups groups;
            for (const auto& [name, obj] : pool) {
                // A description whose presentation is unknown has no title and forms no pair.
                if (const auto title = choice::title_of(catalogue, *obj))
                    groups[*title].push_back(obj);
            }
            const auto made = make_pair_task(env, groups, places, result.objects, *tasks);
            if (!made)
                break;
            ++pairs_made;
            // Only in titles mode does a title leave the pool, so other modes may pair one title
            // more than once.
            if (task_mode == task_mode_titles)
                erase_title_from_pool(catalogue, pool, *made);
        }
    }

    // Places left over after pairing go to fixed objects and then to filler.
    choice::fixed_object_pass(pool, places, result.objects);
    choice::ObjDataList candidates = choice::pool_candidates(pool);
    choice::filler_pass(env, candidates, places, result.objects, start_count, random_filling_percentage);
    return result;
}

Choice NecessaryObjectsPairs::choose(ChoiceEnv env, std::vector<Place> places, float random_filling_percentage) const
{
    int pairs_made = 0;
    return choose_counted(env, std::move(places), random_filling_percentage, pairs_made);
}

bool NecessaryObjectsPairs::is_fillable(ChoiceEnv env, const std::vector<Place>& places) const
{
    // Twenty draws with no random filling; any run whose pair count differs from num, above or
    // below, marks the places unfillable.
    for (int run = 0; run < 20; ++run) {
        int pairs_made = 0;
        choose_counted(env, places, 0.0f, pairs_made);
        if (pairs_made != num)
            return false;
    }
    return true;
}

} // namespace ravel::gloam::logic
