/*
 * Builds a skinned scroll bar on top of the framework's scroll bar widget. The constructor sizes
 * the bar from the skin and swaps the framework's arrows for ScrollBarButtons that draw three
 * images of their own. It also reads three thumb images and a background, each falling back to the
 * framework's drawing when missing. attach hangs the bar on a list's right edge and routes
 * position changes to that list through the SBListener. The mouse handlers let the framework act
 * first, then pick the thumb's image: 0 normal, 1 active, 2 selected.
 */
#include "wren/scroll_bar.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/list_widget.h"
#include "wren/skin.h"

namespace ravel::wren {

namespace {

// The images of the ids in order until the first that is missing; true when all exist.
template <std::size_t N>
bool read_images(std::array<Wren::Image*, N>& images, const std::string& name, const char* const (&suffixes)[N])
{
    // Without a skin nothing is found, and the caller keeps the framework's drawing.
    Skin* s = skin();
    if (s == nullptr)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        images[i] = s->find_image(name + suffixes[i]);
        // An early stop leaves the later entries unset; callers use the array only when the answer
        // is true.
        if (images[i] == nullptr)
            return false;
    }
    return true;
}

} // namespace

// ---- The arrow buttons ----

ScrollBarButton::ScrollBarButton(ScrollBar* owner, int arrow_type, const std::string& name)
    : Wren::ScrollbuttonWidget(arrow_type, nullptr, arrow_type), owner_(owner), listener_(this)
{
    // Presses reach this button's own BL, which steps the owner bar; the framework's constructor
    // was given no listener.
    mListener = &listener_;
    static const char* const suffixes[] = {"/normal", "/active", "/selected"};
    // current_ stays -1 unless all three images exist, so Draw falls back to the framework's
    // arrow.
    if (read_images(images_, name, suffixes))
        current_ = 0;
    owner->AddChild(this);
}

void ScrollBarButton::show(int image)
{
    // Without images no state is kept, and an unchanged image asks for no redraw.
    if (current_ == -1 || current_ == image)
        return;
    current_ = image;
    FlagDirty();
}

void ScrollBarButton::Draw(Wren::Graphics* g)
{
    if (current_ == -1)
        Wren::ScrollbuttonWidget::Draw(g);
    else
        g->DrawImage(images_[static_cast<std::size_t>(current_)], 0, 0);
}

void ScrollBarButton::MouseEnter()
{
    show(1);
    Wren::ScrollbuttonWidget::MouseEnter();
}

void ScrollBarButton::MouseLeave()
{
    show(0);
    Wren::ScrollbuttonWidget::MouseLeave();
}

void ScrollBarButton::MouseDown(int x, int y, int button, int clickCount)
{
    show(2);
    Wren::ScrollbuttonWidget::MouseDown(x, y, button, clickCount);
}

void ScrollBarButton::MouseUp(int x, int y, int button, int clickCount)
{
    show(1);
    Wren::ScrollbuttonWidget::MouseUp(x, y, button, clickCount);
}

void ScrollBarButton::BL::ButtonPressed(int)
{
    ScrollBar* bar = button_->owner_;
    // With no attached list, a press does nothing.
    if (bar->list() == nullptr)
        return;
    const int type = button_->mArrowType;
    // Types 1 and 3 step the position back one, types 2 and 4 forward one; any other type does
    // nothing.
    if (type == 1 || type == 3)
        bar->SetPosition(bar->mPosition - 1);
    else if (type == 2 || type == 4)
        bar->SetPosition(bar->mPosition + 1);
}

// ---- The bar ----

void ScrollBar::SBListener::ScrollPositionChanged(int scrollbarId, double position)
{
    if (list != nullptr)
        list->ScrollPositionChanged(scrollbarId, position);
}

ScrollBar::ScrollBar(const std::string& name)
    : Wren::ScrollbarWidget(0, nullptr), scroll_listener_(std::make_shared<SBListener>())
{
    // The listener lives in a shared_ptr, and the framework gets only its raw pointer; it forwards
    // to whichever list attach last set.
    mListener = scroll_listener_.get();
    Skin* s = skin();
    if (s != nullptr) {
        const Size size = s->dimensions(name);
        Resize(0, 0, size.width, size.height);
        // Only an explicit "dimensions" on "<name>/thumb" fixes the thumb length; otherwise
        // thumb_length_ stays -1 and GetThumbLength defers to the framework.
        if (s->attribute_exist(name + "/thumb", "dimensions"))
            thumb_length_ = s->dimensions(name + "/thumb").height;
    }
    // The framework's arrows are kept instead of freed because they stay among the bar's children;
    // the destructor takes them out before the members free them.
    plain_up_ = std::move(mUpButton);
    plain_down_ = std::move(mDownButton);
    // Type 1 makes the up button step back, and type 2 makes the down button step forward.
    mUpButton = std::make_unique<ScrollBarButton>(this, 1, name + "/buttons/up");
    mDownButton = std::make_unique<ScrollBarButton>(this, 2, name + "/buttons/down");
    static const char* const suffixes[] = {"/thumb_normal", "/thumb_active", "/thumb_selected"};
    if (read_images(thumbs_, name, suffixes))
        current_thumb_ = 0;
    if (s != nullptr)
        background_ = s->find_image(name + "/background");
}

ScrollBar::~ScrollBar()
{
    // The list forgets the bar both as a child and as its scroll bar before the bar goes away.
    if (list_ != nullptr) {
        list_->RemoveChild(this);
        list_->mScrollbar = nullptr;
    }
    // The framework's arrows are freed with their owners below, not by the widget's teardown.
    RemoveChild(plain_up_.get());
    RemoveChild(plain_down_.get());
}

void ScrollBar::attach(Wren::ListWidget* list)
{
    if (list_ != nullptr) {
        list_->RemoveChild(this);
        list_->mScrollbar = nullptr;
    }
    // The bar sits at x = list width − bar width and keeps its own size; for example, a 200-wide
    // list and a 16-wide bar put the bar at x 184, top 0.
    ResizeWithButtons(list->mWidth - mWidth, 0, mWidth, mHeight);
    // The maximum is the list's line count and the page is the list's page size, matching the
    // one-line steps of the arrows.
    SetMaximum(list->GetLineCount());
    SetPageSize(list->mPageSize);
    list->mScrollbar = this;
    scroll_listener_->list = list;
    list_ = list;
    list->AddChild(this);
}

int ScrollBar::GetThumbLength()
{
    // -1 means the skin set no length, and the framework's computed length is used.
    return thumb_length_ != -1 ? thumb_length_ : Wren::ScrollbarWidget::GetThumbLength();
}

void ScrollBar::DrawThumbBox(Wren::Graphics* g, int x, int y, int width, int height)
{
    if (current_thumb_ != -1)
        g->DrawImage(thumbs_[static_cast<std::size_t>(current_thumb_)], x, y);
    else
        Wren::ScrollbarWidget::DrawThumbBox(g, x, y, width, height);
}

void ScrollBar::Draw(Wren::Graphics* g)
{
    // With a background, the bar draws only that image and then the thumb box at the framework's
    // thumb offset.
    if (background_ == nullptr) {
        Wren::ScrollbarWidget::Draw(g);
        return;
    }
    g->DrawImage(background_, 0, 0);
    DrawThumbBox(g, 0, GetThumbOffset(), mWidth, GetThumbLength());
}

void ScrollBar::show_thumb(int image)
{
    if (current_thumb_ == -1 || current_thumb_ == image)
        return;
    current_thumb_ = image;
    FlagDirtyFully();
}

// Points reach the bar's handlers in its own coordinates (the widgets' convention).
void ScrollBar::follow_pointer(int x, int y)
{
    const int t = GetThumbOffset();
    // With a skin thumb length, a pointer inside the bar at y in [offset, offset + length) marks
    // the thumb active; for example, offset 40 and length 20 cover y 40 to 59. With -1 the range
    // is empty, so the thumb shows image 0.
    const bool on_thumb = x >= 0 && x < mWidth && y >= t && y < t + thumb_length_;
    show_thumb(on_thumb ? 1 : 0);
}

void ScrollBar::MouseMove(int x, int y)
{
    Wren::ScrollbarWidget::MouseMove(x, y);
    follow_pointer(x, y);
}

void ScrollBar::MouseUp(int x, int y, int button, int clickCount)
{
    Wren::ScrollbarWidget::MouseUp(x, y, button, clickCount);
    follow_pointer(x, y);
}

void ScrollBar::MouseLeave()
{
    Wren::ScrollbarWidget::MouseLeave();
    // Leaving the bar always returns a skinned thumb to its normal image.
    show_thumb(0);
}

void ScrollBar::Update()
{
    Wren::ScrollbarWidget::Update();
    // While the framework drags a skinned thumb, the thumb shows its selected image; the next
    // move, release or leave picks again.
    if (thumb_length_ != -1 && mThumbDragging)
        show_thumb(2);
}

} // namespace ravel::wren
