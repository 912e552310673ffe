// The on-screen property editor: a transparent overlay over the whole window in which the author
// moves the rectangles of the registered rectangle holders (wren/property_holders.h).
//
// Contract:
// - Rectangle holders register themselves, in construction order, with the process-wide manager
//   when one is installed, and leave it when destroyed; the last registered is on top.
// - A rectangle is hit where the point lies in [x, x + width) x [y, y + height) of its origin and
//   size and the holder is active. The rectangle under the mouse is hovered.
// - A left drag moves the hovered rectangle; the arrow keys move the sets selected in the property
//   window (wren/property_window.h; none in this build) by a pixel per press; the wheel sends the
//   rectangle under the mouse behind the others (away from the user) or in front of them. A move
//   becomes one undo step when the button or key is released with a non-zero movement; Ctrl+Z
//   undoes and Shift+Ctrl+Z redoes, and any new move forgets what could be redone. A right click
//   opens the property window's editing tool for the set under the mouse.
// - Every move writes the holder's "position", which moves its control at once and is saved with
//   the property files.
// - Showing puts the overlay in the widget manager with the focus and the plain system arrow
//   (cursor kind 0, image cursors off); hiding takes it out, gives the cursor back and forgets the
//   moves. A holder that goes away takes its moves with it.
// - Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/math.h"

namespace Wren {
class Widget;
class WidgetManager;
} // namespace Wren

namespace ravel::wren {

class RectanglePropertyHolderBase;

// What the overlay needs of the application; the default asks the framework's application and
// does nothing without one.
class EditorHost {
public:
    using Point = ravel::math::Point2i;
    using Size = ravel::math::Dimensions2i;

    virtual ~EditorHost() = default;
    virtual Wren::WidgetManager* widget_manager();
    virtual Size screen_size();
    virtual int cursor_kind();
    virtual void set_cursor_kind(int kind);
    virtual bool custom_cursors();
    virtual void set_custom_cursors(bool on);
    // The top-left corner of the window's client area on the screen.
    virtual Point client_origin();
    // The framework's debug-keys switch ("debug/@debug_keys", toggled with Ctrl+Alt+D).
    virtual bool debug_keys();
};

class WrenVisualHoldersManager {
public:
    struct Move {
        RectanglePropertyHolderBase* holder = nullptr;
        int dx = 0;
        int dy = 0;
    };
    class Impl;

    explicit WrenVisualHoldersManager(std::unique_ptr<EditorHost> host = nullptr);
    // Takes a shown overlay out of the widget manager first; uninstalls itself when installed.
    ~WrenVisualHoldersManager();
    WrenVisualHoldersManager(const WrenVisualHoldersManager&) = delete;
    WrenVisualHoldersManager& operator=(const WrenVisualHoldersManager&) = delete;

    void add_holder(RectanglePropertyHolderBase* holder);
    void remove_holder(RectanglePropertyHolderBase* holder);
    void show();
    void hide();
    bool is_shown() const;

    const std::vector<RectanglePropertyHolderBase*>& holders() const;
    RectanglePropertyHolderBase* hovered() const;
    RectanglePropertyHolderBase* dragged() const;
    const std::vector<Move>& undo_moves() const;
    const std::vector<Move>& redo_moves() const;
    Wren::Widget& overlay();
    EditorHost& host();

private:
    std::unique_ptr<Impl> impl_;
};

// The process-wide manager (not owned); null when none is installed.
WrenVisualHoldersManager* visual_holders_manager();
void set_visual_holders_manager(WrenVisualHoldersManager* manager);
// A manager is installed and its overlay shown: input is the overlay's.
bool visual_holders_active();

// What the rectangle holders call: with the installed manager, when there is one.
void register_visual_holder(RectanglePropertyHolderBase* holder);
void unregister_visual_holder(RectanglePropertyHolderBase* holder);

} // namespace ravel::wren
