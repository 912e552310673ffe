#include "wren/static_controls.h"

#include <algorithm>

#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "wren/skin.h"

namespace ravel::wren {

namespace {

// The node's font, else the resource of the id "<name>/font"; none when either lookup raises.
Wren::Font* skin_font(Skin& skin, const std::string& name)
{
    try {
        if (Wren::Font* font = skin.font_by_path(name + "/font"))
            return font;
        return skin.find_font(name + "/font");
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// ---- StaticText ----

StaticText::StaticText() = default;

StaticText::StaticText(Control* parent, const std::string& name) : BasicStatic(parent, name)
{
    Skin* s = skin();
    if (name.empty() || s == nullptr)
        return;
    const Size size = s->dimensions(name);
    spot_.set_dimensions(size);
    set_dimensions(size);
    spot_.set_text(s->text(name));
    spot_.set_font(skin_font(*s, name));
    spot_.set_color(s->color(name));
}

void StaticText::set_text(const std::wstring& text)
{
    spot_.set_text(text);
    if (typing_)
        restart_typing();
}

void StaticText::set_typing(int step, float interval)
{
    step_ = step;
    interval_ = interval;
    typing_ = interval != 0.0f;
    if (typing_)
        restart_typing();
}

void StaticText::restart_typing()
{
    accumulator_ = 0.0f;
    fraction_ = 0.0f;
    revealed_ = 0;
    fading_count_ = step_;
    if (!(interval_ > 0.0f))
        revealed_ = static_cast<int>(spot_.text().size()); // no time per step: all at once
    spot_.set_revealed(revealed_);
    spot_.set_fading(step_, 0.0f);
}

void StaticText::update_typing(float seconds)
{
    if (!typing_)
        return;
    const int length = static_cast<int>(spot_.text().size());
    if (!(interval_ > 0.0f)) {
        // A negative (or not a number) interval, from a bad skin value, shows the whole text.
        revealed_ = std::max(revealed_, length);
        accumulator_ = 0.0f;
        fraction_ = 1.0f;
    } else {
        accumulator_ += seconds;
        // One step per whole interval gathered, but no more steps than the text has left: a tiny
        // interval (or one that no longer changes a large sum) ends the loop all the same.
        int left = step_ > 0 && revealed_ < length ? (length - revealed_ + step_ - 1) / step_ : 0;
        while (accumulator_ > interval_ && left-- > 0) {
            accumulator_ -= interval_;
            revealed_ += step_;
        }
        // The text is all shown: the time left over is no longer kept.
        accumulator_ = std::min(accumulator_, interval_);
        fraction_ = accumulator_ / interval_;
    }
    spot_.set_revealed(revealed_);
    spot_.set_fading(fading_count_, fraction_);
}

void StaticText::fit_to_text()
{
    spot_.set_dimensions(dimensions());
    spot_.fit_to_text();
    set_dimensions(spot_.dimensions());
}

// ---- StaticString ----

StaticString::StaticString(Control* parent, const std::string& name) : BasicStatic(parent, name)
{
    Skin* s = skin();
    if (name.empty() || s == nullptr)
        return;
    spot_.set_dimensions(dimensions());
    spot_.set_text(s->text(name));
    Wren::Font* font = s->font_by_path(name + "/font"); // its error leaves the constructor
    if (font == nullptr) {
        try {
            font = s->font(name + "/font");
        } catch (const std::exception&) {
            font = nullptr;
        }
    }
    spot_.set_font(font);
    spot_.set_color(s->color(name));
}

// ---- StaticImage ----

StaticImage::StaticImage(const std::string& name) : BasicStatic(name) { load_image(); }

StaticImage::StaticImage(Control* parent, const std::string& name) : BasicStatic(parent, name) { load_image(); }

void StaticImage::load_image()
{
    Skin* s = skin();
    if (name().empty() || s == nullptr)
        return;
    Wren::Image* image = s->node_image(name(), false).get();
    if (image == nullptr)
        image = s->find_image(name());
    spot_.set_image(image);
    spot_.set_dimensions(dimensions());
}

void StaticImage::set_image(Wren::Image* image)
{
    spot_.set_image(image);
    if (image != nullptr)
        set_dimensions(Size(image->GetWidth(), image->GetHeight()));
}

} // namespace ravel::wren
