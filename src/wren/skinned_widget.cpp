/*
 * Helpers that skinned widgets call when they are built and torn down. They place a widget from
 * its skin node, link it into and out of a parent container, and fill its colour table from nodes
 * that define a colour.
 */
#include "wren/skinned_widget.h"

#include "framework/widgets/widget.h"
#include "wren/skin.h"

namespace ravel::wren {

void place_from_skin(Wren::Widget& widget, const std::string& name)
{
    Skin* s = skin();
    // Without a main skin the widget keeps its current place and size.
    if (s == nullptr)
        return;
    const Point p = s->position(name);
    const Size d = s->dimensions(name);
    widget.Resize(p.x, p.y, d.width, d.height);
}

void join_parent(Wren::Widget& widget, Wren::WidgetContainer* parent)
{
    if (parent != nullptr)
        parent->AddChild(&widget);
}

void leave_parent(Wren::Widget& widget)
{
    if (widget.mParent != nullptr)
        widget.mParent->RemoveChild(&widget);
}

void take_skin_color(Skin& skin, Wren::Widget& widget, int row, const std::string& node)
{
    if (skin.attribute_exist(node, "color"))
        widget.SetColorAt(row, skin.color(node));
}

void take_skin_colors(Skin& skin, Wren::Widget& widget, const std::string& name, bool has_background_image,
                      std::initializer_list<const char*> later_rows)
{
    // Rows 0 and 1 are cleared first, so they end transparent when there is a background image or
    // the node has no colour.
    const Wren::Color clear(0, 0, 0, 0);
    widget.SetColorAt(0, clear);
    widget.SetColorAt(1, clear);
    if (!has_background_image) {
        take_skin_color(skin, widget, 0, name + "/background");
        take_skin_color(skin, widget, 1, name + "/border");
    }
    // Suffixes fill rows 2, 3 and so on in order. For example, {"/text", "/select"} sets row 2
    // from "<name>/text" and row 3 from "<name>/select".
    int row = 2;
    for (const char* suffix : later_rows)
        take_skin_color(skin, widget, row++, name + suffix);
}

} // namespace ravel::wren
