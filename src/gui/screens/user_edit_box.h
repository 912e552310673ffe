// An edit box whose handler hears only the user's edits. The adapter's box reports every change of
// its text at the next update step, also text that its owner set; text set through
// set_text_quietly is remembered and its one change report is swallowed, so an owner that shows a
// value in the box never runs its own edit handler.
//
// Contract:
// - set_text_quietly (text): the box shows the text; the next change report that finds exactly
//   this text runs no handler. Any report that finds other text runs the handler (the user typed).
// - Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "wren/edit_box.h"

namespace ravel::gloam::gui {

class UserEditBox : public ravel::wren::EditBox {
public:
    UserEditBox(Wren::WidgetContainer* parent, const std::string& name);

    void set_text_quietly(const std::wstring& text);
    void connect_user_edit(std::function<void()> handler);

private:
    void on_changed();

    std::optional<std::wstring> quiet_text_;
    std::function<void()> handler_;
};

} // namespace ravel::gloam::gui
