// The game desktop's hint tooltips: over the candlestick without the candle, "a candle is needed";
// over the candlestick with its candle but unlit, without a match, "a match is needed".
#include "base/text_conversion.h"
#include "gui/view/game_desktop.h"
#include "gui/view/game_desktop_impl.h"
#include "logic/objs.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"
#include "wren/tooltip.h"

namespace ravel::gloam::gui {

void place_tooltip(ravel::wren::Tooltip& tooltip, const ravel::math::Point2i& point, int offset,
                   const ravel::math::Dimensions2i& window, const std::function<void()>& on_flipped)
{
    const int w = tooltip.dimensions().width;
    const int h = tooltip.dimensions().height;
    const bool flipped_h = tooltip.is_flipped_horizontally();
    const bool flipped_v = tooltip.is_flipped_vertically();
    // An already flipped tooltip is placed directly, with no edge checks. Because of this, the
    // recursive call below stops after one level.
    if (flipped_h && flipped_v) {
        tooltip.set_position({point.x - offset, point.y});
        return;
    }
    if (flipped_h) {
        tooltip.set_position({point.x - offset, point.y - h});
        return;
    }
    if (flipped_v) {
        tooltip.set_position({point.x - w + offset, point.y});
        return;
    }
    // With offset equal to the width, as the hint tooltip passes it, x is the point's own x. For
    // example, point (700,100) with w 150 and h 40 gives (700,60). In an 800-wide window, 850
    // exceeds 800, so x becomes 650.
    ravel::math::Point2i p{point.x + offset - w, point.y - h};
    tooltip.set_position(p);
    bool corrected = false;
    if (p.x + w > window.width) {
        p.x = window.width - w;
        corrected = true;
    }
    // A bottom correction returns at once, so neither the right-edge correction already made nor a
    // flip is looked at further.
    if (p.y + h > window.height) {
        p.y = window.height - h;
        tooltip.set_position(p);
        return;
    }
    if (corrected) {
        tooltip.set_position(p);
        return;
    }
    // Flips are reached only when no edge correction happened.
    if (p.x < 0)
        tooltip.flip_horizontally();
    if (p.y < 0)
        tooltip.flip_vertically();
    // Placed again, on the flipped side, when a flip took.
    if (tooltip.is_flipped_horizontally() != flipped_h || tooltip.is_flipped_vertically() != flipped_v) {
        if (on_flipped)
            on_flipped();
        place_tooltip(tooltip, point, offset, window, on_flipped);
    }
}

void GameDesktop::Impl_::update_hint_tooltip()
{
    const ravel::math::Vector2f mouse = owner->mouse_point();
    const boost::shared_ptr<logic::MaterialObj> obj = game.hit_index().find_at_point(game, mouse).lock();
    std::string key;
    if (obj) {
        const auto& hint = game.light_source_hint();
        const std::string presentation = obj->presentation_name();
        // An empty presentation name in the hint turns that hint off. The candle hint wins when
        // both could apply.
        if (!hint.lamp_presentation.empty() && presentation == hint.lamp_presentation &&
            !game.carried().contains(hint.candle_item))
            key = "menu/tips/need_candle";
        else if (!hint.lit_presentation.empty() && presentation == hint.lit_presentation && !obj->lit &&
                 !game.carried().contains(hint.match_item))
            key = "menu/tips/need_match";
    }
    if (key.empty()) {
        // With no hint under the mouse, the tooltip is removed and dropped, so the next hint
        // builds a new one.
        if (need_tooltip) {
            need_tooltip->remove_from_parent();
            need_tooltip.reset();
        }
        return;
    }
    ravel::wren::Skin* skin = ravel::wren::skin();
    // Without a skin, the key itself is shown as the text.
    const std::wstring text = skin ? skin->text(key) : ravel::widen(key);
    // The tooltip is rebuilt only when its text changes; otherwise it is kept and just placed
    // again at the mouse each call.
    if (!need_tooltip || need_tooltip->text() != text) {
        if (need_tooltip)
            need_tooltip->remove_from_parent();
        need_tooltip = std::make_shared<ravel::wren::TextTooltip>("menu/tutor/tooltip", text);
        owner->add_control(need_tooltip.get());
    }
    const ravel::wren::ScreenSize screen = ravel::wren::screen_size();
    // A screen size that is not positive falls back to 800 by 600 for the edge checks.
    place_tooltip(*need_tooltip, owner->mouse_position(), need_tooltip->dimensions().width,
                  {screen.width > 0 ? screen.width : 800, screen.height > 0 ? screen.height : 600});
}

} // namespace ravel::gloam::gui
