// The tutor's calls into the in-level interface, the fairy and the lighting.
#include "gui/tutor/tutor_view_links.h"

#include <boost/make_shared.hpp>

#include "framework/graphics/memory_image.h"
#include "gui/renderers/basic_renderer.h"
#include "gui/renderers/fairy_renderer.h"
#include "gui/view/game_desktop.h"
#include "gui/view/interface.h"
#include "gui/view/lighting.h"
#include "wren/buttons.h"

namespace ravel::gloam::gui::tutor_links {

// Each call asks the desktop's interface on every use and keeps nothing between calls.
int tasks_count(GameDesktop& desktop) { return desktop.interface().tasks_count(); }

// The index is checked here, so a negative index or one past the last task answers alpha 0 without
// reaching the interface. With no tasks, every index answers 0.
int task_alpha(GameDesktop& desktop, int index)
{
    const Interface& ui = desktop.interface();
    if (index < 0 || index >= ui.tasks_count())
        return 0;
    return ui.task_alpha(index);
}

ravel::math::Rect tasks_rect(GameDesktop& desktop) { return desktop.interface().tasks_rect(); }

ravel::math::Rect time_rect(GameDesktop& desktop) { return desktop.interface().time_rect(); }

ravel::math::Rect fouls_rect(GameDesktop& desktop) { return desktop.interface().fouls_rect(); }

ravel::math::Rect tip_button_rect(GameDesktop& desktop) { return desktop.interface().tip_button_rect(); }

boost::shared_ptr<Wren::MemoryImage> tip_button_image(GameDesktop& desktop)
{
    // A copy: the button may drop or change its pictures while the lesson screen still cuts with it.
    const Wren::MemoryImage* image = desktop.interface().tip_button().state_image(0);
    // Without a normal-state picture the caller gets an empty pointer, not a copy.
    if (image == nullptr)
        return {};
    return boost::make_shared<Wren::MemoryImage>(*image);
}

std::optional<FairyView> fairy_view(BasicRenderer& renderer)
{
    // The renderer's dynamic type decides, so callers may pass any renderer they hold. Anything
    // that is not a FairyRenderer answers nullopt.
    auto* fairy = dynamic_cast<FairyRenderer*>(&renderer);
    if (fairy == nullptr)
        return std::nullopt;
    FairyView view;
    view.position = fairy->movement().position();
    const ravel::math::Vector2f size = fairy->size();
    // The size is truncated toward zero to whole pixels, e.g. 31.8 by 20.2 becomes 31 by 20.
    view.size = {static_cast<int>(size.x), static_cast<int>(size.y)};
    view.light_image = fairy->light_image();
    // light_cel keeps its default value when there is no light image, so readers should test
    // light_image first.
    if (view.light_image)
        view.light_cel = {view.light_image->GetCelWidth(), view.light_image->GetCelHeight()};
    return view;
}

void add_light_point(GameDesktop& desktop, const std::shared_ptr<ravel::math::Point2i>& point)
{
    // A null point is ignored here and in remove_light_point, so the pair may be called with an
    // unset pointer.
    if (point)
        desktop.lighting().add_light_point(*point);
}

void remove_light_point(GameDesktop& desktop, const std::shared_ptr<ravel::math::Point2i>& point)
{
    if (point)
        desktop.lighting().remove_light_point(*point);
}

} // namespace ravel::gloam::gui::tutor_links
