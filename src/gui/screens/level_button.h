// The button of one unfinished level on the campaign map: its look is two pictures named after the
// level's button id, drawn with an opacity that fades in while the look is active and out while it
// is not.
//
// Contract:
// - Pictures: "data/Gui/Buttons/Levels/" + id + "-normal" and, for the cursor over the button,
//   id + "-normal-active" (or, when that is missing, the same name with one trailing blank), both
//   read through the skin without its image cache; either may be missing.
// - The state sound pattern is "data/gui/sound/level_button_%state%.ogg", whatever the skin says.
// - Until the look is active and fully faded in (alpha exactly 255) the press sound and the cursor
//   entering do nothing (no sound, no hover handler, no redraw); the release and leave sounds need
//   the look active only. Presses and clicks work whatever the alpha.
// - set_active changes the look only when the value differs, and then asks for a redraw;
//   update_active_fade moves alpha by seconds x 255 towards 255 (active) or 0, clamped there, and
//   asks for no redraw.
// - draw_look (the campaign screen calls it each frame; the control's own drawing slot draws
//   nothing): with "debug/@draw_control_rect" the rectangle in white; then, with alpha above 0 and
//   the picture of the current state at hand, the control takes the picture's cel size and the
//   picture is drawn at the control's position tinted white at the alpha, within the clip of the
//   graphics; else, when the look is active, a 50 x 50 frame, red under the cursor, green
//   otherwise; else nothing.
// - Main thread only.
#pragma once

#include <memory>
#include <string>

#include "wren/buttons.h"

namespace Wren {
class Graphics;
class MemoryImage;
} // namespace Wren

namespace ravel::gloam::gui {

class LevelButton : public ravel::wren::BasicButton {
public:
    LevelButton(ravel::wren::Control* parent, const std::string& skin_path, const std::string& id);
    ~LevelButton() override;

    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_active(bool active);
    void update_active_fade(float seconds);
    void draw_look(Wren::Graphics& graphics);

    const std::string& id() const;
    // Whether the look is switched on (not whether the cursor is over the button: is_active()).
    bool look_active() const;
    float alpha() const;
    const Wren::MemoryImage* normal_picture() const;
    const Wren::MemoryImage* active_picture() const;

private:
    bool fully_shown() const;

    struct Look;
    std::unique_ptr<Look> look_;
};

} // namespace ravel::gloam::gui
