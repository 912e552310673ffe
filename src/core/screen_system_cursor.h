// The core's framework cursor backed by the adapter's root screen system: the kind the core sets
// goes to WrenAppBase::SetCursorKind through the screen system (and waits while the screen system
// keeps the cursor hidden). The application installs one with set_framework_cursor once its root
// screen system exists, and removes it before the screen system goes.
#pragma once

#include "core/session_env.h"

namespace ravel::wren {
class ScreenSystem;
}

namespace ravel::gloam::core {

class ScreenSystemCursor : public FrameworkCursor {
public:
    // The screen system is not owned and must outlive this object's installation.
    explicit ScreenSystemCursor(wren::ScreenSystem& screens) : screens_(screens) {}
    int cursor_kind() override;
    void set_cursor_kind(int kind) override;

private:
    wren::ScreenSystem& screens_;
};

} // namespace ravel::gloam::core
