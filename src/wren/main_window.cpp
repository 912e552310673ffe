/*
 * Forwards pointer, size, icon and title calls to the platform for the application's main window,
 * looking the window up again on each call.
 */
#include "wren/main_window.h"

#include "base/text_conversion.h"
#include "framework/app/app_base.h"
#include "platform/window.h"

namespace ravel::wren::main_window {

namespace {

Wren::WindowHandle window() { return Wren::gAppBase != nullptr ? Wren::gAppBase->mMainWindow : nullptr; }

} // namespace

std::optional<ravel::math::Point2i> pointer_position()
{
    int x = 0, y = 0;
    // The platform's answer decides: a failed query gives none rather than the zeroed coordinates.
    if (window() == nullptr || !platform::window::pointer_position(window(), x, y))
        return std::nullopt;
    return ravel::math::Point2i{x, y};
}

std::optional<ravel::math::Dimensions2i> client_size()
{
    int width = 0, height = 0;
    if (window() == nullptr || !platform::window::client_size(window(), width, height))
        return std::nullopt;
    return ravel::math::Dimensions2i{width, height};
}

bool set_icon(const std::uint32_t* argb, int width, int height)
{
    return window() != nullptr && argb != nullptr && platform::window::set_icon(window(), argb, width, height);
}

bool set_title(const std::wstring& title)
{
    if (window() == nullptr)
        return false;
    // The wide title is narrowed first; set_title reports no failure, so any window answers true.
    platform::window::set_title(window(), ravel::narrow(title));
    return true;
}

} // namespace ravel::wren::main_window
