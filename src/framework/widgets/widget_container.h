// A node of the widget tree: an ordered list of children (bottom first, drawn
// first), a position and size in the parent's coordinates, dirty marking, and
// the recursive update, draw and hit-test walks.
//
// Contract:
// - The container links its children; it neither owns nor destroys them. A
//   widget must leave its parent (RemoveChild) before it is destroyed.
// - Only the manager's direct children are redrawn individually: every dirty
//   marking climbs to the top level (see FlagChildDirty).
// - The update walk tolerates a child removing itself or a sibling while it
//   updates; the draw walk and the hit test do not expect removals.
// - Flags: the walks carry a 32-bit mask (WidgetFlags); every container turns
//   the inherited mask into (mask | add) & ~remove for its subtree.
// - The order of the virtual operations below is relied upon and must not change.
#pragma once

#include <cstdint>
#include <list>

#include "framework/graphics/rect.h"

namespace Wren {

class Graphics;
class Widget;
class WidgetManager;

namespace WidgetFlags {
inline constexpr std::uint32_t Update = 1;
inline constexpr std::uint32_t MarkDirty = 2;
inline constexpr std::uint32_t Draw = 4;
inline constexpr std::uint32_t Clip = 8;
inline constexpr std::uint32_t Mouse = 16;
inline constexpr std::uint32_t Focus = 32;
inline constexpr std::uint32_t Default = Update | Draw | Clip | Mouse | Focus;
} // namespace WidgetFlags

// What the update and draw walks carry: the flags at and above the modal base
// widget, the flags below it, and whether the walk has reached it yet.
struct WidgetFlagsState {
    std::uint32_t mFlags = 0;
    std::uint32_t mBelowModalFlags = 0;
    bool mModalReached = true;

    std::uint32_t Effective() const { return mModalReached ? mFlags : mBelowModalFlags; }
};

struct WidgetPoint {
    int mX = 0;
    int mY = 0;
};

class WidgetContainer {
public:
    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual ~WidgetContainer();
    virtual Rect GetBounds();
    virtual bool Overlaps(WidgetContainer* other);
    virtual void AddChild(Widget* widget);
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(Widget* widget);
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteThem, bool recursive);
    virtual void SetFocus(Widget* widget);
    virtual bool IsBehind(WidgetContainer* a, WidgetContainer* b);
    virtual void FlagTreeDirty();
    virtual void RaiseChild(Widget* widget);
    virtual void LowerChild(Widget* widget);
    virtual void PlaceChildBehind(Widget* widget, Widget* reference);
    virtual void PlaceChildInFront(Widget* widget, Widget* reference);
    virtual WidgetPoint GetAbsolutePosition();
    virtual void FlagChildDirty(WidgetContainer* child);
    virtual void FlagDirty();
    virtual void FlagChildDirtyFully(WidgetContainer* child);
    virtual void FlagDirtyFully();
    virtual void AttachToManager(WidgetManager* manager);
    virtual void DetachFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(WidgetFlagsState& state);
    virtual void UpdateSmooth(float fraction);
    virtual void UpdateTreeSmooth(WidgetFlagsState& state, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawTree(WidgetFlagsState& state, Graphics* g);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

    // Links the widget by z-order, starting the search at the hint.
    void InsertChildByZOrder(std::list<Widget*>::iterator hint, Widget* widget);
    // The widget under (x, y), given relative to this node; null when none.
    Widget* FindWidgetAt(int x, int y, std::uint32_t flags, bool* found, int* localX, int* localY);
    // Pre-order walk behind IsBehind: true when a is met before b.
    bool IsBelowInSubtree(WidgetContainer* a, WidgetContainer* b, bool* found);
    // What a widget goes through when it leaves a managed tree.
    void DetachSubtree();

    std::list<Widget*> mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mIterationChanged = false;
    std::list<Widget*>::iterator mWalkPos{};
    std::uint32_t mLastUpdate = 0;
    std::int32_t mUpdateCount = 0;
    bool mDirty = false;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    std::uint32_t mAddMask = 0;
    std::uint32_t mRemoveMask = 0;
    std::int32_t mPriority = 0;
    std::int32_t mZOrder = 0;

private:
    class ScopedMasks;
    void Relink(Widget* widget, std::list<Widget*>::iterator hint);
    // FlagChildDirty on every visible child from `from` on that overlaps `child`.
    void MarkOverlappingFrom(std::list<Widget*>::iterator from, WidgetContainer* child);
    template <typename Visit>
    void WalkChildrenForUpdate(WidgetFlagsState& state, Visit visit);
    bool mWalking = false;
};

} // namespace Wren
