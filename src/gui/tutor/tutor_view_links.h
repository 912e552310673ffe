// What the tutor reads from, and asks of, the parts of the game view it does not own: the in-level
// interface's rectangles and tasks, the tip button's picture, the fairy, and the lighting's extra
// light points. One place, so the lessons speak to those parts through a few plain calls.
//
// Contract:
// - Rectangles are screen pixels (left, top, right, bottom); an interface without the element
//   answers an empty rectangle, no tasks and alpha 0.
// - fairy_view answers nothing for a renderer that is not a fairy.
// - Main thread only.
#pragma once

#include <memory>
#include <optional>

#include <boost/shared_ptr.hpp>

#include "base/math.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::gui {

class BasicRenderer;
class GameDesktop;

namespace tutor_links {

int tasks_count(GameDesktop& desktop);
int task_alpha(GameDesktop& desktop, int index);
ravel::math::Rect tasks_rect(GameDesktop& desktop);
ravel::math::Rect time_rect(GameDesktop& desktop);
ravel::math::Rect fouls_rect(GameDesktop& desktop);
ravel::math::Rect tip_button_rect(GameDesktop& desktop);
// A copy of the tip button's normal-state picture; empty when it has none.
boost::shared_ptr<Wren::MemoryImage> tip_button_image(GameDesktop& desktop);

struct FairyView {
    ravel::math::Vector2f position;
    ravel::math::Dimensions2i size;
    // The light picture and its cel size; empty when the fairy has none.
    boost::shared_ptr<Wren::MemoryImage> light_image;
    ravel::math::Dimensions2i light_cel;
};
std::optional<FairyView> fairy_view(BasicRenderer& renderer);

void add_light_point(GameDesktop& desktop, const std::shared_ptr<ravel::math::Point2i>& point);
void remove_light_point(GameDesktop& desktop, const std::shared_ptr<ravel::math::Point2i>& point);

} // namespace tutor_links

} // namespace ravel::gloam::gui
