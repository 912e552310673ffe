/*
 * Runs the on-screen property editor's overlay, a full-screen widget over the registered rectangle
 * holders. It outlines them, lets the left button drag them, arrow keys nudge the selected ones,
 * the wheel reorder them and Ctrl+Z undo or redo moves. WrenVisualHoldersManager owns the widget
 * (Impl) and adds it to or removes it from the widget manager on show and hide, saving and
 * restoring the cursor settings around it. EditorHost answers the overlay's questions about the
 * application and gives neutral answers while there is none. Holders reach the overlay through the
 * one installed manager, and removing a holder purges every reference to it, including its
 * recorded moves.
 */
#include "wren/visual_holders_manager.h"

#include <algorithm>
#include <optional>

#include "framework/app/app_base.h"
#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "wren/property_holders.h"
#include "wren/property_window.h"

namespace ravel::wren {

namespace {

using Point = EditorHost::Point;
using Size = EditorHost::Size;

constexpr wchar_t kCtrlZ = 26;
constexpr int kShift = 16;

// Set only through set_visual_holders_manager and cleared by that manager's destructor; the free
// functions below do nothing while it is null.
WrenVisualHoldersManager* installed_holders_manager = nullptr;

struct Style {
    Wren::Color fill;
    Wren::Color frame;
};
const Style kHovered{Wren::Color(255, 255, 255, 75), Wren::Color(255, 0, 0)};
const Style kDragged{Wren::Color(255, 255, 155, 75), Wren::Color(255, 0, 0)};
const Style kSelected{Wren::Color(155, 155, 255, 75), Wren::Color(0, 0, 255)};

bool contains(RectanglePropertyHolderBase& holder, const Point& p)
{
    const Point o = holder.origin();
    const Size d = holder.dimensions();
    // Half-open on both axes: a holder at origin (10, 10) of size 20 x 5 contains x 10..29 and y
    // 10..14.
    return p.x >= o.x && p.x < o.x + d.width && p.y >= o.y && p.y < o.y + d.height;
}

void move_by(RectanglePropertyHolderBase& holder, int dx, int dy)
{
    const Point p = holder.position();
    holder.set_position(Point(p.x + dx, p.y + dy));
}

// The four codes give one-pixel steps left, up, right and down; any other key gives no step.
std::optional<Point> arrow_delta(int key)
{
    switch (key) {
    case 37: return Point(-1, 0);
    case 38: return Point(0, -1);
    case 39: return Point(1, 0);
    case 40: return Point(0, 1);
    default: return std::nullopt;
    }
}

} // namespace

// ---- EditorHost: the framework's application ----

Wren::WidgetManager* EditorHost::widget_manager()
{
    return Wren::gAppBase != nullptr ? Wren::gAppBase->mWidgetManager.get() : nullptr;
}

Size EditorHost::screen_size()
{
    return Wren::gAppBase != nullptr ? Size(Wren::gAppBase->mScreenWidth, Wren::gAppBase->mScreenHeight) : Size();
}

int EditorHost::cursor_kind() { return Wren::gAppBase != nullptr ? Wren::gAppBase->GetCursorKind() : 0; }

void EditorHost::set_cursor_kind(int kind)
{
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SetCursorKind(kind);
}

bool EditorHost::custom_cursors() { return Wren::gAppBase != nullptr && Wren::gAppBase->mCustomCursors; }

void EditorHost::set_custom_cursors(bool on)
{
    if (Wren::gAppBase != nullptr)
        Wren::gAppBase->SetCustomCursorsEnabled(on);
}

// The framework does not tell where the window's client area lies on the screen; the only user,
// the property window's editing tool, is not part of this build.
Point EditorHost::client_origin() { return Point(); }

bool EditorHost::debug_keys() { return Wren::gAppBase != nullptr && Wren::gAppBase->mDebugKeys; }

// ---- The overlay ----

class WrenVisualHoldersManager::Impl : public Wren::Widget {
public:
    // A null host is replaced by the default one, which works on the framework's application, so
    // host is never null afterwards.
    explicit Impl(std::unique_ptr<EditorHost> host_) : host(host_ ? std::move(host_) : std::make_unique<EditorHost>())
    {
        mHasAlpha = true;
        mHasTransparencies = true;
        mWantsFocus = true;
    }

    void Draw(Wren::Graphics* g) override;
    void CharTyped(wchar_t character) override;
    void KeyPressed(int key) override;
    void KeyReleased(int key) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clicks) override;
    void MouseUp(int x, int y, int button, int clicks) override;
    void MouseDragged(int x, int y) override;
    void MouseWheelTurned(int delta) override;

    bool registered(RectanglePropertyHolderBase* holder) const
    {
        return std::find(holders.begin(), holders.end(), holder) != holders.end();
    }
    RectanglePropertyHolderBase* hit_test(const Point& p) const
    {
        // The search runs from the back, so the holder registered or moved last counts as the
        // topmost; inactive holders are looked through.
        for (auto it = holders.rbegin(); it != holders.rend(); ++it)
            if (contains(**it, p) && (*it)->is_active())
                return *it;
        return nullptr;
    }
    // The first registered holder bound to the set.
    RectanglePropertyHolderBase* holder_of(ravel::properties::Properties* set) const
    {
        for (RectanglePropertyHolderBase* holder : holders)
            if (holder->set() == set)
                return holder;
        return nullptr;
    }
    void record(const Move& move)
    {
        // A move of zero, such as a click without dragging, is not recorded; a recorded move drops
        // the redo history.
        if (move.dx == 0 && move.dy == 0)
            return;
        undo.push_back(move);
        redo.clear();
    }
    // Takes the last move of `from`, applies it forwards (redo) or backwards (undo), and files it in
    // `to`. A move whose holder is gone stays where it is.
    void replay(std::vector<Move>& from, std::vector<Move>& to, int sign)
    {
        if (from.empty())
            return;
        const Move move = from.back();
        if (!registered(move.holder))
            return;
        // Example: a recorded move of (+3, -2) undone with sign -1 moves the holder by (-3, +2).
        move_by(*move.holder, sign * move.dx, sign * move.dy);
        to.push_back(move);
        from.pop_back();
    }
    void draw_style(Wren::Graphics& g, RectanglePropertyHolderBase& holder, const Style& style)
    {
        const Point o = holder.origin();
        const Size d = holder.dimensions();
        // The caller's colour is restored afterwards, so drawing a highlight leaves the context's
        // colour as it found it.
        const Wren::Color kept = g.GetColor();
        g.SetColor(style.fill);
        g.FillRect(o.x, o.y, d.width - 1, d.height - 1);
        g.SetColor(style.frame);
        g.DrawRect(o.x, o.y, d.width - 1, d.height - 1);
        g.SetColor(kept);
    }

    std::unique_ptr<EditorHost> host;
    std::vector<RectanglePropertyHolderBase*> holders;
    bool shown = false;
    bool saved_custom_cursors = false;
    int saved_cursor_kind = 0;
    Point mouse;
    RectanglePropertyHolderBase* dragged = nullptr;
    RectanglePropertyHolderBase* hovered = nullptr;
    Point anchor;
    std::vector<Move> undo;
    std::vector<Move> redo;
    std::optional<Move> pending;
};

void WrenVisualHoldersManager::Impl::Draw(Wren::Graphics* g)
{
    std::vector<ravel::properties::Properties*> sets;
    // Selected holders are drawn first, so the dragged or hovered highlight lies over them.
    if (property_window().selected_sets(sets))
        for (ravel::properties::Properties* set : sets)
            if (RectanglePropertyHolderBase* holder = holder_of(set))
                draw_style(*g, *holder, kSelected);
    if (dragged != nullptr)
        draw_style(*g, *dragged, kDragged);
    else if (hovered != nullptr)
        draw_style(*g, *hovered, kHovered);
}

void WrenVisualHoldersManager::Impl::CharTyped(wchar_t character)
{
    if (character != kCtrlZ)
        return;
    Wren::WidgetManager* widgets = host->widget_manager();
    // Holding Shift redoes; otherwise the last move is undone.
    if (widgets != nullptr && widgets->IsKeyDown(kShift))
        replay(redo, undo, 1);
    else
        replay(undo, redo, -1);
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::KeyPressed(int key)
{
    const std::optional<Point> delta = arrow_delta(key);
    // Arrow keys do nothing during a mouse drag, so the two kinds of move never share pending.
    if (!delta || dragged != nullptr)
        return;
    std::vector<ravel::properties::Properties*> sets;
    if (!property_window().selected_sets(sets))
        return;
    for (ravel::properties::Properties* set : sets) {
        RectanglePropertyHolderBase* holder = holder_of(set);
        if (holder == nullptr)
            continue;
        move_by(*holder, delta->x, delta->y);
        // Repeated arrow presses before a release add up in one pending move, tied to the first
        // holder moved, so a held key undoes as a single step.
        if (!pending)
            pending = Move{holder, 0, 0};
        pending->dx += delta->x;
        pending->dy += delta->y;
    }
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::KeyReleased(int)
{
    if (dragged != nullptr || !pending)
        return;
    // Any key release ends the nudge and records it.
    record(*pending);
    pending.reset();
}

void WrenVisualHoldersManager::Impl::MouseMove(int x, int y)
{
    mouse = Point(x, y);
    hovered = hit_test(mouse);
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::MouseDown(int x, int y, int button, int)
{
    if (button == 0) {
        // A press during an unfinished arrow-key move starts no drag.
        if (pending)
            return;
        dragged = hit_test(Point(x, y));
        // anchor is the last pointer position, and each drag step is measured from it.
        anchor = Point(x, y);
        if (dragged != nullptr)
            pending = Move{dragged, x, y}; // the press point until the release
    } else if (button == 1) {
        if (RectanglePropertyHolderBase* holder = hit_test(Point(x, y))) {
            const Point client = host->client_origin();
            // The holder's set is shown for editing at the click in screen terms: the overlay's
            // position plus the client origin, which the default host reports as (0, 0).
            property_window().show_edit_tool(holder->set(), client.x + mX + x, client.y + mY + y);
        }
    }
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::MouseDragged(int x, int y)
{
    mouse = Point(x, y);
    if (dragged != nullptr) {
        // Each drag event moves the holder by the step since the previous event, so the holder's
        // own position never needs reading.
        move_by(*dragged, x - anchor.x, y - anchor.y);
        anchor = Point(x, y);
    }
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::MouseUp(int x, int y, int button, int)
{
    if (button != 0)
        return;
    if (pending && dragged != nullptr) {
        // pending still holds the press point, so the recorded move is release minus press:
        // pressed at (40, 10) and released at (55, 12), it records (15, 2).
        record(Move{pending->holder, x - pending->dx, y - pending->dy});
        pending.reset();
    }
    // dragged is cleared even without a pending drag, which ends any press that hit no holder.
    dragged = nullptr;
    FlagDirty();
}

void WrenVisualHoldersManager::Impl::MouseWheelTurned(int delta)
{
    auto takes = [&](RectanglePropertyHolderBase* h) { return contains(*h, mouse) && h->is_active(); };
    if (delta > 0) {
        // Away from the user: the top one under the mouse goes to the bottom.
        auto it = std::find_if(holders.rbegin(), holders.rend(), takes);
        if (it != holders.rend()) {
            RectanglePropertyHolderBase* holder = *it;
            // std::next(it).base() is the forward iterator to the element that it points at.
            holders.erase(std::next(it).base());
            holders.insert(holders.begin(), holder);
        }
    } else if (delta < 0) {
        // Turning towards the user lifts the bottommost holder under the mouse to the top.
        auto it = std::find_if(holders.begin(), holders.end(), takes);
        if (it != holders.end()) {
            RectanglePropertyHolderBase* holder = *it;
            holders.erase(it);
            holders.push_back(holder);
        }
    }
    // hovered is found again because the topmost holder under the mouse may have changed.
    hovered = hit_test(mouse);
    FlagDirty();
}

// ---- WrenVisualHoldersManager ----

WrenVisualHoldersManager::WrenVisualHoldersManager(std::unique_ptr<EditorHost> host)
    : impl_(std::make_unique<Impl>(std::move(host)))
{}

WrenVisualHoldersManager::~WrenVisualHoldersManager()
{
    // Hiding first takes the overlay out of the widget manager and restores the cursors before the
    // widget is destroyed.
    hide();
    if (installed_holders_manager == this)
        installed_holders_manager = nullptr;
}

void WrenVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder)
{
    // Removing first keeps each holder registered once and makes it topmost, but it also drops the
    // holder's undo and redo moves.
    remove_holder(holder);
    impl_->holders.push_back(holder);
}

void WrenVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder)
{
    Impl& d = *impl_;
    if (!d.registered(holder))
        return;
    // Every pointer to the holder is cleared, recorded moves included, so nothing refers to it
    // after it leaves.
    if (d.dragged == holder)
        d.dragged = nullptr;
    if (d.hovered == holder)
        d.hovered = nullptr;
    if (d.pending && d.pending->holder == holder)
        d.pending.reset();
    auto of_holder = [holder](const Move& m) { return m.holder == holder; };
    d.undo.erase(std::remove_if(d.undo.begin(), d.undo.end(), of_holder), d.undo.end());
    d.redo.erase(std::remove_if(d.redo.begin(), d.redo.end(), of_holder), d.redo.end());
    d.holders.erase(std::remove(d.holders.begin(), d.holders.end(), holder), d.holders.end());
}

void WrenVisualHoldersManager::show()
{
    Impl& d = *impl_;
    if (d.shown)
        return;
    const Size size = d.host->screen_size();
    // The overlay covers the whole screen from (0, 0) and then takes the keyboard focus.
    d.Resize(0, 0, size.width, size.height);
    Wren::WidgetManager* widgets = d.host->widget_manager();
    if (widgets != nullptr)
        widgets->AddChild(&d);
    d.shown = true;
    if (widgets != nullptr)
        widgets->SetFocus(&d);
    // The cursor settings are saved before they are changed, so hide can put them back.
    d.saved_custom_cursors = d.host->custom_cursors();
    d.saved_cursor_kind = d.host->cursor_kind();
    d.host->set_cursor_kind(0);
    d.host->set_custom_cursors(false);
}

void WrenVisualHoldersManager::hide()
{
    Impl& d = *impl_;
    if (!d.shown)
        return;
    if (Wren::WidgetManager* widgets = d.host->widget_manager(); widgets != nullptr && widgets->HasChild(&d))
        widgets->RemoveChild(&d);
    // shown is cleared even when the widget manager is gone or no longer holds the overlay, so a
    // later show adds it again.
    d.shown = false;
    d.host->set_cursor_kind(d.saved_cursor_kind);
    d.host->set_custom_cursors(d.saved_custom_cursors);
    // Undo and redo history does not survive a hide.
    d.undo.clear();
    d.redo.clear();
    // A drag or key move cut off by hiding is not finished later.
    d.pending.reset();
    d.dragged = nullptr;
}

bool WrenVisualHoldersManager::is_shown() const { return impl_->shown; }

const std::vector<RectanglePropertyHolderBase*>& WrenVisualHoldersManager::holders() const { return impl_->holders; }

RectanglePropertyHolderBase* WrenVisualHoldersManager::hovered() const { return impl_->hovered; }

RectanglePropertyHolderBase* WrenVisualHoldersManager::dragged() const { return impl_->dragged; }

const std::vector<WrenVisualHoldersManager::Move>& WrenVisualHoldersManager::undo_moves() const { return impl_->undo; }

const std::vector<WrenVisualHoldersManager::Move>& WrenVisualHoldersManager::redo_moves() const { return impl_->redo; }

Wren::Widget& WrenVisualHoldersManager::overlay() { return *impl_; }

EditorHost& WrenVisualHoldersManager::host() { return *impl_->host; }

WrenVisualHoldersManager* visual_holders_manager() { return installed_holders_manager; }

void set_visual_holders_manager(WrenVisualHoldersManager* manager) { installed_holders_manager = manager; }

// True only while a manager is installed and its overlay is shown.
bool visual_holders_active() { return installed_holders_manager != nullptr && installed_holders_manager->is_shown(); }

void register_visual_holder(RectanglePropertyHolderBase* holder)
{
    if (installed_holders_manager != nullptr)
        installed_holders_manager->add_holder(holder);
}

void unregister_visual_holder(RectanglePropertyHolderBase* holder)
{
    if (installed_holders_manager != nullptr)
        installed_holders_manager->remove_holder(holder);
}

} // namespace ravel::wren
