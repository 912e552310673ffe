/*
 * Lays out and draws wrapped text that can be typed in, and renders single lines into cached
 * images. TextSpot turns escaped line breaks and tabs into real ones, wraps lazily on the first
 * call that needs lines, and draws a revealed prefix with a fading group after it. TextLineSpot
 * measures its line with a 10-pixel margin on each side and renders it once into an image.
 * StringSpot draws that image clipped or centred, and OrientedString draws it rotated. Changing
 * text, font, colour or angle drops the image.
 */
#include "wren/text_spot.h"

#include <algorithm>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace ravel::wren {

namespace {

// Replaces every occurrence, scanning from the start again after each replacement.
void replace_all_in_text(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from))
        text.replace(at, from.size(), to);
}

} // namespace

// ---- TextSpot ----

void TextSpot::set_text(const std::wstring& text)
{
    text_ = text;
    // Literal backslash sequences from text files become a line break and four spaces. Clearing
    // lines_ makes the next lines(), fit_to_text or draw wrap again, and every character is shown.
    replace_all_in_text(text_, L"\\n", L"\n");
    replace_all_in_text(text_, L"\\t", L"    ");
    lines_.clear();
    revealed_ = static_cast<int>(text_.size());
}

void TextSpot::set_font(Wren::Font* font)
{
    font_ = font;
    lines_.clear();
}

const std::vector<std::wstring>& TextSpot::lines()
{
    if (lines_.empty())
        layout();
    return lines_;
}

void TextSpot::layout()
{
    lines_.clear();
    block_width_ = block_height_ = 0;
    // Without a font there are no lines and a zero block, so lines() lays out again on every call.
    if (font_ == nullptr)
        return;
    const int n = static_cast<int>(text_.size());
    const int w = width();
    // b is the index just before the current line, and s is the last space seen in it. consumed
    // counts the characters taken, including the break characters that are dropped.
    int b = -1;
    int s = -1;
    int consumed = 0;
    const auto take = [&](int from, int to_exclusive) {
        lines_.push_back(text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to_exclusive - from)));
        return to_exclusive - from;
    };
    for (int i = 0; i < n; ++i) {
        const wchar_t ch = text_[static_cast<std::size_t>(i)];
        if (ch == L' ')
            s = i;
        if (ch == L'\n') {
            consumed += take(b + 1, i) + 1;
            b = i;
            s = -1;
            continue;
        }
        const std::wstring current = text_.substr(static_cast<std::size_t>(b + 1), static_cast<std::size_t>(i - b));
        // When adding char i makes the line too wide, it breaks at the last space (dropping it)
        // or, when allowed, before char i; otherwise the line grows past the width. With "ab cde",
        // where only "ab cd" fits, i = 5 breaks at the space: the line is "ab" and consumed is 3.
        if (font_->GetStringWidth(current) > w) {
            if (s != -1) {
                consumed += take(b + 1, s) + 1;
                b = s;
                s = -1;
            } else if (break_long_words_ && i - 1 > b) {
                consumed += take(b + 1, i);
                b = i - 1;
            }
        } else if (i == n - 1) {
            consumed += take(b + 1, n);
        }
    }
    // Takes the text still left after a break at the last character: in the example, "cde".
    if (consumed < n)
        take(consumed, n);
    const int spacing = font_->GetLineSpacingOffset();
    for (const std::wstring& line : lines_) {
        block_width_ = std::max(block_width_, font_->GetStringWidth(line));
        // The height is the number of lines times (height + spacing), less one spacing: three
        // lines of 20 with a spacing of 4 give 68.
        block_height_ += font_->GetHeight() + spacing;
    }
    if (!lines_.empty())
        block_height_ -= spacing;
}

void TextSpot::fit_to_text()
{
    if (lines_.empty())
        layout();
    set_dimensions(Size(block_width_, block_height_));
}

void TextSpot::draw_spot(Wren::Graphics& graphics)
{
    if (text_.empty() || font_ == nullptr)
        return;
    if (lines_.empty())
        layout();
    Wren::Color faded = color_;
    faded.mAlpha = static_cast<int>(static_cast<float>(color_.mAlpha) * fading_alpha_);
    const Wren::Rect clip(static_cast<int>(graphics.mTranslateX), static_cast<int>(graphics.mTranslateY), width(),
                          height());
    // revealed and fading count characters across lines. Fully shown lines are drawn whole, at
    // most one line is cut, and the fading group continues from the cut over the later lines.
    int revealed = revealed_;
    int fading = fading_count_;
    int y = top() + font_->GetAscent();
    for (const std::wstring& line : lines_) {
        if (revealed <= 0 && fading <= 0)
            break;
        const int length = static_cast<int>(line.size());
        int x = center_lines_ != 0 ? left() + (width() - font_->GetStringWidth(line)) / 2 : left();
        std::wstring rest = line;
        if (revealed >= length) {
            font_->DrawString(&graphics, x, y, line, color_, clip);
            revealed -= length;
            rest.clear();
        } else if (revealed > 0) {
            const std::wstring part = line.substr(0, static_cast<std::size_t>(revealed));
            font_->DrawString(&graphics, x, y, part, color_, clip);
            const wchar_t last = part.back();
            const wchar_t next = line[static_cast<std::size_t>(revealed)];
            // Moves past the drawn part and corrects by the kerning between its last character and
            // the next, so the fading characters join it without a gap.
            x += font_->GetStringWidth(part) + font_->GetCharWidthKerned(next, last) - font_->GetCharWidth(next);
            rest = line.substr(static_cast<std::size_t>(revealed));
            revealed = 0;
        }
        if (fading > 0 && !rest.empty()) {
            if (fading >= static_cast<int>(rest.size())) {
                font_->DrawString(&graphics, x, y, rest, faded, clip);
                fading -= static_cast<int>(rest.size());
            } else {
                font_->DrawString(&graphics, x, y, rest.substr(0, static_cast<std::size_t>(fading)), faded, clip);
                fading = 0;
            }
        }
        y += font_->GetHeight() + font_->GetLineSpacingOffset();
    }
}

// ---- TextLineSpot ----

TextLineSpot::TextLineSpot() = default;
TextLineSpot::~TextLineSpot() = default;

void TextLineSpot::measure()
{
    if (font_ != nullptr && !text_.empty()) {
        // Adds ten pixels of margin on each side of the text, matching the x of 10 that line_image
        // draws at.
        width_ = font_->GetStringWidth(text_) + 20;
        height_ = font_->GetHeight();
    } else {
        width_ = height_ = 0;
    }
}

void TextLineSpot::set_text(const std::wstring& text)
{
    if (text == text_)
        return;
    text_ = text;
    drop_line_image();
}

void TextLineSpot::set_font(Wren::Font* font)
{
    if (font == font_)
        return;
    font_ = font;
    drop_line_image();
}

void TextLineSpot::set_color(const Wren::Color& color)
{
    color_ = color;
    // A new colour leaves the size unchanged, so only the image is dropped.
    image_.reset();
}

void TextLineSpot::drop_line_image()
{
    measure();
    image_.reset();
}

Wren::MemoryImage* TextLineSpot::line_image()
{
    if (text_.empty() || font_ == nullptr)
        return nullptr;
    if (!image_) {
        image_ = std::make_unique<Wren::MemoryImage>();
        image_->Create(width_, height_);
        Wren::Graphics into(image_.get());
        font_->DrawString(&into, 10, font_->GetAscent(), text_, color_,
                          Wren::Rect(0, 0, font_->GetStringWidth(text_), font_->GetHeight()));
    }
    return image_.get();
}

// ---- StringSpot and OrientedString ----

void StringSpot::draw_spot(Wren::Graphics& graphics)
{
    Wren::MemoryImage* image = line_image();
    if (image == nullptr)
        return;
    // The text starts 10 pixels into the image and is text width - 20 wide.
    const int x = centered_ ? left() - 10 - (line_size().width - 20) / 2 : left();
    graphics.DrawImagePart(image, x, top(), Wren::Rect(0, 0, std::min(width(), image->GetWidth()), image->GetHeight()));
}

void OrientedString::set_angle(float radians)
{
    if (radians == angle_)
        return;
    angle_ = radians;
    drop_line_image();
}

void OrientedString::draw_spot(Wren::Graphics& graphics)
{
    Wren::MemoryImage* image = line_image();
    if (image == nullptr)
        return;
    const Wren::Rect part(0, 0, std::min(width(), image->GetWidth()), image->GetHeight());
    graphics.DrawImageRotatedAboutCentre(image, left(), top(), angle_, &part);
}

} // namespace ravel::wren
