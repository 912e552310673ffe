#pragma once
// A few moves on a level built or restored by a fuzz target: a frame, then for each of the first
// objects the planes scrolled to bring it to the middle of the screen, a click at the centre of
// its rectangle and a frame; then a click beside everything, a tip and a long frame.
#include <cstddef>
#include <vector>

#include <boost/pointer_cast.hpp>
#include <boost/weak_ptr.hpp>

#include "logic/config.h"
#include "support/level_fixture.h"

// The level's creator must give shapes (`creator.shape_size`) for the clicks to reach objects.
inline void play_level(level_test::LevelGame& level)
{
    using namespace ravel::gloam::logic;
    constexpr std::size_t kClicks = 8;
    Game& game = level.game;
    game.update(0.1f);
    // The objects first: a click may add or take some.
    std::vector<boost::weak_ptr<MaterialObj>> targets;
    for (const auto& obj : game.objects()) {
        const auto material = boost::dynamic_pointer_cast<MaterialObj>(obj);
        if (material && material->shape)
            targets.push_back(material);
        if (targets.size() == kClicks)
            break;
    }
    const auto centre = [](const MaterialObj& obj) {
        const RectF r = obj.shape->rect();
        return Vector2f((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    };
    for (const auto& weak : targets) {
        const auto obj = weak.lock();
        if (!obj || !obj->shape)
            continue;
        game.scroll_planes(centre(*obj).x - config::screen_lx() / 2.0f);
        level.creator.mouse = centre(*obj);
        game.on_click();
        game.update(0.1f);
    }
    level.creator.mouse = Vector2f(-1.0f, -1.0f);
    game.on_click();
    game.use_tip();
    game.update(5.0f);
}
