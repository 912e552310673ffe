/*
 * Keeps one entry per cursor kind, holding a picture and a hot spot loaded from the skin by kind
 * name, and draws the chosen entry at the mouse position. A fixed table maps each kind to its name
 * and to a framework cursor kind. While switched off, set_cursor only forwards that framework
 * kind. While on, shown takes the selected entry unless the framework reports a hand or dragging
 * cursor that has its own entry. No entry exists until load runs, which set_enabled(true) does.
 */
#include "core/cursor_manager.h"

#include "core/session_env.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "logic/config.h"

namespace ravel::gloam {

namespace {

// One table row holds the kind's name and the framework kind. The name is the key of the cursor
// map and the name of the picture and skin node.
struct KindRow {
    const char* name;
    int framework_kind;
};

// Index: kind + 1.
constexpr KindRow kinds[] = {
    {"", 11},       {"pointer", 0},  {"candle", 1},   {"match", 1},    {"lock_open", 1},    {"lock", 1},
    {"magnify", 1}, {"attach", 1},   {"turn_on", 1},  {"turn_off", 1}, {"ghost_inside", 1}, {"ghost_outside", 0},
    {"hand", 1},    {"dragging", 2}, {"open_lid", 1},
};

// Both ends are inclusive, so the table lookups stay inside its 15 rows: kind -1 reads row 0 and
// kind 13 reads row 14.
bool valid_kind(int kind) { return kind >= CursorManager::first_kind && kind <= CursorManager::last_kind; }

} // namespace

std::string CursorManager::cursor_name(int kind) { return valid_kind(kind) ? kinds[kind + 1].name : ""; }

int CursorManager::framework_kind(int kind) { return valid_kind(kind) ? kinds[kind + 1].framework_kind : 0; }

int cursor_kind_for_drag_state(int framework_kind)
{
    switch (framework_kind) {
    case 1: return 11;
    case 2: return 12;
    case 11: return -1;
    default: return 0;
    }
}

void CursorManager::set_enabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        load();
    else
        current_.reset();
}

void CursorManager::load()
{
    current_.reset();
    cursors_.clear();
    // The loop starts at 0, so load never gives the empty name of kind -1 an entry, and kind -1
    // finds nothing.
    for (int kind = 0; kind <= last_kind; ++kind)
        load_cursor(cursor_name(kind));
    set_cursor(0);
}

void CursorManager::load_cursor(const std::string& name)
{
    // The entry is stored before the skin and picture checks. A kind whose picture is missing
    // still has an entry with no image: set_cursor accepts it, and draw shows nothing for it.
    auto data = boost::make_shared<CursorData>();
    cursors_[name] = data;
    core::SkinAccess* skin = core::skin();
    if (!skin)
        return;
    data->image = skin->image_by_path("data/gui/cursors/" + name, false);
    if (!data->image)
        return;
    const std::string node = "menu/cursors/" + name;
    // Without an "offset" attribute the hot spot is the cel's centre; a 32 x 32 cel gets (16, 16).
    if (skin->attribute_exist(node, "offset"))
        data->offset = skin->offset(node);
    else
        data->offset = ravel::math::Point2i{data->image->GetCelWidth() / 2, data->image->GetCelHeight() / 2};
}

boost::shared_ptr<CursorManager::CursorData> CursorManager::find(int kind) const
{
    auto it = cursors_.find(cursor_name(kind));
    return it == cursors_.end() ? boost::shared_ptr<CursorData>() : it->second;
}

void CursorManager::set_cursor(int kind)
{
    if (!valid_kind(kind))
        return;
    if (!enabled_) {
        // The selected kind and entry stay as they are while the cursors are off.
        core::framework_cursor().set_cursor_kind(framework_kind(kind));
        return;
    }
    current_ = find(kind);
    // kind_ becomes -1 when the kind has no entry, so current_image and current_offset then find
    // nothing.
    kind_ = current_ ? kind : -1;
}

core::ImagePtr CursorManager::current_image() const
{
    auto data = find(kind_);
    return data ? data->image : core::ImagePtr();
}

ravel::math::Point2i CursorManager::current_offset() const
{
    auto data = find(kind_);
    return data ? data->offset : ravel::math::Point2i{0, 0};
}

boost::shared_ptr<CursorManager::CursorData> CursorManager::shown() const
{
    if (!enabled_)
        return {};
    boost::shared_ptr<CursorData> chosen = current_;
    const int fk = core::framework_cursor().cursor_kind();
    // A framework kind of 0 never overrides. Otherwise the override applies only when the mapped
    // kind has an entry, so 11 (mapped to -1) keeps the selected cursor after load.
    if (fk != 0)
        if (auto over = find(cursor_kind_for_drag_state(fk)))
            chosen = over;
    return chosen;
}

const Wren::Image* CursorManager::shown_image() const
{
    const boost::shared_ptr<CursorData> chosen = shown();
    return chosen ? chosen->image.get() : nullptr;
}

void CursorManager::draw(Wren::Graphics& graphics)
{
    if (!enabled_)
        return;
    const boost::shared_ptr<CursorData> chosen = shown();
    // The offset is subtracted so that the hot spot lands on the position: offset (16, 16) at
    // (100, 50) draws the picture at (84, 34).
    if (chosen && chosen->image)
        graphics.DrawImage(chosen->image.get(), position_.x - chosen->offset.x, position_.y - chosen->offset.y);
    if (ravel::gloam::logic::config::get_bool("debug/@cursor_pos", false)) {
        graphics.SetColor(Wren::Color(0, 0, 0));
        graphics.DrawLine(position_.x - 5, position_.y, position_.x + 5, position_.y);
        graphics.DrawLine(position_.x, position_.y - 5, position_.x, position_.y + 5);
    }
}

} // namespace ravel::gloam
