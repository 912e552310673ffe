// What the skinned framework widgets (edit box, slide bar, list box) share: placing a widget at its
// skin node's position and size, joining and leaving the parent container, and taking colour rows
// from skin nodes that have a "color" attribute.
#pragma once

#include <initializer_list>
#include <string>

namespace Wren {
class Widget;
class WidgetContainer;
} // namespace Wren

namespace ravel::wren {

class Skin;

// The node's "position" and "dimensions" (nothing without a main skin).
void place_from_skin(Wren::Widget& widget, const std::string& name);
// Adds the widget to the parent (nothing for none).
void join_parent(Wren::Widget& widget, Wren::WidgetContainer* parent);
// Removes the widget from the container it is in, if any.
void leave_parent(Wren::Widget& widget);
// The colour row from the node, only when the node has "color".
void take_skin_color(Skin& skin, Wren::Widget& widget, int row, const std::string& node);
// The colour table of a skinned field or list: rows 0 (background) and 1 (outline) transparent,
// or, without a background image, from "<name>/background" and "<name>/border"; the rows from 2
// on from "<name>" followed by each suffix in turn.
void take_skin_colors(Skin& skin, Wren::Widget& widget, const std::string& name, bool has_background_image,
                      std::initializer_list<const char*> later_rows);

} // namespace ravel::wren
