// Skinned buttons: controls whose whole look comes from the skin under their name.
//
// BasicButton holds the state every button shares and draws nothing:
// - "active": the cursor is over the clickable area; "selected": a left press on the button has
//   not been released yet.
// - A free cursor move that hits activates the button (taken); any other move deactivates it.
//   A free press that hits flips "selected" (taken). A release while selected deselects the
//   button wherever it is (taken, even when another control has it); only a release that hits
//   completes a click: on_clicked, then the click handler.
// - The clickable area is the control's rectangle, narrowed by the skin image "<name>/input_mask"
//   (pixels of alpha 0 are outside; a mask smaller than the button leaves the rest outside).
// - Each state change plays the skin's "<name>/sound" path with "%state%" replaced by the state
//   word ("selected", "deselected", "activated", "deactivated"); the hover handler hears
//   activation (true) and deactivation (false).
//
// ImagePushButton stretches one image per state over the control; ImageTextPushButton draws a
// look (image, font, colour) per state and a caption, its look shared through "menu/buttons/" +
// the node's "type", and without a size in the skin it takes the size of its look about a fixed
// centre; ImageCheckButton keeps a checked flag that a completed click toggles and shows one of
// eight images.
//
// Handlers run synchronously inside event processing, only when set. set_checked with the current
// value does nothing; with a new value it calls the checked handler once (a handler that sets the
// value it was given therefore ends at once). Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "framework/graphics/color.h"
#include "wren/control.h"

namespace Wren {
class Font;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {

class BasicButton : public Control {
public:
    BasicButton(Control* parent, const std::string& name);
    ~BasicButton() override;

    std::shared_ptr<Control> tooltip() override;
    EventResult accepts_event(events::Event& event) override;
    EventResult process_event(events::Event& event) override;

    virtual void on_selected();
    virtual void on_deselected();
    virtual void on_activated();
    virtual void on_deactivated();
    // A press ended over the button, before the click handler runs.
    virtual void on_clicked() {}

    void set_click_handler(std::function<void()> handler);
    void set_hover_handler(std::function<void(bool)> handler);
    void set_sound(const std::string& pattern);
    const std::string& sound() const;
    bool is_active() const;
    bool is_selected() const;
    // Whether a point in screen coordinates lies on the clickable area.
    bool hit_test(const Point& point) const;

private:
    void play_state_sound(const char* state);

    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

class ImagePushButton : public BasicButton {
public:
    ImagePushButton(Control* parent, const std::string& name);
    ~ImagePushButton() override;

    bool editable() override { return true; }
    void draw(Wren::Graphics& graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    // The image drawn now: 0 normal, 1 active, 2 selected, 3 disabled; null when it has none.
    Wren::MemoryImage* current_image() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

class ImageTextPushButton : public BasicButton {
public:
    ImageTextPushButton(Control* parent, const std::string& name);
    ~ImageTextPushButton() override;

    bool editable() override { return !is_multi_instance(); }
    void draw(Wren::Graphics& graphics) override;
    void adjust_position(Point& point) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // 0 normal, 1 active, 2 selected, 3 disabled; null for any other number or a look without one.
    Wren::MemoryImage* state_image(int state) const;
    // The current look's image size; else the caption's width and the font's height when there is a
    // caption and a font; else (0, 0).
    Size look_size() const;
    // Which look is current (0 normal, 1 active, 2 selected, 3 disabled).
    int current_look() const;
    bool auto_sized() const;
    Point centre() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

class ImageCheckButton : public BasicButton {
public:
    ImageCheckButton(Control* parent, const std::string& name);
    ~ImageCheckButton() override;

    void draw(Wren::Graphics& graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;
    void on_clicked() override;

    bool is_checked() const;
    void set_checked(bool checked);
    void connect_checked(std::function<void(bool)> handler);
    // The image slot shown now (its image may be missing): 0..3 unchecked normal, active,
    // selected, disabled; 4..7 the same, checked.
    int current_image_index() const;

private:
    void choose_image();

    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

} // namespace ravel::wren
