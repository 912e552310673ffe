// The bubble in which a tutor lesson speaks: a skinned tooltip frame holding one text and an OK
// button below it. Centred over a rectangle, or with its pointer at a target point; the pointer
// kind may carry a region (an image the lesson screen leaves undimmed) and may light its target in
// the level's lighting.
//
// Contract:
// - The frame is the adapter's Tooltip on the skin root ("menu/tutor/tooltip" for the centred kind,
//   "menu/tutor/tooltip_with_pointer" for the pointer kind); the text's first words, colour and font
//   are the main skin's root + "/text" and root + "/font" (a missing font: the system face
//   "SansSerif" at 14 points). The OK button is "menu/tutor/tooltip/ok" for both kinds.
// - Layout: the text wraps at the wrap width (0: a third of the application's width), sits at the
//   frame's (left, top) paddings; the frame is max(text, button) wide plus the side paddings and
//   top + text + 2 x bottom + button high; the button is centred under the text, one bottom padding
//   below it. A flip swaps the paddings, so a flipped tooltip is laid out again.
// - Closing (OK released over itself, or close): the light point leaves the lighting, a held pause
//   is given back to the tutor, the close callback runs, and the tooltip is disabled, hidden and
//   taken off its parent for good. Closing again repeats those steps (the callback runs again;
//   a held pause is given back once).
// - detach_game forgets the tutor, the light desktop and the close callback: the owner of the
//   tutor is going while the tooltip may still be shown.
// - Placement of the pointer kind: taller than half the window, it is laid out again at two thirds
//   of the window's width; then above and left of the point with its right edge `gap` right of it,
//   moved in to the right and bottom edges, flipped (and placed again) past the left or top edge.
//   A pointer tooltip that still does not lie wholly inside 800 x 600 goes to (0, 0).
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/math.h"
#include "wren/tooltip.h"

namespace Wren {
class Font;
class MemoryImage;
} // namespace Wren

namespace ravel::wren {
class ImageTextPushButton;
class StaticText;
} // namespace ravel::wren

namespace ravel::gloam::gui {

class GameDesktop;
class Tutor;

class TutorTooltip : public ravel::wren::Tooltip {
public:
    // The area the lesson screen leaves undimmed: the image at `position` (screen pixels).
    struct Region {
        ravel::math::Point2i position;
        boost::shared_ptr<Wren::MemoryImage> image;
    };

    explicit TutorTooltip(const std::string& skin_root);
    ~TutorTooltip() override;

    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    void set_wrap_width(int width);
    int wrap_width() const;
    void relayout();

    void set_region(const Region& region);
    const Region& region() const;

    // Lights the point in the desktop's lighting while the tooltip is up.
    void set_light_point(GameDesktop& desktop, const ravel::math::Point2i& point);
    // The point lit now; null when none is lit.
    const std::shared_ptr<ravel::math::Point2i>& light_point() const;
    void set_close_callback(std::function<void()> callback);
    // Holds one pause of the tutor's game until the tooltip closes.
    void hold_pause(Tutor& tutor);
    bool holds_pause() const;
    // The same as pressing OK.
    void close();
    void detach_game();

    void set_text_control(std::shared_ptr<ravel::wren::StaticText> text);
    ravel::wren::StaticText& text_control() const;
    ravel::wren::ImageTextPushButton& ok_button() const;
    // The font the text is drawn with.
    Wren::Font* font() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// A centred tooltip in the middle of the rectangle (corners left, top, right, bottom).
std::shared_ptr<TutorTooltip> make_tutor_tooltip(const std::wstring& text, const ravel::math::Rect& rect);
// A pointer tooltip at the target with its region.
std::shared_ptr<TutorTooltip> make_tutor_tooltip_with_pointer(const std::wstring& text,
                                                              const ravel::math::Point2i& target,
                                                              const TutorTooltip::Region& region);
// A pointer tooltip that also lights its target in the desktop's lighting.
std::shared_ptr<TutorTooltip> make_tutor_tooltip_with_light(const std::wstring& text, GameDesktop& desktop,
                                                            const ravel::math::Point2i& target,
                                                            const TutorTooltip::Region& region);
// Places a pointer tooltip next to the point (x, y).
void place_tutor_tooltip(TutorTooltip& tooltip, int x, int y, int gap);

} // namespace ravel::gloam::gui
