// Tooltips: a framed bubble around a content control.
//
// Tooltip reads its look from the common skin under its name: the borders ("<name>/border", the
// attributes left, top, right and bottom, default 0), the paddings ("<name>/padding", each
// defaulting to the border of its side) and the bubble image (the image resource of its name; none
// draws no frame, only the content). The image is cut into nine pieces (wren/tooltip_drawing.h);
// the bubble is drawn stretched to the tooltip's size. The content sits at (padding left, padding
// top) and the tooltip takes the content's size plus the paddings.
//
// A flip mirrors the bubble on one axis, the borders and paddings of the two sides swapping with
// it; two flips on one axis give back the starting look. Without an image a flip only swaps sides.
//
// The screen system shows a tooltip as the widget manager's popup, at tooltip_place (placed over
// the pointer, kept inside the window, then raised by the tooltip's placement offset of (0, 5)).
// A tooltip destroyed while it is the popup closes the popup first.
//
// TextTooltip shows a wrapped static text: the text (a language id when the main skin has it,
// else the text itself; an empty text takes "<name>/text"), its font "<name>/font" (a missing one
// falls back to the system face "SansSerif" at 14 points) and colour ("<name>/text") come from the
// main skin. It wraps at a third of the window's width.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "wren/control.h"
#include "wren/tooltip_drawing.h"

namespace Wren {
class Font;
}

namespace ravel::wren {

class StaticText;

class Tooltip : public Control {
public:
    explicit Tooltip(const std::string& name);
    ~Tooltip() override;

    void draw(Wren::Graphics& graphics) override;

    // The content becomes the tooltip's child, placed inside the paddings.
    void set_content(std::shared_ptr<Control> content);
    void set_owner(std::shared_ptr<Control> content) { set_content(std::move(content)); }
    const std::shared_ptr<Control>& content() const { return content_; }

    int padding_left() const { return padding_.left; }
    int padding_top() const { return padding_.top; }
    int padding_right() const { return padding_.right; }
    int padding_bottom() const { return padding_.bottom; }
    // The same paddings under their other names.
    int horizontal_side() const { return padding_left(); }
    int vertical_side() const { return padding_top(); }
    int alternative_horizontal_side() const { return padding_right(); }
    int alternative_vertical_side() const { return padding_bottom(); }

    const Borders& borders() const { return border_; }
    // A piece of the bubble as it is drawn now; null when there is none.
    Wren::MemoryImage* piece(Piece which) const { return pieces_[static_cast<std::size_t>(which)].get(); }

    bool is_flipped_horizontally() const { return flipped_horizontally_; }
    bool is_flipped_vertically() const { return flipped_vertically_; }
    void flip_horizontally();
    void flip_vertically();

    // Subtracted from the position the screen system computes.
    Point placement_offset() const { return {0, 5}; }

private:
    void place_content();
    void cut_pieces();
    // Swaps the two sides; with a bubble image also toggles the flag and mirrors the pieces.
    void flip(bool& flag, int& padding_a, int& padding_b, int& border_a, int& border_b);

    Borders border_;
    Borders padding_;
    Wren::MemoryImage* source_ = nullptr; // the skin's, not owned
    NineSlice pieces_;
    std::shared_ptr<Control> content_;
    std::string skin_name_;
    bool flipped_horizontally_ = false;
    bool flipped_vertically_ = false;
};

class TextTooltip : public Tooltip {
public:
    TextTooltip(const std::string& name, const std::wstring& text);
    ~TextTooltip() override;

    EventResult accepts_event(events::Event& event) override;
    EventResult process_event(events::Event& event) override;

    const std::wstring& text() const;
    StaticText& text_control() { return *text_; }
    // The font the text is drawn with.
    Wren::Font* font() const { return font_; }

private:
    std::shared_ptr<StaticText> text_;
    std::unique_ptr<Wren::Font> fallback_font_;
    Wren::Font* font_ = nullptr;
};

// Where a tooltip of that size goes for a pointer at (x, y) in a window `window_width` wide: its
// middle over x, kept inside the window's sides, its bottom 2 pixels under y and never above the
// window's top; then moved up and left by the placement offset.
Control::Point tooltip_place(const Control::Size& size, const Control::Point& placement_offset, int x, int y,
                             int window_width);

// The framework application's width and height (the screen settings' while there is no
// application).
int application_width();
int application_height();

// The main skin's font resource `id`; when the skin has none (or raises for it), a new system face
// "SansSerif" of 14 points, kept in `fallback`, which must outlive every use of the answer.
Wren::Font* skin_font_or_fallback(const std::string& id, std::unique_ptr<Wren::Font>& fallback);

} // namespace ravel::wren
