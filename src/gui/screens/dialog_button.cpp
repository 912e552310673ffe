/*
 * Builds a skinned push button on a parent control, sets its click handler, and hands the caller
 * sole ownership.
 */
#include "gui/screens/dialog_button.h"

namespace ravel::gloam::gui {

std::unique_ptr<ravel::wren::ImageTextPushButton>
make_push_button(ravel::wren::Control& parent, const std::string& name, std::function<void()> on_click)
{
    auto button = std::make_unique<ravel::wren::ImageTextPushButton>(&parent, name);
    button->set_click_handler(std::move(on_click));
    return button;
}

} // namespace ravel::gloam::gui
