// The animated decorations of the main menu and the credits: flowing water, drifting fog, glowing
// lamps, an owl that blinks at random moments, a spider on a thread that flees the cursor, and the
// title's rising stars (gui/effects/title_stars.h).
//
// Contract:
// - Built when the owner screen is the quiet top screen; every image comes from the effects' own
//   picture cache (core::ObjImagesCache) and an image that does not load is skipped. A rows value
//   of the skin becomes the image's cel rows before the image is used.
// - Lamps: one per skin node "menu/main/effects/lamps/lamp" + N with a "position", N = 0, 1, 2, ...
//   until the first without; each a copy of the glow's first cel scaled by its "scale" and faded by
//   it, played looped and additive, centred on the position.
// - update(dt, mouse, stars): lamps, water, fog, the owl (it blinks at uniform random intervals),
//   the spider (it climbs or drops away from the cursor and blinks) and the title; without 3-D
//   acceleration the title makes and draws no stars.
//   It answers whether what draw shows may have changed: a shown frame of an animation, the owl's
//   start or end of a blink, the title's stars.
// - draw: water, lamps, the bridge and car at the bottom-left corner, fog, the tree at the
//   bottom-right corner of the screen size, the owl, the title's stars. The spider and its web are
//   updated but not drawn.
// - The profiler's totals start again once the effects are built.
// - Main thread only.
#pragma once

#include <memory>

#include "base/math.h"

namespace Wren {
class Graphics;
}

namespace ravel::wren {
class AnimationSpot;
}

namespace ravel::gloam::gui {

class Title;

class MainMenuEffects {
public:
    MainMenuEffects();
    ~MainMenuEffects();
    MainMenuEffects(const MainMenuEffects&) = delete;
    MainMenuEffects& operator=(const MainMenuEffects&) = delete;

    bool update(float dt, ravel::math::Point2i mouse, bool accelerated);
    void draw(Wren::Graphics& graphics);

    // For tests and the benchmark.
    std::size_t lamp_count() const;
    const ravel::wren::AnimationSpot& owl() const;
    // The spider's move state: 0 resting, 1 climbing, 2 dropping.
    int spider_state() const;
    Title& title();

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

} // namespace ravel::gloam::gui
