/*
 * Implements the widget tree. Each container keeps its children in a list sorted by ascending
 * mZOrder; later entries are drawn on top and hit first. Adding a child attaches its subtree to
 * the container's manager, and removing one detaches it first. FlagDirty and FlagDirtyFully pass
 * up through the parents; only a parentless container also flags the siblings that overlap, and
 * with FlagDirtyFully the ones beneath. UpdateTree, UpdateTreeSmooth and DrawTree carry a
 * WidgetFlagsState that each node's add and remove masks adjust for its subtree.
 */
#include "framework/widgets/widget_container.h"

#include <algorithm>
#include <iterator>

#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"

namespace Wren {

namespace {

std::uint32_t ApplyFlagMasks(std::uint32_t flags, std::uint32_t add, std::uint32_t remove)
{
    // The add mask is applied first, so a bit in both masks ends up cleared.
    return (flags | add) & ~remove;
}

} // namespace

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetBounds() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Overlaps(WidgetContainer* other)
{
    const Rect a = GetBounds();
    const Rect b = other->GetBounds();
    // Edges that only touch do not count as overlap, and an empty rectangle overlaps nothing.
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight &&
           !a.IsEmpty() && !b.IsEmpty();
}

// Example with z orders [1, 2, 2, 5] and a new z of 2. From a hint at the end, the scan back stops
// after the last 2, before the 5. From a hint at the beginning, the scan forward stops on the
// first 2 and inserts before it. So the hint decides whether the widget goes in front of or behind
// peers with the same z.
void WidgetContainer::InsertChildByZOrder(std::list<Widget*>::iterator hint, Widget* widget)
{
    const std::int32_t z = widget->mZOrder;
    auto it = hint;
    while (it != mChildren.end() && (*it)->mZOrder < z)
        ++it;
    // Landing on an equal z, or on the first entry, inserts right there, behind any peers with the
    // same z.
    if (it != mChildren.end() && (it == mChildren.begin() || (*it)->mZOrder == z)) {
        mChildren.insert(it, widget);
        return;
    }
    // Back to the nearest child that is not above the widget; just after it.
    while (it != mChildren.begin()) {
        auto prev = std::prev(it);
        if ((*prev)->mZOrder <= z) {
            mChildren.insert(it, widget);
            return;
        }
        it = prev;
    }
    // Every entry before the scan's position is above the widget, so it goes to the very back.
    mChildren.push_front(widget);
}

void WidgetContainer::AddChild(Widget* widget)
{
    // Null and duplicate children are ignored.
    if (widget == nullptr || HasChild(widget))
        return;
    // Scanning from the end puts a new child in front of existing children with the same z.
    InsertChildByZOrder(mChildren.end(), widget);
    widget->mManager = mManager;
    widget->mParent = this;
    if (mManager != nullptr) {
        // Attaching, the full redraw and the mouse recheck happen only once the container itself
        // has a manager.
        widget->AttachToManager(mManager);
        widget->FlagDirtyFully();
        mManager->RecheckMouse();
    }
    FlagDirty();
}

void WidgetContainer::Relink(Widget* widget, std::list<Widget*>::iterator hint)
{
    InsertChildByZOrder(hint, widget);
    widget->OrderChanged();
}

namespace {

// Unlinks the entry; a walk standing on it moves to the following entry.
void Unlink(WidgetContainer& c, std::list<Widget*>::iterator entry, bool walking)
{
    // Setting mIterationChanged stops the walk from advancing again, so the entry after the
    // removed one is not skipped.
    if (walking && entry == c.mWalkPos) {
        c.mWalkPos = std::next(entry);
        c.mIterationChanged = true;
    }
    c.mChildren.erase(entry);
}

} // namespace

void WidgetContainer::RemoveChild(Widget* widget)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end())
        return;
    // DetachSubtree runs while mParent is still set, so its redraw reaches this container.
    widget->DetachSubtree();
    widget->mParent = nullptr;
    // DetachSubtree may have changed the list; find the entry again.
    it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it != mChildren.end())
        Unlink(*this, it, mWalking);
}

bool WidgetContainer::HasChild(Widget* widget)
{
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllChildren(bool deleteThem, bool recursive)
{
    // Always takes the front child, so the loop ends once the list is empty. A recursive removal
    // clears the child's own children after detaching it and before deleting it.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveChild(child);
        if (recursive)
            child->RemoveAllChildren(deleteThem, recursive);
        if (deleteThem)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// Searches depth-first in list order, back to front, checking each child before its descendants.
// The result is true when a is met before b. found stops the search at the first match, and
// IsBehind gives false when neither is found.
bool WidgetContainer::IsBelowInSubtree(WidgetContainer* a, WidgetContainer* b, bool* found)
{
    for (Widget* child : mChildren) {
        if (child == a) {
            *found = true;
            return true;
        }
        if (child == b) {
            *found = true;
            return false;
        }
        const bool result = child->IsBelowInSubtree(a, b, found);
        if (*found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBehind(WidgetContainer* a, WidgetContainer* b)
{
    bool found = false;
    return IsBelowInSubtree(a, b, &found);
}

void WidgetContainer::FlagTreeDirty()
{
    FlagDirty();
    for (Widget* child : mChildren) {
        // Setting mDirty first makes the child's own FlagDirty stop at FlagChildDirty's early
        // return, so no overlap marking happens during the sweep.
        child->mDirty = true;
        child->FlagTreeDirty();
    }
}

void WidgetContainer::RaiseChild(Widget* widget)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end())
        return;
    Unlink(*this, it, mWalking);
    // Re-inserting from the end puts the widget in front of its same-z peers; LowerChild, scanning
    // from the beginning, puts it behind them. Neither can cross a different z.
    Relink(widget, mChildren.end());
}

void WidgetContainer::LowerChild(Widget* widget)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end())
        return;
    Unlink(*this, it, mWalking);
    Relink(widget, mChildren.begin());
}

void WidgetContainer::PlaceChildBehind(Widget* widget, Widget* reference)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end() || widget == reference)
        return;
    Unlink(*this, it, mWalking);
    // The z order still wins over the reference. A reference that is not a child gives end(),
    // which acts like RaiseChild.
    Relink(widget, std::find(mChildren.begin(), mChildren.end(), reference));
}

void WidgetContainer::PlaceChildInFront(Widget* widget, Widget* reference)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end() || widget == reference)
        return;
    Unlink(*this, it, mWalking);
    auto ref = std::find(mChildren.begin(), mChildren.end(), reference);
    // Scanning starts just after the reference; a missing reference gives end().
    Relink(widget, ref == mChildren.end() ? ref : std::next(ref));
}

WidgetPoint WidgetContainer::GetAbsolutePosition()
{
    // Adds up the offsets through every parent to get drawing coordinates.
    WidgetPoint p{mX, mY};
    if (mParent != nullptr) {
        const WidgetPoint up = mParent->GetAbsolutePosition();
        p.mX += up.mX;
        p.mY += up.mY;
    }
    return p;
}

void WidgetContainer::FlagChildDirty(WidgetContainer* child)
{
    // An already-dirty child returns at once. This also ends the mutual flagging between
    // overlapping siblings.
    if (child->mDirty)
        return;
    FlagDirty();
    child->mDirty = true;
    // Only a parentless container goes on to mark siblings; nested containers stop after flagging
    // upward.
    if (mParent != nullptr)
        return;
    // A child with alpha shows what lies beneath it, so the full path also redraws those siblings.
    if (child->mHasAlpha) {
        FlagChildDirtyFully(child);
        return;
    }
    // Whatever is drawn on top of the child is redrawn with it.
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end())
        MarkOverlappingFrom(std::next(it), child);
}

// Entries from `from` onward are drawn on top of child, so each visible one that overlaps it is
// flagged too.
void WidgetContainer::MarkOverlappingFrom(std::list<Widget*>::iterator from, WidgetContainer* child)
{
    for (auto it = from; it != mChildren.end(); ++it) {
        Widget* node = *it;
        if (node->mVisible && node->Overlaps(child))
            FlagChildDirty(node);
    }
}

void WidgetContainer::FlagDirty()
{
    if (mParent != nullptr)
        mParent->FlagChildDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::FlagChildDirtyFully(WidgetContainer* child)
{
    FlagDirtyFully();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto self = std::find(mChildren.begin(), mChildren.end(), child);
    if (self == mChildren.end())
        return;
    // The child's rectangle, clipped to this container, is what needs to be covered from beneath.
    const Rect area = child->GetBounds().Intersection(Rect(0, 0, mWidth, mHeight));
    // What lies beneath, down to the first opaque sibling that covers it all.
    for (auto it = self; it != mChildren.begin();) {
        --it;
        Widget* below = *it;
        if (!below->mVisible)
            continue;
        // A visible sibling that is fully opaque and contains both corners of the area hides
        // everything further back. It is flagged and the search stops there.
        if (!below->mHasTransparencies && !below->mHasAlpha && below->ContainsPoint(area.mX, area.mY) &&
            below->ContainsPoint(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            below->FlagDirty();
            break;
        }
        if (below->Overlaps(child))
            FlagChildDirty(below);
    }
    // Starts at the child itself, which returns early because it is already dirty, then flags the
    // overlapping siblings above it.
    MarkOverlappingFrom(self, child);
}

void WidgetContainer::FlagDirtyFully()
{
    if (mParent != nullptr)
        mParent->FlagChildDirtyFully(this);
    else
        mDirty = true;
}

void WidgetContainer::AttachToManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        child->mManager = manager;
        child->AttachToManager(manager);
        FlagDirty();
    }
}

void WidgetContainer::DetachFromManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        // Each descendant is forgotten and detached before its manager pointer is cleared; a popup
        // pointing at this node is cleared too.
        manager->ForgetWidget(child);
        child->DetachFromManager(manager);
        child->mManager = nullptr;
    }
    if (manager->mPopupWidget == this)
        manager->mPopupWidget = nullptr;
}

void WidgetContainer::DetachSubtree()
{
    // A subtree without a manager is already detached, so a second call does nothing.
    if (mManager == nullptr)
        return;
    for (Widget* child : mChildren)
        child->DetachSubtree();
    WidgetManager* manager = mManager;
    auto* self = static_cast<Widget*>(this);
    manager->ForgetWidget(self);
    // Modal layers that remember this widget as an earlier base or focus lose that reference.
    for (auto& layer : manager->mModalLayers) {
        if (layer.mEarlierBase == self)
            layer.mEarlierBase = nullptr;
        if (layer.mEarlierFocus == self)
            layer.mEarlierFocus = nullptr;
    }
    DetachFromManager(manager);
    // Flags this node fully while mParent is still set, so the area it covered is redrawn in its
    // parent.
    FlagChildDirtyFully(this);
    // Cleared last, because the calls above still go through mManager.
    mManager = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCount; }

// The container's masks applied to a walk's flags for the node's subtree; the
// flags are restored when the node is done (the modal marker is kept).
class WidgetContainer::ScopedMasks {
public:
    // Both the normal flags and the below-modal flags are masked for this subtree; the destructor
    // restores them, but mModalReached stays as the walk left it.
    ScopedMasks(WidgetFlagsState& state, const WidgetContainer& node)
        : mState(state), mFlags(state.mFlags), mBelow(state.mBelowModalFlags)
    {
        state.mFlags = ApplyFlagMasks(state.mFlags, node.mAddMask, node.mRemoveMask);
        state.mBelowModalFlags = ApplyFlagMasks(state.mBelowModalFlags, node.mAddMask, node.mRemoveMask);
    }
    ~ScopedMasks()
    {
        mState.mFlags = mFlags;
        mState.mBelowModalFlags = mBelow;
    }
    ScopedMasks(const ScopedMasks&) = delete;
    ScopedMasks& operator=(const ScopedMasks&) = delete;

private:
    WidgetFlagsState& mState;
    std::uint32_t mFlags;
    std::uint32_t mBelow;
};

template <typename Visit>
void WidgetContainer::WalkChildrenForUpdate(WidgetFlagsState& state, Visit visit)
{
    // A child may remove itself or a sibling: RemoveChild moves the position.
    const bool outerWalking = mWalking;
    // The outer walk's position is saved so a nested walk on the same container can hand it back.
    const auto outerPos = mWalkPos;
    mWalking = true;
    mWalkPos = mChildren.begin();
    while (mWalkPos != mChildren.end()) {
        mIterationChanged = false;
        Widget* child = *mWalkPos;
        // Once the walk reaches the modal base, that mark stays in the state for the rest of the
        // walk.
        if (mManager != nullptr && child == mManager->mModalBase)
            state.mModalReached = true;
        visit(child);
        // When an Unlink during visit has already moved mWalkPos, it is not advanced again.
        if (!mIterationChanged)
            ++mWalkPos;
    }
    mWalking = outerWalking;
    mWalkPos = outerWalking ? outerPos : mChildren.end();
    mIterationChanged = true;
}

void WidgetContainer::UpdateTree(WidgetFlagsState& state)
{
    ScopedMasks masks(state, *this);
    const std::uint32_t flags = state.Effective();
    if (flags & WidgetFlags::MarkDirty)
        FlagDirty();
    // Without a manager there is no update count to check and no children are walked.
    if (mManager == nullptr)
        return;
    const auto count = static_cast<std::uint32_t>(mManager->mUpdateCount);
    // Update runs at most once per manager update count, even if the tree is walked twice within
    // the same count.
    if ((flags & WidgetFlags::Update) && count != mLastUpdate) {
        mLastUpdate = count;
        Update();
    }
    WalkChildrenForUpdate(state, [&](Widget* child) { child->UpdateTree(state); });
}

void WidgetContainer::UpdateSmooth(float) {}

void WidgetContainer::UpdateTreeSmooth(WidgetFlagsState& state, float fraction)
{
    ScopedMasks masks(state, *this);
    if (state.Effective() & WidgetFlags::Update)
        UpdateSmooth(fraction);
    WalkChildrenForUpdate(state, [&](Widget* child) { child->UpdateTreeSmooth(state, fraction); });
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawTree(WidgetFlagsState& state, Graphics* g)
{
    // Pending overlays whose lowest priority is below this node's are drawn before the node.
    if (mManager != nullptr && mManager->mLowestOverlayPriority < mPriority)
        mManager->DrawDeferredOverlays(mPriority);
    ScopedMasks masks(state, *this);
    const std::uint32_t flags = state.Effective();
    // The clip needs both the node's own mClip and the Clip flag of the walk.
    if (mClip && (flags & WidgetFlags::Clip))
        g->ClipRect(0, 0, mWidth, mHeight);
    if (!mChildren.empty()) {
        if (flags & WidgetFlags::Draw) {
            // Push and Pop keep changes made by the node's Draw from reaching its children; a leaf
            // has no children, so it draws without them.
            g->PushState();
            Draw(g);
            g->PopState();
        }
        for (Widget* child : mChildren) {
            if (!child->mVisible)
                continue;
            if (mManager != nullptr && child == mManager->mModalBase)
                state.mModalReached = true;
            // Each child gets its own translated copy, so every sibling starts from this node's
            // origin.
            Graphics copy(*g);
            copy.Translate(child->mX, child->mY);
            child->DrawTree(state, &copy);
            // Cleared only after the child's subtree has been drawn.
            child->mDirty = false;
        }
    } else if (flags & WidgetFlags::Draw) {
        Draw(g);
    }
}

void WidgetContainer::SystemColorsChangedTree()
{
    SystemColorsChanged();
    for (Widget* child : mChildren)
        child->SystemColorsChangedTree();
}

void WidgetContainer::SystemColorsChanged() {}

Widget* WidgetContainer::FindWidgetAt(int x, int y, std::uint32_t flags, bool* found, int* localX, int* localY)
{
    const std::uint32_t own = ApplyFlagMasks(flags, mAddMask, mRemoveMask);
    bool belowModal = false;
    // Reverse order tests the front-most child first. Each child's own children are searched
    // before the child itself, so a nested widget wins over its parent.
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* c = *it;
        std::uint32_t cf = ApplyFlagMasks(own, c->mAddMask, c->mRemoveMask);
        if (belowModal && mManager != nullptr)
            cf = ApplyFlagMasks(cf, mManager->mBelowModalAdd, mManager->mBelowModalRemove);
        if ((cf & WidgetFlags::Mouse) && c->mVisible) {
            Widget* inner = c->FindWidgetAt(x - c->mX, y - c->mY, cf, found, localX, localY);
            if (inner != nullptr)
                return inner;
            const Rect r = c->GetInnerRect();
            // The inner rectangle is tested in this node's coordinates, and IsPointOpaque gets the
            // point relative to the child; a child with mMouseVisible false is skipped.
            if (c->mMouseVisible && x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight &&
                c->IsPointOpaque(x - c->mX, y - c->mY)) {
                *found = true;
                *localX = x - c->mX;
                *localY = y - c->mY;
                return c;
            }
        }
        // The flag is set after the modal base is tested, so the base keeps its own flags and
        // every child behind it gets the manager's below-modal masks.
        if (mManager != nullptr && c == mManager->mModalBase)
            belowModal = true;
    }
    *found = false;
    return nullptr;
}

} // namespace Wren
