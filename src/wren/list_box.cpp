/*
 * Binds a skinned ListBox to the framework's list widget. The registry gives each box an id when
 * it is built. The one shared LBListener looks that id up to turn the widget's click and highlight
 * notifications into calls on the box. The box keeps the full texts of its lines beside the
 * possibly cut texts the widget shows. After each change to the lines it adds or drops a scroll
 * bar to fit the list's height.
 */
#include "wren/list_box.h"

#include <vector>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/scroll_bar.h"
#include "wren/skin.h"
#include "wren/skinned_widget.h"
#include "wren/widget_registry.h"

namespace ravel::wren {

namespace {

using ListBoxRegistry = impl::WidgetRegistry<ListBox, impl::LBListener>;

// The room a line has: the list's width less the margins and the scroll bar.
constexpr int kLineRoom = 30;

Wren::Font* list_font(const std::string& name)
{
    Skin* s = skin();
    if (s == nullptr)
        return nullptr;
    return s->font(name + "/font");
}

} // namespace

void impl::LBListener::ListClicked(int listId, int line, int clickCount)
{
    // A box already removed from the registry is not found, so late notifications are dropped.
    ListBox* box = ListBoxRegistry::instance().find(listId);
    if (box == nullptr)
        return;
    // Only click counts 1 and 2 are acted on; any other count is ignored.
    if (clickCount == 1)
        box->on_line_clicked(line);
    else if (clickCount == 2)
        box->on_line_double_clicked(line);
}

void impl::LBListener::ListHighlightChanged(int listId, int oldLine, int newLine)
{
    if (ListBox* box = ListBoxRegistry::instance().find(listId))
        box->on_highlight_changed(oldLine, newLine);
}

// first_handler answers double clicks and second_handler single ones; full_lines holds the
// unclipped texts, index for index with the widget's lines.
struct ListBox::Impl_ {
    std::string name;
    Wren::MemoryImage* background = nullptr;
    std::function<void(int)> first_handler;
    std::function<void(int)> second_handler;
    std::vector<std::wstring> full_lines;
    std::shared_ptr<ScrollBar> scroll_bar;
};

ListBox::ListBox(Wren::WidgetContainer* parent, const std::string& name) : ListBox(parent, name, list_font(name)) {}

// The font is read before the id is taken, so a missing font leaves no id behind.
ListBox::ListBox(Wren::WidgetContainer* parent, const std::string& name, Wren::Font* font)
    : Wren::ListWidget(ListBoxRegistry::instance().add(this), nullptr, ListBoxRegistry::instance().listener()),
      m_(std::make_unique<Impl_>())
{
    m_->name = name;
    mFont = font;
    place_from_skin(*this, name);
    if (Skin* s = skin()) {
        m_->background = s->find_image(name + "/background");
        take_skin_colors(*s, *this, name, m_->background != nullptr, {"/text", "/hilite", "/select", "/select_text"});
    }
    join_parent(*this, parent);
}

ListBox::~ListBox()
{
    // The id leaves the registry first, so notifications arriving during teardown no longer reach
    // this box.
    ListBoxRegistry::instance().remove(mId);
    leave_parent(*this);
    // The scroll bar leaves this list while the list is whole.
    m_.reset();
}

void ListBox::Draw(Wren::Graphics* g)
{
    if (m_->background != nullptr)
        g->DrawImage(m_->background, 0, 0);
    Wren::ListWidget::Draw(g);
}

void ListBox::MouseLeave()
{
    Wren::ListWidget::MouseLeave();
    FlagDirtyFully();
}

void ListBox::on_line_clicked(int line)
{
    // The selection is set before the handler runs, so the handler sees the clicked line selected.
    FlagDirtyFully();
    SetSelection(line);
    if (m_->second_handler)
        m_->second_handler(line);
}

void ListBox::on_line_double_clicked(int line)
{
    if (m_->first_handler)
        m_->first_handler(line);
}

void ListBox::on_highlight_changed(int, int) { FlagDirtyFully(); }

std::shared_ptr<ScrollBar> ListBox::create_scroll_bar() { return std::make_shared<ScrollBar>(m_->name + "/scrollbar"); }

int ListBox::add_line(const std::wstring& text)
{
    m_->full_lines.push_back(text);
    std::wstring shown = text;
    const int room = mWidth - kLineRoom;
    // Example: a list 200 wide leaves 170 for a line; the loop tries ever shorter starts plus
    // "..." from text.size() - 1 characters down to none and keeps the first that fits.
    if (mFont != nullptr && mFont->GetStringWidth(text) > room) {
        shown = L"...";
        for (std::size_t k = text.size(); k-- > 0;) {
            std::wstring cut = text.substr(0, k) + L"...";
            if (mFont->GetStringWidth(cut) <= room) {
                shown = std::move(cut);
                break;
            }
        }
    }
    const int index = AddLine(shown, false);
    update_scroll_bar();
    return index;
}

void ListBox::remove_line(int index)
{
    // The range is checked against full_lines, which stays the same length as the widget's lines.
    if (index < 0 || index >= static_cast<int>(m_->full_lines.size()))
        return;
    const int selected = mSelectedLine;
    m_->full_lines.erase(m_->full_lines.begin() + index);
    // The list widget moves the selection with its line; the selected line itself leaves the
    // selection on the line that takes its place, or on the new last line.
    RemoveLine(index);
    update_scroll_bar();
    const int count = GetLineCount();
    // Removing the only line leaves count 0, so the selection becomes -1.
    if (selected == index)
        mSelectedLine = index < count ? index : count - 1;
}

void ListBox::clear()
{
    RemoveAllLines();
    m_->full_lines.clear();
    update_scroll_bar();
}

std::wstring ListBox::line(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_->full_lines.size()))
        return {};
    return m_->full_lines[static_cast<std::size_t>(index)];
}

void ListBox::connect_first_handler(std::function<void(int)> handler) { m_->first_handler = std::move(handler); }

void ListBox::connect_second_handler(std::function<void(int)> handler) { m_->second_handler = std::move(handler); }

ScrollBar* ListBox::scroll_bar() const { return m_->scroll_bar.get(); }

const std::string& ListBox::name() const { return m_->name; }

// Compares the lines' preferred height with the list's height. The bar is made through the virtual
// create_scroll_bar, so an override supplies its own, and it is attached only when it is first
// made.
void ListBox::update_scroll_bar()
{
    if (GetPreferredHeight() > mHeight) {
        if (!m_->scroll_bar) {
            m_->scroll_bar = create_scroll_bar();
            m_->scroll_bar->attach(this);
        }
    } else if (m_->scroll_bar) {
        m_->scroll_bar.reset();
    }
}

} // namespace ravel::wren
