// The game screens' skinned push button with its click handler, made in one call.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "wren/buttons.h"

namespace ravel::gloam::gui {

// An ImageTextPushButton named `name` on `parent`, whose click runs `on_click`.
std::unique_ptr<ravel::wren::ImageTextPushButton>
make_push_button(ravel::wren::Control& parent, const std::string& name, std::function<void()> on_click);

} // namespace ravel::gloam::gui
