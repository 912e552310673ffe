// The game's own mouse cursors: pictures with a hot spot, chosen by kind and
// drawn at the mouse position after everything else. While they are switched
// off, the same requests set the framework's cursor kinds instead.
#pragma once

#include "base/math.h"
#include "core/picture_source.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace Wren {
class Graphics;
class Image;
} // namespace Wren

namespace ravel::gloam {

// Cursor kinds: -1 none, 0 "pointer", 1 "candle", 2 "match", 3 "lock_open",
// 4 "lock", 5 "magnify", 6 "attach", 7 "turn_on", 8 "turn_off",
// 9 "ghost_inside", 10 "ghost_outside", 11 "hand", 12 "dragging", 13 "open_lid" (a box that a
// click opens, which must not look like the padlocks of what a key opens).
class CursorManager {
public:
    struct CursorData {
        core::ImagePtr image;
        ravel::math::Point2i offset{0, 0}; // the picture's pixel that lies on the mouse position
    };

    static constexpr int first_kind = -1;
    static constexpr int last_kind = 13;
    // The name of a kind ("" for -1 and for kinds outside -1..13).
    static std::string cursor_name(int kind);
    // The framework's cursor kind used for a kind while the custom cursors are off.
    static int framework_kind(int kind);

    CursorManager() = default;

    // Switching on loads the table and selects the pointer; switching off drops the
    // current cursor (the table and the kind stay). Nothing when unchanged.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }

    void set_position(const ravel::math::Point2i& position) { position_ = position; }
    const ravel::math::Point2i& position() const { return position_; }

    // Reloads the 14 cursors from the skin and selects the pointer.
    void load();
    void load_cursor(const std::string& name);

    // On: selects the kind's entry (none and kind -1 without one). Off: sets the
    // framework's cursor kind. Kinds outside -1..12 change nothing.
    void set_cursor(int kind);
    int kind() const { return kind_; }

    core::ImagePtr current_image() const;
    ravel::math::Point2i current_offset() const;
    const std::map<std::string, boost::shared_ptr<CursorData>>& cursors() const { return cursors_; }

    // The picture draw shows now: the cursor in force, or the one for the
    // framework's hand or dragging cursor while a widget shows one; null when none
    // (also while switched off).
    const Wren::Image* shown_image() const;

    // Draws shown_image at the position; with "debug/@cursor_pos" a black cross
    // over the position.
    void draw(Wren::Graphics& graphics);

private:
    boost::shared_ptr<CursorData> find(int kind) const;
    boost::shared_ptr<CursorData> shown() const;

    bool enabled_ = false;
    ravel::math::Point2i position_{0, 0};
    int kind_ = -1;
    boost::shared_ptr<CursorData> current_;
    std::map<std::string, boost::shared_ptr<CursorData>> cursors_;
};

// The cursor kind for the framework's cursor kind: 1 gives 11 (hand), 2 gives 12
// (dragging), 11 gives -1 (none), anything else 0 (pointer).
int cursor_kind_for_drag_state(int framework_kind);

} // namespace ravel::gloam
