/*
 * Builds tooltips from the skin. The base Tooltip reads borders, paddings and a bubble image, cuts
 * the image into nine pieces and sizes itself around one content control, cutting and placing
 * again whenever a flip swaps sides. TextTooltip fills that content with a wrapped StaticText
 * whose text, font and colour it looks up in the main skin, and keeps a fallback font alive for as
 * long as the text. The free helpers give the window size, a font with a fallback, and the
 * pointer-relative placement.
 */
#include "wren/tooltip.h"

#include <exception>
#include <utility>

#include "base/text_conversion.h"
#include "framework/app/app_base.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/widgets/widget_manager.h"
#include "wren/control_impl.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/static_controls.h"

namespace ravel::wren {

namespace {

Borders read_sides(Skin& s, const std::string& node, const Borders& def)
{
    // Each side missing from the node keeps the matching side of def, so padding read with the
    // border as def copies any border side it does not name.
    return Borders{s.int_value(node, "left", def.left), s.int_value(node, "top", def.top),
                   s.int_value(node, "right", def.right), s.int_value(node, "bottom", def.bottom)};
}

} // namespace

int application_width() { return Wren::gAppBase != nullptr ? Wren::gAppBase->mScreenWidth : screen_size().width; }

int application_height() { return Wren::gAppBase != nullptr ? Wren::gAppBase->mScreenHeight : screen_size().height; }

Wren::Font* skin_font_or_fallback(const std::string& id, std::unique_ptr<Wren::Font>& fallback)
{
    Wren::Font* font = nullptr;
    if (Skin* s = skin()) {
        // A skin whose font lookup throws is treated like one without the font.
        try {
            font = s->font(id);
        } catch (const std::exception&) {
            font = nullptr;
        }
    }
    if (font != nullptr)
        return font;
    // This replaces whatever fallback held before, so a font returned by an earlier call with the
    // same holder must no longer be in use.
    fallback = std::make_unique<Wren::SysFont>("SansSerif", 14);
    return fallback.get();
}

Control::Point tooltip_place(const Control::Size& size, const Control::Point& placement_offset, int x, int y,
                             int window_width)
{
    // Example: a 100 x 40 tooltip, pointer at (30, 200), window 800 wide: left = -20, clamped to
    // 0; top = 200 - 40 + 2 = 162; with offset (0, 5) the answer is (0, 157).
    int left = x - size.width / 2;
    if (left < 0)
        left = 0;
    if (left + size.width > window_width)
        left = window_width - size.width;
    int top = y - size.height + 2;
    if (top < 0)
        top = 0;
    return {left - placement_offset.x, top - placement_offset.y};
}

// ---- Tooltip ----

Tooltip::Tooltip(const std::string& name) : skin_name_(name)
{
    widget().mHasTransparencies = true;
    if (Skin* s = common_skin()) {
        border_ = read_sides(*s, name + "/border", Borders{});
        padding_ = read_sides(*s, name + "/padding", border_);
        // source_ stays null without a common skin, which leaves all nine pieces empty, so the
        // tooltip draws only its content.
        source_ = s->find_image(name);
    }
    if (source_ != nullptr)
        pieces_ = cut_nine_slice(*source_, border_);
}

Tooltip::~Tooltip()
{
    // Only its own popup: a tooltip placed in a screen's tree must not close another one's.
    Wren::WidgetManager* manager = widget().mManager;
    if (manager != nullptr && manager->mPopupWidget == &widget())
        manager->ClosePopupWidget();
}

void Tooltip::draw(Wren::Graphics& graphics)
{
    const Size size = dimensions();
    draw_nine_slice(pieces_, border_, graphics, size.width, size.height);
}

void Tooltip::set_content(std::shared_ptr<Control> content)
{
    // The old content is detached only while it is still this tooltip's child, so a control moved
    // elsewhere in the meantime is left in its new parent.
    if (content_ && content_ != content && content_->parent() == this)
        content_->remove_from_parent();
    if (content)
        add_control(content.get());
    content_ = std::move(content);
    place_content();
}

void Tooltip::place_content()
{
    if (!content_)
        return;
    content_->set_position(Point(padding_.left, padding_.top));
    const Size inner = content_->dimensions();
    // The size is taken from the content at this moment; it changes again only through set_content
    // or a flip.
    set_dimensions(Size(padding_.left + padding_.right + inner.width, padding_.top + padding_.bottom + inner.height));
}

void Tooltip::cut_pieces()
{
    // Always from the skin's image, so the flips of both axes are applied afresh.
    std::unique_ptr<Wren::MemoryImage> copy = copy_image(*source_);
    if (flipped_vertically_)
        mirror_vertically(*copy);
    if (flipped_horizontally_)
        mirror_horizontally(*copy);
    pieces_ = cut_nine_slice(*copy, border_);
}

void Tooltip::flip(bool& flag, int& padding_a, int& padding_b, int& border_a, int& border_b)
{
    std::swap(padding_a, padding_b);
    std::swap(border_a, border_b);
    // The flag follows the swapped sides even without a bubble: whoever flips until the flags
    // match the wanted side would otherwise flip for ever, swapping the paddings each time.
    flag = !flag;
    if (source_ != nullptr)
        cut_pieces();
    // Placing again keeps the content inside the swapped paddings.
    place_content();
}

void Tooltip::flip_horizontally()
{
    flip(flipped_horizontally_, padding_.left, padding_.right, border_.left, border_.right);
}

void Tooltip::flip_vertically()
{
    flip(flipped_vertically_, padding_.top, padding_.bottom, border_.top, border_.bottom);
}

// ---- TextTooltip ----

TextTooltip::TextTooltip(const std::string& name, const std::wstring& text)
    : Tooltip(name), text_(std::make_shared<StaticText>())
{
    Skin* s = skin();
    std::wstring shown = text;
    if (s != nullptr) {
        if (text.empty())
            shown = s->text(name + "/text");
        else if (s->text_exist(ravel::narrow(text)))
            shown = s->text(ravel::narrow(text));
    }
    text_->set_text(shown);

    font_ = skin_font_or_fallback(name + "/font", fallback_font_);
    text_->set_font(font_);
    if (s != nullptr)
        text_->set_color(s->color(name + "/text"));

    // The width set here is the wrap width; the zero height is then replaced by fit_to_text with
    // the laid-out block.
    text_->set_dimensions(Size(application_width() / 3, 0));
    text_->fit_to_text();
    set_content(text_);
}

TextTooltip::~TextTooltip()
{
    // The text leaves before the fallback font it may draw with.
    set_content(nullptr);
    text_.reset();
}

EventResult TextTooltip::accepts_event(events::Event& event)
{
    // Only a select press is accepted, and process_event does nothing with it and returns a false
    // result.
    return EventResult(dynamic_cast<SelectPressEvent*>(&event) != nullptr);
}

EventResult TextTooltip::process_event(events::Event&) { return EventResult(false); }

const std::wstring& TextTooltip::text() const { return text_->text(); }

} // namespace ravel::wren
