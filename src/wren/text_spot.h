// Text spots: wide multi-line text with word wrapping, per-line centring and a partial reveal for
// typing effects (TextSpot); one line rendered once into a cached image, drawn straight
// (StringSpot) or rotated (OrientedString).
//
// Contract:
// - TextSpot lays its text out lazily (dropped by a new text, font or spot size): lines break at a
//   line break, or at the last blank before a line would pass the spot's width; a word wider than
//   the spot is cut at the width unless breaking long words is off. The blank or line break a line
//   ends at is dropped.
// - Drawing a TextSpot draws the first `revealed` characters in the colour, the next `fading`
//   ones with the colour's alpha times the fading alpha (truncated), nothing after them.
// - A one-line text spot (TextLineSpot) measures as the font's width + 20 by the font height and is
//   rendered once, at x = 10, into an image of that size; a new text, font or colour drops the
//   image and the next drawing renders it again.
// - StringSpot draws up to the spot's width of that image at the spot's top-left. Centred, the
//   image is placed so that the text's horizontal centre is on the spot's position.
// - OrientedString draws the same part of its image at the spot's top-left, rotated by its angle
//   (radians) about the part's centre; a new angle drops the image too.
// - Spots without font or text draw nothing. Fonts are not owned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "wren/spot.h"

namespace Wren {
class Font;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {

class TextSpot : public BasicSpot {
public:
    void draw_spot(Wren::Graphics& graphics) override;
    void on_dimensions_changed() override { lines_.clear(); }

    // "\n" and "\t" written as two characters become a line break and four blanks; every
    // character is revealed.
    void set_text(const std::wstring& text);
    const std::wstring& text() const { return text_; }
    void set_font(Wren::Font* font);
    void set_color(const Wren::Color& color) { color_ = color; }
    void set_center_lines(int center) { center_lines_ = center; }
    void set_break_long_words(bool on) { break_long_words_ = on; }
    void set_revealed(int count) { revealed_ = count; }
    void set_fading(int count, float alpha)
    {
        fading_count_ = count;
        fading_alpha_ = alpha;
    }
    // Sizes the spot to the laid-out block.
    void fit_to_text();

    // The layout (made when missing).
    const std::vector<std::wstring>& lines();
    Size block_size() const { return {block_width_, block_height_}; }

private:
    void layout();

    std::wstring text_;
    Wren::Font* font_ = nullptr;
    Wren::Color color_;
    int center_lines_ = 0;
    int revealed_ = 0;
    int fading_count_ = 0;
    float fading_alpha_ = 0.5f;
    int block_width_ = 0;
    int block_height_ = 0;
    bool break_long_words_ = true;
    std::vector<std::wstring> lines_;
};

// The spots of one line of text, rendered into an image when first drawn.
class TextLineSpot : public BasicSpot {
public:
    ~TextLineSpot() override;
    TextLineSpot(const TextLineSpot&) = delete;
    TextLineSpot& operator=(const TextLineSpot&) = delete;

    // A different text or font is measured again and drops the image; so does any colour.
    void set_text(const std::wstring& text);
    const std::wstring& text() const { return text_; }
    void set_font(Wren::Font* font);
    void set_color(const Wren::Color& color);

protected:
    TextLineSpot();
    // Text width + 20 by the font height; (0, 0) without a font or text.
    Size line_size() const { return {width_, height_}; }
    // The rendered line; null without a font or text.
    Wren::MemoryImage* line_image();
    void drop_line_image();

private:
    void measure();

    std::wstring text_;
    Wren::Font* font_ = nullptr;
    Wren::Color color_;
    std::unique_ptr<Wren::MemoryImage> image_;
    int width_ = 0;
    int height_ = 0;
};

class StringSpot : public TextLineSpot {
public:
    void draw_spot(Wren::Graphics& graphics) override;
    // The text's horizontal centre on the spot's position instead of its left edge there.
    void set_centered(bool centered) { centered_ = centered; }
    Size text_dimensions() const { return line_size(); }

private:
    bool centered_ = false;
};

class OrientedString : public TextLineSpot {
public:
    void draw_spot(Wren::Graphics& graphics) override;
    void set_angle(float radians);
    float angle() const { return angle_; }
    Size size() const { return line_size(); }

private:
    float angle_ = 0.0f;
};

} // namespace ravel::wren
