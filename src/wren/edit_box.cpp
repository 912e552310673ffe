/*
 * Each box takes an id from the edit box registry, and the listener shared by all boxes uses that
 * id to find the box again and ask its allow_key. The constructor places and styles the box from
 * the skin before joining the parent. The destructor removes the id before leaving the parent.
 * Update compares the text after each framework step with the text it last saw.
 */
#include "wren/edit_box.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "wren/skin.h"
#include "wren/skinned_widget.h"
#include "wren/widget_registry.h"

namespace ravel::wren {

namespace {

using EditBoxRegistry = impl::WidgetRegistry<EditBox, impl::EBListener>;

} // namespace

bool impl::EBListener::AllowKey(int editId, int keyCode)
{
    // The framework passes only the widget id; an id that is no longer in the registry gives null,
    // and the key is refused.
    EditBox* box = EditBoxRegistry::instance().find(editId);
    return box != nullptr && box->allow_key(keyCode);
}

struct EditBox::Impl_ {
    std::string name;
    Wren::MemoryImage* background = nullptr;
    std::function<void()> changed_handler;
    std::wstring last_text;
};

// The registry's add runs before the EditWidget base is built, because the base is created with
// that id; the destructor removes it again by mId.
EditBox::EditBox(Wren::WidgetContainer* parent, const std::string& name)
    : Wren::EditWidget(EditBoxRegistry::instance().add(this), EditBoxRegistry::instance().listener()),
      m_(std::make_unique<Impl_>())
{
    m_->name = name;
    place_from_skin(*this, name);
    if (Skin* s = skin()) {
        if (Wren::Font* font = s->find_font(name + "/font"))
            SetEditFont(font, nullptr);
        m_->background = s->find_image(name);
        // Whether a background image was found is passed along, so the background and border
        // colours are taken only when there is no image.
        take_skin_colors(*s, *this, name, m_->background != nullptr, {"/text", "/hilite", "/hilite_text"});
    }
    join_parent(*this, parent);
}

EditBox::~EditBox()
{
    EditBoxRegistry::instance().remove(mId);
    leave_parent(*this);
}

void EditBox::Update()
{
    Wren::EditWidget::Update();
    // The check comes after the base update so that changes from this step are counted. last_text
    // is stored before the handler runs, so a handler that sets a different text is heard again at
    // the next update, and one that sets the text it saw is not.
    if (mText == m_->last_text)
        return;
    m_->last_text = mText;
    if (m_->changed_handler)
        m_->changed_handler();
}

void EditBox::Draw(Wren::Graphics* g)
{
    // The image goes first, so the base widget draws the text on top of it.
    if (m_->background != nullptr)
        g->DrawImage(m_->background, 0, 0);
    Wren::EditWidget::Draw(g);
}

bool EditBox::allow_key(int) { return true; }

void EditBox::set_text(const std::wstring& text) { SetText(text, true); }

void EditBox::set_max_text_width(int pixels) { mMaxWidth = pixels; }

void EditBox::connect_edit_handler(std::function<void()> handler) { m_->changed_handler = std::move(handler); }

const std::string& EditBox::name() const { return m_->name; }

} // namespace ravel::wren
