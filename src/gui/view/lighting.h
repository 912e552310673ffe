// The lighting of a dark level: the level's darkening picture laid over the scene, let through
// where the level's light sources burn, where the tutor asks for light, and around the pointer
// while the player carries the torch.
//
// Contract:
// - Two renderings, chosen by the user setting "screen/@acceleration_3d" (read again every draw,
//   so a switch takes effect on the next frame): with it the darkening picture is a colour picture
//   multiplied onto the scene (draw mode 2) and lights are added into it; without it the darkening
//   is "data//Gui//Images//darkening_software", a translucent picture whose alpha is cut to 0
//   wherever a light's pixel is at least "Lighting/@software_lighting_color_threshold" (30) bright
//   ((r + g + b) / 3): all or nothing per pixel.
// - Without a darkening picture (empty name or unreadable file) nothing is drawn and only the
//   light points are kept.
// - A light picture is placed by its top-left corner and cut at the screen's edges ("screen/@lx",
//   "screen/@ly"), never moved in. A burning source's light is "gui//lightings//" + the drawing
//   parameters' name as a whole-screen light when that name is set, else "gui//" + the
//   presentation's lighting image centred on the mapped fire point plus the scaled offset of the
//   fire presentation's lighting centre from its junction point. A light picture that does not
//   load is logged ("Could not load light_source for presentation name: ...") and adds nothing.
// - The lit picture is rebuilt only on changes (mode, sources collected or changed, light points,
//   a burning source that moved); the torch ("gui//images//LightSource" centred on the pointer) is
//   applied to a copy every frame while the game runs with "torch" carried, never while paused.
// - Main thread only.
#pragma once

#include <memory>
#include <string>

#include <boost/weak_ptr.hpp>

#include "base/math.h"

namespace Wren {
class Graphics;
class MemoryImage;
} // namespace Wren

namespace ravel::gloam::logic {
class MaterialObj;
}

namespace ravel::gloam::gui {

class GameDesktop;

class Lighting {
public:
    explicit Lighting(GameDesktop& desktop);
    ~Lighting();
    Lighting(const Lighting&) = delete;
    Lighting& operator=(const Lighting&) = delete;

    // The level's darkening picture by path (loaded without caching); empty for none.
    void set_darkening_image(const std::string& path);
    const std::string& darkening_image() const;
    // Collects the level's light sources anew (after the level objects were made).
    void on_init_game_objs();
    void on_light_source_changed(const boost::weak_ptr<logic::MaterialObj>& obj);
    void add_light_point(const ravel::math::Point2i& point);
    // Removes the first equal point (nothing when there is none).
    void remove_light_point(const ravel::math::Point2i& point);
    void draw(Wren::Graphics& graphics);

    // 0 with 3-D acceleration, 1 in software.
    int mode() const;
    // The darkening with every burning light applied; null without a darkening picture.
    const Wren::MemoryImage* lit_image() const;
    std::size_t light_source_count() const;
    GameDesktop& desktop() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> impl_;
};

// Cuts the alpha of the target's pixels under the light picture (its first cel at top_left) to 0
// where the light's pixel is at least `threshold` bright; the colour stays. Pixels outside the
// target are skipped.
void apply_torch_to_alpha(Wren::MemoryImage& target, Wren::MemoryImage& light, const ravel::math::Point2i& top_left,
                          int threshold);

} // namespace ravel::gloam::gui
