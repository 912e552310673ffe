// The skinned scroll bar of a list box: a framework scroll bar placed at the list's right edge,
// with skinned arrow buttons, thumb images and a background, that moves its list's first line.
//
// Skin, under the bar's name s: "s" gives its size; "s/thumb" "dimensions" its thumb length (else
// the framework computes it); "s/buttons/up" and "s/buttons/down" the arrow buttons; the images
// "s/thumb_normal", "s/thumb_active", "s/thumb_selected" (used only when all three exist) and
// "s/background". Missing images leave the framework's drawings.
//
// Contract:
// - attach(list) moves the bar from the list it was on (which forgets it) onto the list, sized
//   to the list's lines and page. The bar's positions move the list's first visible line.
// - The skinned arrows step the position by one line per press, without repeat. The framework's
//   own arrows stay among the bar's children, disabled and never sized; the bar owns and frees them.
// - Destroying the bar takes it off its list first. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/widgets/button_listener.h"
#include "framework/widgets/scroll_listener.h"
#include "framework/widgets/scrollbar_widget.h"
#include "framework/widgets/scrollbutton_widget.h"

namespace Wren {
class Image;
class ListWidget;
} // namespace Wren

namespace ravel::wren {

class ScrollBar;

class ScrollBarButton : public Wren::ScrollbuttonWidget {
public:
    // Arrow type 1 or 3 steps back, 2 or 4 forward.
    ScrollBarButton(ScrollBar* owner, int arrow_type, const std::string& name);

    void Draw(Wren::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    // 0 normal, 1 active, 2 selected; -1 without images.
    int current_image() const { return current_; }

    // The button's listener: a press steps its bar.
    class BL : public Wren::ButtonListener {
    public:
        explicit BL(ScrollBarButton* button) : button_(button) {}
        void ButtonPressed(int buttonId) override;

    private:
        ScrollBarButton* button_;
    };

private:
    void show(int image);

    ScrollBar* owner_;
    std::array<Wren::Image*, 3> images_{};
    int current_ = -1;
    BL listener_;
};

class ScrollBar : public Wren::ScrollbarWidget {
public:
    explicit ScrollBar(const std::string& name);
    ~ScrollBar() override;

    void Update() override;
    void Draw(Wren::Graphics* g) override;
    void DrawThumbBox(Wren::Graphics* g, int x, int y, int width, int height) override;
    int GetThumbLength() override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseLeave() override;

    virtual void attach(Wren::ListWidget* list);

    Wren::ListWidget* list() const { return list_; }
    // 0 normal, 1 active, 2 selected; -1 for the framework's thumb box.
    int current_thumb() const { return current_thumb_; }
    // The skin's thumb length, -1 when the framework computes it.
    int skin_thumb_length() const { return thumb_length_; }

    // Hands the bar's positions to the attached list.
    class SBListener final : public Wren::ScrollListener {
    public:
        void ScrollPositionChanged(int scrollbarId, double position) override;
        Wren::ListWidget* list = nullptr;
    };

private:
    void show_thumb(int image);
    void follow_pointer(int x, int y);

    Wren::ListWidget* list_ = nullptr;
    std::array<Wren::Image*, 3> thumbs_{};
    int current_thumb_ = -1;
    int thumb_length_ = -1;
    Wren::Image* background_ = nullptr;
    std::shared_ptr<SBListener> scroll_listener_;
    // The framework's own arrows, replaced by the skinned ones.
    std::unique_ptr<Wren::ScrollbuttonWidget> plain_up_;
    std::unique_ptr<Wren::ScrollbuttonWidget> plain_down_;
};

} // namespace ravel::wren
