/*
 * Builds a level's runtime objects in the game from a loaded LevelMarking. Windows and
 * screen-centred planes come first, then one dynamic object per record. In mode 0 it then adds the
 * objects the level's selector chooses, along with the new task list. Descriptions opened during
 * the build are shared through a DescriptionCacheScope. Afterwards the object named by the
 * necessary action is made inactive, and the game is told the objects were created.
 */
#include "logic/level_creation.h"

#include <boost/make_shared.hpp>

#include "base/exception.h"
#include "logic/config.h"
#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

boost::shared_ptr<DynamicObj> create_dynamic_obj(Game& game, const LevelMarking::ObjRecord& record)
{
    auto obj = boost::make_shared<DynamicObj>();
    obj->set_name(record.name);
    obj->set_id(record.id);
    if (record.locked)
        obj->set_key(record.key_name);
    // A mini game is set only when both its type and its id are non-empty.
    if (!record.mini_game_type.empty() && !record.mini_game_id.empty())
        obj->set_mini_game(record.mini_game_type, record.mini_game_id);
    for (const DynamicObjState& state : record.states)
        obj->add_state(state);
    game.add_object(obj);
    return obj;
}

void check_creation_records(const std::vector<ObjCreation>& records)
{
    // Compares every pair once, so n records take n(n-1)/2 comparisons; the first equal pair
    // throws.
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = i + 1; j < records.size(); ++j) {
            if (records[i].params == records[j].params)
                ravel::throw_runtime_error(
                    ravel::ThrowSite{".\\logic\\Game", 670, "ravel::gloam::logic::Game::create_level_objs"},
                    "В одной позиции несколько объектов");
        }
    }
}

void create_level_objs(Game& game, ObjList& objects, const LevelMarking& level)
{
    const DescriptionCacheScope scope;
    game.hit_index().clear();
    game.windows().clear();
    for (const LevelMarking::WindowRect& w : level.windows())
        game.windows().add(Window(Vector2f(static_cast<float>(w.x), static_cast<float>(w.y)),
                                  Vector2f(static_cast<float>(w.width), static_cast<float>(w.height))));

    game.planes().clear();
    const float lx = static_cast<float>(config::get_int("screen/@lx", 800));
    const float ly = static_cast<float>(config::get_int("screen/@ly", 600));
    for (const LevelMarking::PlaneSize& p : level.plane_sizes()) {
        const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
        // Centres each plane on the configured screen: with lx 800 and a plane 1000 wide, x is
        // (800 - 1000) / 2 = -100.
        game.planes().add(boost::make_shared<Plane>(Vector2f((lx - w) * 0.5f, (ly - h) * 0.5f), Vector2f(w, h)));
    }

    objects.clear();
    for (const LevelMarking::ObjRecord& record : level.objs())
        create_dynamic_obj(game, record);

    if (game.mode() == 0) {
        Choice choice = level.choose_objects(game);
        game.set_tasks_list(choice.tasks_list);
        check_creation_records(choice.objects);
        for (const ObjCreation& record : choice.objects)
            create_obj(game, record);
    }

    if (const auto& tasks = game.tasks_list()) {
        const NecessaryAction& action = tasks->necessary_action();
        // The action's object is looked up by id and deactivated only if it still exists.
        if (action.present()) {
            if (const auto obj = game.find_dynamic_obj(action.dyn_obj_id).lock())
                obj->set_active(false);
        }
    }
    game.raise_action(GameActionKind::level_objects_created, boost::make_shared<GameActionData>());
}

} // namespace ravel::gloam::logic
