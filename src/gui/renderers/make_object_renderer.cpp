// The desktop's standard way to show a level object: an object renderer on the desktop.
#include "gui/view/game_desktop.h"
#include "gui/view/game_view_parts.h"
#include "gui/renderers/obj_renderer.h"

namespace ravel::gloam::gui {

std::shared_ptr<BasicRenderer> make_object_renderer(GameDesktop& desktop,
                                                    const boost::shared_ptr<logic::MaterialObj>& obj)
{
    if (!obj)
        return {};
    return std::make_shared<ObjRenderer>(desktop, obj);
}

} // namespace ravel::gloam::gui
