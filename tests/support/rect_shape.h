#pragma once
// A rectangle shape that follows its object, for games without a display: the picture of an
// object is a solid rectangle of a given size at its position on screen.
#include "logic/game.h"
#include "logic/objs.h"
#include "logic/shape.h"

namespace testsupport {

using ravel::gloam::logic::Game;
using ravel::gloam::logic::MaterialObj;
using ravel::gloam::logic::Plane;
using ravel::gloam::logic::RectF;
using ravel::gloam::logic::Shape;
using ravel::gloam::logic::Vector2f;
using ravel::gloam::logic::Window;

// A solid rectangle of the given size whose top-left corner is the object's position on
// screen (window position + plane offset + object position).
class RectShape : public Shape {
public:
    RectShape(const MaterialObj* obj, const Game* game, Vector2f size) : obj_(obj), game_(game), size_(size) {}

    RectF rect() const override
    {
        if (!obj_->params.visible)
            return {};
        const Window* w = window();
        const Plane* p = game_->planes().at(obj_->params.plane);
        if (!w || !p)
            return {};
        const Vector2f tl = w->to_screen(p->to_screen(obj_->params.position));
        return RectF{tl.x, tl.y, tl.x + size_.x, tl.y + size_.y};
    }
    RectF trimmed_rect() const override { return rect(); }
    bool contains(const Vector2f& pt) const override
    {
        const RectF r = rect();
        return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    }
    Vector2f map_picture_point(const Vector2f& pt) const override { return pt; }
    void reset() override { ++resets; }

    int resets = 0;

private:
    const Window* window() const
    {
        const int i = obj_->params.window;
        if (i < 0 || static_cast<std::size_t>(i) >= game_->windows().size())
            return nullptr;
        return &game_->windows().at(i);
    }
    const MaterialObj* obj_;
    const Game* game_;
    Vector2f size_;
};

} // namespace testsupport
