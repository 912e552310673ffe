// The tutor's calls into the in-level interface, the fairy and the lighting. The interface and the
// lighting's light points come with the game view's second piece; until they are here each of those
// calls is the neutral answer.
#include "gui/tutor_view_links.h"

#include "base/not_yet_built.h"
#include "framework/graphics/memory_image.h"
#include "gui/basic_renderer.h"
#include "gui/fairy_renderer.h"
#include "gui/game_desktop.h"

namespace ravel::gloam::gui::tutor_links {

namespace {

void interface_missing()
{
    GLOAM_NOT_YET_BUILT("the in-level interface's rectangles for the tutor", "game view part 2");
}

} // namespace

int tasks_count(GameDesktop&)
{
    interface_missing();
    return 0;
}

int task_alpha(GameDesktop&, int)
{
    interface_missing();
    return 0;
}

ravel::math::Rect tasks_rect(GameDesktop&)
{
    interface_missing();
    return {};
}

ravel::math::Rect time_rect(GameDesktop&)
{
    interface_missing();
    return {};
}

ravel::math::Rect fouls_rect(GameDesktop&)
{
    interface_missing();
    return {};
}

ravel::math::Rect tip_button_rect(GameDesktop&)
{
    interface_missing();
    return {};
}

boost::shared_ptr<Wren::MemoryImage> tip_button_image(GameDesktop&)
{
    interface_missing();
    return {};
}

std::optional<FairyView> fairy_view(BasicRenderer& renderer)
{
    auto* fairy = dynamic_cast<FairyRenderer*>(&renderer);
    if (fairy == nullptr)
        return std::nullopt;
    FairyView view;
    view.position = fairy->movement().position();
    const ravel::math::Vector2f size = fairy->size();
    view.size = {static_cast<int>(size.x), static_cast<int>(size.y)};
    view.light_image = fairy->light_image();
    if (view.light_image)
        view.light_cel = {view.light_image->GetCelWidth(), view.light_image->GetCelHeight()};
    return view;
}

void add_light_point(GameDesktop&, const std::shared_ptr<ravel::math::Point2i>&)
{
    GLOAM_NOT_YET_BUILT("the lighting's extra light points", "game view part 2");
}

void remove_light_point(GameDesktop&, const std::shared_ptr<ravel::math::Point2i>&)
{
    GLOAM_NOT_YET_BUILT("the lighting's extra light points", "game view part 2");
}

} // namespace ravel::gloam::gui::tutor_links
