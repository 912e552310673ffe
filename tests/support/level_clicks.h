// Where a player clicks in a running level: the next task object to find, a point of it that a
// click takes, and a point of bare scenery. Shared by the level tests that play the game's data.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "logic/game.h"
#include "logic/mission.h"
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

// One step of a player who finds the shown tasks: the task panel's refill (the interface asks for
// new entries as found ones leave it), then the point to click next, or nothing while the level
// is not in play, the error meter is high, or the next object had to be scrolled into view.
inline std::optional<logic::Vector2f> next_click(logic::Game& game, int width = 800, int height = 600)
{
    if (!game.tasks_list())
        return std::nullopt;
    if (game.tasks_list()->shown().empty())
        game.tasks_list()->request_refill();
    game.tasks_list()->shown_tasks();
    if (!game.mission() || game.mission()->state != logic::Mission::in_progress || game.error() > 2.5f)
        return std::nullopt;
    logic::MaterialObj* target = next_task_object(game);
    if (target == nullptr)
        return std::nullopt;
    const logic::RectF r = target->shape->rect();
    const float centre = (r.left + r.right) / 2;
    if (centre < 0 || centre >= static_cast<float>(width)) {
        game.scroll_planes(centre - static_cast<float>(width) / 2);
        return std::nullopt;
    }
    return click_point(game, target, width, height);
}

} // namespace level_clicks

} // namespace testsupport
