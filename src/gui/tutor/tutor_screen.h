// The lesson screen: a transparent modal screen that darkens the whole picture except the regions
// the lesson's tooltips point at, and carries those tooltips. The tutor (gui/tutor/tutor.h) makes it,
// pauses the game and pushes it; it closes itself once no tooltip is left enabled.
//
// Contract:
// - Skin root "menu/empty_screen"; no shade of its own. The darkening is an image of the screen's
//   size (the screen settings' size when the skin gives the root none), black at alpha 128.
// - add_tooltip puts the tooltip on the screen and keeps it; a tooltip with a region image cuts
//   that image into the darkening: for each region pixel whose place lies inside the darkening,
//   with A the region pixel's alpha and D the darkening's, the darkening alpha becomes
//   floor((255 - A) x D / 255 + 0.5); the colour bits stay. Pixels off the darkening are skipped.
// - Each step, when no kept tooltip is enabled and the screen is the top one, it pops itself and
//   calls the tutor's on_lesson_closed, once.
// - detach_tutor: the tutor is going; the screen keeps closing itself without calling it, and its
//   tooltips forget the game.
// - Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "gui/screens/basic_screen.h"

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::gui {

class Tutor;
class TutorTooltip;

class EmptyScreen : public BasicModalScreen {
public:
    EmptyScreen(ScreenSystem* system, Tutor* tutor);
    ~EmptyScreen() override;

    void add_tooltip(const std::shared_ptr<TutorTooltip>& tooltip);
    const std::vector<std::shared_ptr<TutorTooltip>>& tooltips() const;
    Wren::MemoryImage& darkening() const;
    Tutor* tutor() const;
    void detach_tutor();
    // The screen popped itself.
    bool closed() const;

protected:
    void on_calculate() override;
    void on_screen_control_draw(Wren::Graphics& graphics) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// Cuts the image, placed at `position`, out of the darkening's alpha (see EmptyScreen::add_tooltip).
void cut_darkening(Wren::MemoryImage& darkening, Wren::MemoryImage& image, const ravel::math::Point2i& position);

} // namespace ravel::gloam::gui
