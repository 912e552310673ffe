/*
 * Picks the object the player should act on next for the level's necessary action. That is the
 * target when it needs no key or the key is carried; otherwise the key object lying in the level,
 * else an animated object that can still release the key, else the target.
 */
#include "logic/action_step.h"

#include "logic/game.h"
#include "logic/objs.h"

namespace ravel::gloam::logic {

namespace {

bool action_step_live(const Game& game, MaterialObj& obj)
{
    return obj.params.visible && game.taken().count(&obj) == 0;
}

// A live animated object that still has to let an object of the name out.
bool action_step_releases(const AnimatedObj& box, const std::string& name)
{
    for (std::size_t i = 0; i < box.states.states.size(); ++i)
        if (box.states.states[i].obj_new_name == name && (i >= box.created.size() || box.created[i].count == 0))
            return true;
    return false;
}

} // namespace

MaterialObj* next_action_step(const Game& game)
{
    const auto& tasks = game.tasks_list();
    if (!tasks || !tasks->necessary_action().present())
        return nullptr;
    const auto target = game.find_dynamic_obj(tasks->necessary_action().dyn_obj_id).lock();
    if (!target || !action_step_live(game, *target))
        return nullptr;
    // A locked target with a mini game needs no key.
    const bool needs_key = target->locked && target->mini_game_type.empty() && !target->key_name.empty();
    if (!needs_key || game.carried().contains(target->key_name))
        return target.get();
    MaterialObj* releaser = nullptr;
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<MaterialObj*>(obj.get());
        if (!m || m == target.get() || !action_step_live(game, *m))
            continue;
        // A key lying in the level wins at once over any releaser found earlier.
        if (m->name == target->key_name)
            return m;
        if (auto* box = dynamic_cast<AnimatedObj*>(m); box && !releaser && action_step_releases(*box, target->key_name))
            releaser = m;
    }
    return releaser ? releaser : target.get();
}

} // namespace ravel::gloam::logic
