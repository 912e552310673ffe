// Where a player clicks in a running level: the next task object to find, a point of it that a
// click takes, and a point of bare scenery. Shared by the level tests that play the game's data.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "logic/game.h"
#include "logic/objs.h"
#include "logic/tasks_list.h"

namespace testsupport {

namespace level_clicks {

namespace logic = ravel::gloam::logic;

// The object to click next: a task object of the shown set that is visible and drawn.
inline logic::MaterialObj* next_task_object(logic::Game& game)
{
    const auto& tasks = game.tasks_list();
    if (!tasks)
        return nullptr;
    for (const auto& obj : game.objects()) {
        auto* m = dynamic_cast<logic::MaterialObj*>(obj.get());
        if (m && m->params.visible && m->shape && !game.taken().count(m) && tasks->is_task_object(m) &&
            m->shape->rect().right > m->shape->rect().left)
            return m;
    }
    return nullptr;
}

// A point on the screen (width x height) of the object's picture that is solid and where the hit
// index finds that object.
inline std::optional<logic::Vector2f> click_point(logic::Game& game, logic::MaterialObj* m, int width = 800,
                                                  int height = 600)
{
    const logic::RectF r = m->shape->rect();
    for (float y = r.top + 1; y < r.bottom; y += 2) {
        for (float x = r.left + 1; x < r.right; x += 2) {
            const logic::Vector2f p(std::floor(x), std::floor(y));
            if (p.x < 0 || p.x >= static_cast<float>(width) || p.y < 0 || p.y >= static_cast<float>(height) ||
                !m->shape->contains(p))
                continue;
            if (game.hit_index().find_at_point(game, p).lock().get() == m)
                return p;
        }
    }
    return std::nullopt;
}

// A point of the screen where nothing but the named scene object lies.
inline std::optional<logic::Vector2f> scenery_point(logic::Game& game, const std::string& scene, int width = 800,
                                                    int height = 600)
{
    for (int y = 5; y < height; y += 10) {
        for (int x = 5; x < width; x += 10) {
            const logic::Vector2f p(static_cast<float>(x), static_cast<float>(y));
            const auto hits = game.hit_index().find_in_box(game, p);
            if (hits.size() == 1 && hits.front().lock() && hits.front().lock()->name == scene)
                return p;
        }
    }
    return std::nullopt;
}

} // namespace level_clicks

} // namespace testsupport
