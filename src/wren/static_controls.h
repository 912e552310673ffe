// Static controls: controls that show one spot at their top-left corner and take no input.
// Built with a name they read their look from the global skin: size, text (the name itself when
// the language file lacks it), font (the node's "/font", else the resource of that id) and colour;
// a StaticImage its node's picture, else the image resource of its name.
//
// StaticText can type its text: every `interval` seconds `step` more characters are shown, the
// group being typed fading in over the interval. set_text and set_typing restart the typing;
// an interval of 0 turns it off and leaves what is shown.
#pragma once

#include <memory>
#include <string>

#include "wren/control.h"
#include "wren/spot.h"
#include "wren/text_spot.h"

namespace Wren {
class Font;
class Image;
} // namespace Wren

namespace ravel::wren {

class BasicStatic : public Control {
public:
    using Control::Control;
};

class StaticText : public BasicStatic {
public:
    StaticText();
    StaticText(Control* parent, const std::string& name);

    void draw(Wren::Graphics& graphics) override { spot_.draw(graphics); }
    void adjust_dimensions(Size& size) override { spot_.set_dimensions(size); }

    TextSpot& text_spot() { return spot_; }
    void set_text(const std::wstring& text);
    const std::wstring& text() const { return spot_.text(); }
    void set_font(Wren::Font* font) { spot_.set_font(font); }
    void set_color(const Wren::Color& color) { spot_.set_color(color); }
    void set_typing(int step, float interval);
    void update_typing(float seconds);
    int revealed() const { return revealed_; }
    float fraction() const { return fraction_; }
    // Wraps the text at the control's width, then takes the block's size.
    void fit_to_text();

private:
    void restart_typing();

    TextSpot spot_;
    bool typing_ = false;
    int step_ = 0;
    int revealed_ = 0;
    int fading_count_ = 0;
    float fraction_ = 0.0f;
    float accumulator_ = 0.0f;
    float interval_ = 0.0f;
};

class StaticString : public BasicStatic {
public:
    StaticString(Control* parent, const std::string& name);

    bool editable() override { return true; }
    void draw(Wren::Graphics& graphics) override { spot_.draw(graphics); }
    void adjust_dimensions(Size&) override { spot_.set_dimensions(spot_.text_dimensions()); }

    StringSpot& string_spot() { return spot_; }
    void set_text(const std::wstring& text) { spot_.set_text(text); }
    void set_font(Wren::Font* font) { spot_.set_font(font); }
    void set_color(const Wren::Color& color) { spot_.set_color(color); }
    Size text_size() const { return spot_.text_dimensions(); }

private:
    StringSpot spot_;
};

class StaticImage : public BasicStatic {
public:
    explicit StaticImage(const std::string& name);
    StaticImage(Control* parent, const std::string& name);

    void draw(Wren::Graphics& graphics) override { spot_.draw(graphics); }
    void on_dimensions_changed() override { spot_.set_dimensions(dimensions()); }

    // The control takes the size of a given image; none keeps the size and draws nothing.
    void set_image(Wren::Image* image);
    Size image_size() const { return spot_.image_size(); }

private:
    void load_image();

    ImageSpot spot_;
};

} // namespace ravel::wren
