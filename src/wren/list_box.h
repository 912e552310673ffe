// A skinned list of wide-text lines over the framework's list widget, added to a parent widget
// container and placed and coloured from the skin under its name.
//
// Contract:
// - The font "<name>/font" is required: a missing one raises "Font resource not found:
//   <name>/font" and nothing is built. The list uses that font (not a copy).
// - A line wider than the list's width - 30 is shown cut, ending in "..." (the longest start that
//   fits, "..." alone when none does); line(i) gives the full text the owner added.
// - A single click on a line selects it and calls the second handler; a double click calls the
//   first handler. set_selected_index and selected_index touch the selection only.
// - The list has a ScrollBar ("<name>/scrollbar") exactly while its lines do not fit its height,
//   checked after every add_line, remove_line and clear; dropping it destroys it.
// - Notifications for a list box that is gone are ignored. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/widgets/list_listener.h"
#include "framework/widgets/list_widget.h"

namespace Wren {
class Font;
} // namespace Wren

namespace ravel::wren {

class ScrollBar;

namespace impl {

// The list boxes' one listener: clicks and highlight changes go to the list box of the id.
class LBListener : public Wren::ListListener {
public:
    void ListClicked(int listId, int line, int clickCount) override;
    void ListHighlightChanged(int listId, int oldLine, int newLine) override;
};

} // namespace impl

class ListBox : public Wren::ListWidget {
public:
    ListBox(Wren::WidgetContainer* parent, const std::string& name);
    ~ListBox() override;

    void Draw(Wren::Graphics* g) override;
    void MouseLeave() override;

    virtual void on_line_clicked(int line);
    virtual void on_line_double_clicked(int line);
    virtual void on_highlight_changed(int old_line, int new_line);
    virtual std::shared_ptr<ScrollBar> create_scroll_bar();

    int add_line(const std::wstring& text);
    void remove_line(int index);
    void clear();
    // The full text of the line (empty for an index out of range).
    std::wstring line(int index) const;
    int line_count() { return GetLineCount(); }
    int selected_index() const { return mSelectedLine; }
    void set_selected_index(int index) { mSelectedLine = index; }
    void connect_first_handler(std::function<void(int)> handler);
    void connect_second_handler(std::function<void(int)> handler);

    // The bar while the lines do not fit; null otherwise.
    ScrollBar* scroll_bar() const;
    const std::string& name() const;

private:
    ListBox(Wren::WidgetContainer* parent, const std::string& name, Wren::Font* font);
    void update_scroll_bar();

    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

} // namespace ravel::wren
