/*
 * Implements the tutor's speech bubble: a skinned Tooltip whose content is one StaticText with an
 * OK button laid out beneath it, plus the factories for the centred kind and the pointer kind.
 * relayout derives every size from the text, the button and the paddings, and it runs again
 * whenever the text or wrap width changes and while placing. Each close goes through Impl_::on_ok,
 * which undoes what set_light_point, hold_pause and set_close_callback set up before the tooltip
 * disables and detaches itself. detach_game drops the links to the tutor, the desktop and the
 * callback, so a later close touches none of them.
 */
#include "gui/tutor/tutor_tooltip.h"

#include <algorithm>

#include "framework/graphics/fonts/font.h"
#include "gui/view/game_desktop.h"
#include "gui/tutor/tutor.h"
#include "gui/tutor/tutor_view_links.h"
#include "wren/buttons.h"
#include "wren/skin.h"
#include "wren/static_controls.h"

namespace ravel::gloam::gui {

namespace {

const char* const centred_root = "menu/tutor/tooltip";
const char* const pointer_root = "menu/tutor/tooltip_with_pointer";

// Fixed bounds a pointer tooltip must lie in, whatever the window's size.
constexpr int pointer_bounds_width = 800;
constexpr int pointer_bounds_height = 600;

} // namespace

struct TutorTooltip::Impl_ {
    // The OK button always takes the centred root's skin, also on a pointer tooltip, and is a
    // child of the owner.
    Impl_(TutorTooltip* owner_, std::shared_ptr<ravel::wren::StaticText> text)
        : owner(owner_), text_control(std::move(text)),
          ok_button(std::make_unique<ravel::wren::ImageTextPushButton>(owner_, std::string(centred_root) + "/ok"))
    {}

    void on_ok();

    TutorTooltip* owner;
    std::shared_ptr<ravel::wren::StaticText> text_control;
    // Filled by skin_font_or_fallback when it makes a font of its own; font may point into it,
    // which is why the destructor drops the text first.
    std::unique_ptr<Wren::Font> fallback_font;
    Wren::Font* font = nullptr;
    std::unique_ptr<ravel::wren::ImageTextPushButton> ok_button;
    // 0 lets relayout pick a third of the application's width.
    int wrap_width = 0;
    GameDesktop* light_desktop = nullptr;
    std::shared_ptr<ravel::math::Point2i> light_point;
    // The lighting holds the point: it is taken out once, though the tooltip may be closed again
    // (the lighting removes by value, so a second removal would take another tooltip's equal point).
    bool light_added = false;
    bool holds_pause = false;
    Tutor* tutor = nullptr;
    std::function<void()> close_callback;
    Region region;
};

void TutorTooltip::Impl_::on_ok()
{
    // The light point is removed only while it is still added and the desktop is still known;
    // detach_game clears the desktop, so a detached tooltip leaves the lighting alone.
    if (light_added && light_point && light_desktop != nullptr) {
        tutor_links::remove_light_point(*light_desktop, light_point);
        light_added = false;
    }
    if (holds_pause && tutor != nullptr) {
        tutor->resume_game();
        // The pause is given back once, however often the tooltip is closed.
        holds_pause = false;
    }
    if (close_callback) {
        // A copy: the callback may replace itself.
        const std::function<void()> callback = close_callback;
        callback();
    }
    // Disabling matters most here: the lesson screen pops once none of its tooltips is enabled.
    owner->disable();
    owner->hide();
    owner->remove_from_parent();
}

TutorTooltip::TutorTooltip(const std::string& skin_root)
    : Tooltip(skin_root), impl_(std::make_unique<Impl_>(this, std::make_shared<ravel::wren::StaticText>()))
{
    // The handler captures this, which is safe to use because the button is owned by impl_ and
    // dies with the tooltip.
    impl_->ok_button->set_click_handler([this] { impl_->on_ok(); });
    ravel::wren::StaticText& text = *impl_->text_control;
    text.set_position({padding_left(), padding_top()});
    ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin != nullptr)
        text.set_text(skin->text(skin_root + "/text"));
    impl_->font = ravel::wren::skin_font_or_fallback(skin_root + "/font", impl_->fallback_font);
    text.set_font(impl_->font);
    if (skin != nullptr)
        text.set_color(skin->color(skin_root + "/text"));
    relayout();
}

TutorTooltip::~TutorTooltip()
{
    // The text leaves before the fallback font it may draw with.
    set_content(nullptr);
    impl_->text_control.reset();
}

void TutorTooltip::set_text(const std::wstring& text)
{
    impl_->text_control->set_text(text);
    relayout();
}

const std::wstring& TutorTooltip::text() const { return impl_->text_control->text(); }

void TutorTooltip::set_wrap_width(int width)
{
    impl_->wrap_width = width;
    relayout();
}

int TutorTooltip::wrap_width() const { return impl_->wrap_width; }

void TutorTooltip::relayout()
{
    ravel::wren::StaticText& text = *impl_->text_control;
    // Example: with wrap width 0 and an application 1024 wide, the text wraps at 341.
    const int wrap = impl_->wrap_width != 0 ? impl_->wrap_width : ravel::wren::application_width() / 3;
    text.set_dimensions({wrap, 0});
    text.fit_to_text();
    set_content(impl_->text_control);
    const int left = padding_left();
    const int top = padding_top();
    const int right = padding_right();
    const int bottom = padding_bottom();
    const Size text_size = text.dimensions();
    const Size button_size = impl_->ok_button->dimensions();
    text.set_position({left, top});
    const int width = std::max(text_size.width, button_size.width) + left + right;
    // Example: with paddings left 10, right 10, top 8 and bottom 6, text 300 x 40 and button 80 x
    // 24, the frame is 320 x 84 and the button sits at (120, 54).
    set_dimensions({width, top + text_size.height + 2 * bottom + button_size.height});
    impl_->ok_button->set_position({(width - button_size.width) / 2, top + text_size.height + bottom});
}

void TutorTooltip::set_region(const Region& region) { impl_->region = region; }
const TutorTooltip::Region& TutorTooltip::region() const { return impl_->region; }

void TutorTooltip::set_light_point(GameDesktop& desktop, const ravel::math::Point2i& point)
{
    // A second call first takes the earlier point out, so each tooltip keeps at most one point in
    // the lighting.
    if (impl_->light_added && impl_->light_desktop != nullptr)
        tutor_links::remove_light_point(*impl_->light_desktop, impl_->light_point);
    impl_->light_desktop = &desktop;
    impl_->light_point = std::make_shared<ravel::math::Point2i>(point);
    tutor_links::add_light_point(desktop, impl_->light_point);
    impl_->light_added = true;
}

const std::shared_ptr<ravel::math::Point2i>& TutorTooltip::light_point() const { return impl_->light_point; }

void TutorTooltip::set_close_callback(std::function<void()> callback) { impl_->close_callback = std::move(callback); }

void TutorTooltip::hold_pause(Tutor& tutor)
{
    // Pairs with the single resume in on_ok; on_ok clears the flag after resuming.
    impl_->holds_pause = true;
    impl_->tutor = &tutor;
    tutor.pause_game();
}

bool TutorTooltip::holds_pause() const { return impl_->holds_pause; }

void TutorTooltip::close() { impl_->on_ok(); }

// light_added stays set, but with no desktop on_ok skips the removal.
void TutorTooltip::detach_game()
{
    impl_->tutor = nullptr;
    impl_->holds_pause = false;
    impl_->light_desktop = nullptr;
    impl_->close_callback = nullptr;
}

// The new control enters the frame only on the next relayout, for example through set_text.
void TutorTooltip::set_text_control(std::shared_ptr<ravel::wren::StaticText> text)
{
    impl_->text_control = std::move(text);
}

ravel::wren::StaticText& TutorTooltip::text_control() const { return *impl_->text_control; }
ravel::wren::ImageTextPushButton& TutorTooltip::ok_button() const { return *impl_->ok_button; }
Wren::Font* TutorTooltip::font() const { return impl_->font; }

// Centres within the rectangle. Example: rect (0, 0, 800, 600) and a 320 x 84 tooltip give
// position (240, 258).
std::shared_ptr<TutorTooltip> make_tutor_tooltip(const std::wstring& text, const ravel::math::Rect& rect)
{
    auto tooltip = std::make_shared<TutorTooltip>(centred_root);
    tooltip->set_text(text);
    const auto size = tooltip->dimensions();
    tooltip->set_position({rect.left + ((rect.right - rect.left) - size.width) / 2,
                           rect.top + ((rect.bottom - rect.top) - size.height) / 2});
    return tooltip;
}

void place_tutor_tooltip(TutorTooltip& tooltip, int x, int y, int gap)
{
    const int width = ravel::wren::application_width();
    const int height = ravel::wren::application_height();
    // Example: in a 1024 x 768 window, a tooltip 400 high is over 384, so it is laid out again at
    // wrap width 682.
    const auto widen_when_tall = [&] {
        if (2 * tooltip.dimensions().height > height)
            tooltip.set_wrap_width(2 * width / 3);
    };
    widen_when_tall();
    // The lambda hands place_tooltip a way to lay the tooltip out again, and the height is checked
    // again after each such relayout.
    place_tooltip(tooltip, {x, y}, gap, {width, height}, [&] {
        tooltip.relayout();
        widen_when_tall();
    });
}

std::shared_ptr<TutorTooltip> make_tutor_tooltip_with_pointer(const std::wstring& text,
                                                              const ravel::math::Point2i& target,
                                                              const TutorTooltip::Region& region)
{
    auto tooltip = std::make_shared<TutorTooltip>(pointer_root);
    tooltip->set_region(region);
    tooltip->set_text(text);
    place_tutor_tooltip(*tooltip, target.x, target.y, 20);
    const auto p = tooltip->position();
    const auto size = tooltip->dimensions();
    // Checked against the fixed 800 x 600, not the window. A tooltip at x 700 that is 150 wide
    // ends at 850 and goes to (0, 0); the >= also rejects one ending exactly at 800.
    if (p.x < 0 || p.x + size.width >= pointer_bounds_width || p.y < 0 || p.y + size.height >= pointer_bounds_height)
        tooltip->set_position({0, 0});
    return tooltip;
}

std::shared_ptr<TutorTooltip> make_tutor_tooltip_with_light(const std::wstring& text, GameDesktop& desktop,
                                                            const ravel::math::Point2i& target,
                                                            const TutorTooltip::Region& region)
{
    auto tooltip = make_tutor_tooltip_with_pointer(text, target, region);
    // Lit after placing, so the lit point is the target itself and not the tooltip's position.
    tooltip->set_light_point(desktop, target);
    return tooltip;
}

} // namespace ravel::gloam::gui
