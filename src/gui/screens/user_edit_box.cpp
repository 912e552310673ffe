#include "gui/screens/user_edit_box.h"

namespace ravel::gloam::gui {

UserEditBox::UserEditBox(Wren::WidgetContainer* parent, const std::string& name) : EditBox(parent, name)
{
    connect_edit_handler([this] { on_changed(); });
}

void UserEditBox::set_text_quietly(const std::wstring& text)
{
    // Text equal to the shown one makes no report, so nothing is waited for.
    if (text == this->text())
        return;
    quiet_text_ = text;
    set_text(text);
}

void UserEditBox::connect_user_edit(std::function<void()> handler) { handler_ = std::move(handler); }

void UserEditBox::on_changed()
{
    const bool quiet = quiet_text_ && *quiet_text_ == text();
    quiet_text_.reset();
    if (!quiet && handler_)
        handler_();
}

} // namespace ravel::gloam::gui
