// Spots: drawable items without a widget that screens and controls keep as members and draw from
// their own drawing code, at coordinates relative to the drawing context they are handed.
//
// Contract:
// - A spot is a rectangle (left, top, right, bottom; right and bottom exclusive) and a visible
//   flag; `draw` draws only a visible spot.
// - set_position always calls on_position_changed (even for the same point); set_dimensions
//   calls on_dimensions_changed only when the size changes.
// - ImageSpot draws its image (not owned) at the spot's top-left, clipped to the spot, or stretched
//   by its scale.
#pragma once

#include "base/math.h"

namespace Wren {
class Graphics;
class Image;
} // namespace Wren

namespace ravel::wren {

class BasicSpot {
public:
    using Point = ravel::math::Point2i;
    using Size = ravel::math::Dimensions2i;

    BasicSpot() = default;
    virtual ~BasicSpot() = default;

    virtual void draw_spot(Wren::Graphics& /*graphics*/) {}
    // Advances by the elapsed seconds; true when something the owner should know changed.
    virtual bool update(float /*seconds*/) { return false; }
    virtual void on_position_changed() {}
    virtual void on_dimensions_changed() {}

    void draw(Wren::Graphics& graphics)
    {
        if (visible_)
            draw_spot(graphics);
    }
    void set_visible(bool visible) { visible_ = visible; }
    void hide() { visible_ = false; }
    bool is_visible() const { return visible_; }

    Point position() const { return {left_, top_}; }
    Size dimensions() const { return {right_ - left_, bottom_ - top_}; }
    void set_position(const Point& point);
    void set_dimensions(const Size& size);

protected:
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return right_ - left_; }
    int height() const { return bottom_ - top_; }

private:
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    bool visible_ = true;
};

class ImageSpot : public BasicSpot {
public:
    void draw_spot(Wren::Graphics& graphics) override;
    void set_image(Wren::Image* image) { image_ = image; }
    void set_scale(float scale) { scale_ = scale; }
    Size image_size() const;

private:
    Wren::Image* image_ = nullptr;
    float scale_ = 1.0f;
};

} // namespace ravel::wren
