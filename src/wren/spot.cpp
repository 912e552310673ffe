/*
 * Keeps a spot's rectangle consistent as it moves or resizes, and draws an ImageSpot's image.
 * Moving keeps the width and height, resizing keeps the top-left corner, and each then calls its
 * subclass hook.
 */
#include "wren/spot.h"

#include <algorithm>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace ravel::wren {

void BasicSpot::set_position(const Point& point)
{
    if (point.x != left_ || point.y != top_) {
        const Size size = dimensions();
        left_ = point.x;
        top_ = point.y;
        right_ = left_ + size.width;
        bottom_ = top_ + size.height;
    }
    on_position_changed();
}

void BasicSpot::set_dimensions(const Size& size)
{
    if (size == dimensions())
        return;
    right_ = left_ + size.width;
    bottom_ = top_ + size.height;
    on_dimensions_changed();
}

BasicSpot::Size ImageSpot::image_size() const
{
    // No image gives a zero size.
    return image_ ? Size(image_->GetWidth(), image_->GetHeight()) : Size();
}

void ImageSpot::draw_spot(Wren::Graphics& graphics)
{
    if (image_ == nullptr)
        return;
    if (scale_ != 1.0f) {
        // Rounds to the nearest pixel: a scale of 1.5 on a width of 21 gives 31.5 + 0.5, truncated
        // to 32.
        graphics.DrawImage(image_, left(), top(), static_cast<int>(scale_ * width() + 0.5f),
                           static_cast<int>(scale_ * height() + 0.5f));
        return;
    }
    graphics.DrawImagePart(
        image_, left(), top(),
        Wren::Rect(0, 0, std::min(width(), image_->GetWidth()), std::min(height(), image_->GetHeight())));
}

} // namespace ravel::wren
