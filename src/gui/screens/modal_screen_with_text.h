// The game's common dialog: a modal screen whose frame, title font and text font come from a
// dialog type of the skin, with a centred one-line title, a block of centred text lines and an
// optional background picture; and the transition with which the game's modal screens arrive.
//
// Contract:
// - The own root ("menu/game-break") names the dialog type in its "type" attribute; the screen's
//   skin root is "menu/dialogs/" + type, so the frame's place, size, picture and playlist are the
//   type's. The title and text fonts are the font resources "<dialog root>/title/font" and
//   "<dialog root>/text/font": a missing one raises "Font resource not found: ..." and no screen is
//   made. Their colours are the skin colours of "<dialog root>/title" and "<dialog root>/text".
// - load_texts(root) takes the string-table texts root + "/@title" and root + "/@text" (the key
//   itself when there is none) and lays out again: the title centred across the root control's
//   width (a title wider than the screen gets a negative x) at the y of "<dialog root>/title"; the
//   text block at the position of "<own root>/text", as wide and high as that node's dimensions,
//   else as the root control.
// - An own root with a "background" attribute shows that picture (loaded without the skin's cache)
//   as the screen's background and takes its cel size; a picture that does not load is skipped.
// - Drawing: the title, then the text.
// - make_modal_push_effect gives the transition every game dialog returns from its push-effect
//   operation. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "gui/screens/basic_screen.h"

namespace ravel::wren {
class PushScreenEffect;
class TextSpot;
} // namespace ravel::wren

namespace ravel::gloam::gui {

std::unique_ptr<ravel::wren::PushScreenEffect> make_modal_push_effect(BasicScreen& screen);

class ModalScreenWithText : public BasicModalScreen {
public:
    ModalScreenWithText(ScreenSystem* system, const std::string& own_root);
    ~ModalScreenWithText() override;

    void load_texts(const std::string& root);

    const std::string& own_root() const;
    const std::string& dialog_root() const;
    const std::wstring& title() const;
    const std::wstring& text() const;
    // The text block as laid out.
    ravel::wren::TextSpot& text_spot();
    // Where the title is placed (its left edge, top).
    ravel::math::Point2i title_position() const;

protected:
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
