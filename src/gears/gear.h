// One gear of the gears game, an axis it may stand on, and its record of a meshing neighbour.
//
// Contract:
// - A gear of type t has the base radius R(t) and outer radius O(t) of the settings; its teeth
//   take the tooth angle l0 / R and its gaps the gap angle d / R (pitch = 2 pi / n). Tooth k of a
//   gear turned by rho starts at rho + k * pitch.
// - States: 0 free, 1 attaching (moving onto an axis), 2 attached, 3 lifting (moving off an
//   axis). A gear in state 1 or 3 cannot be grabbed.
// - A turn of an attached gear is passed on to every attached gear that meshes with it: at once
//   scaled by the teeth ratio and reversed once their teeth are engaged, and, before that, by the
//   snap that puts a tooth of the driver into a gap of the driven gear at the moment the driver's
//   tooth passes it. The attached gears form a forest (the game never attaches a gear that would
//   close a loop), so the passing on never returns to a gear.
// - Pictures: the gear's own (may be missing: it is then hit-tested by its base circle and not
//   drawn), its shadow (generated as a dark disc when missing) and the tooth outline (built on
//   first use) are kept with the gear.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/math.h"
#include "wren/skin.h"

namespace Wren {
class Graphics;
}

namespace ravel::gears {

class Gears;
class Gear;

constexpr float kPi = 3.1415927f;

// The value brought into [low, high) by whole (high - low): adds while below low, subtracts while
// at or above high. A value too far off for a few steps is brought in by one remainder, and one
// that is not finite gives low, so that no value loops for ever.
float wrap_angle(float value, float low, float high);

struct Axis {
    ravel::math::Vector2f position;
    std::weak_ptr<Gear> gear; // expired or empty: the axis is free
};

struct MeshLink {
    bool engaged = false;
    bool side = false;
    std::weak_ptr<Gear> neighbour;
    ravel::math::Vector2f neighbour_position;
    // The targets of the previous test; pi marks a link that has had no test yet.
    float last_old_target = kPi;
    float last_new_target = kPi;

    // One engagement test with the current gap offset x3 and the driver's old and new targets
    // x1 and x2: the link engages when the gap lies between the targets or the side changes.
    void update(float x3, float x1, float x2);
};

class Gear : public std::enable_shared_from_this<Gear> {
public:
    enum State { free_gear = 0, attaching = 1, attached = 2, lifting = 3 };

    Gear(Gears& owner, std::uint32_t type);

    std::uint32_t type() const { return type_; }
    float base_radius() const;
    float outer_radius() const;
    float tooth_angle() const;
    float gap_angle() const;
    float pitch() const { return tooth_angle() + gap_angle(); }
    std::uint32_t teeth() const;

    ravel::math::Vector2f position;
    float rotation = 0.0f;
    bool caught = false;
    ravel::math::Vector2f grab_offset;
    int state = free_gear;
    float progress = 0.0f;
    float speed = 0.0f;
    ravel::math::Vector2f from, to;
    std::vector<MeshLink> links;
    float alpha = 255.0f;

    void update(float seconds);
    void rotate(float angle);
    void propagate_rotation(float old_rotation, const Gear* excluded);
    void on_driver_turned(Gear& driver, float driver_old_rotation);
    // The link to the neighbour, added (not engaged) when missing.
    MeshLink& link_to(Gear& neighbour);
    const MeshLink* find_link(const Gear& neighbour) const;

    bool hit_test(ravel::math::Vector2f point) const;
    ravel::math::Vector2f shadow_position() const;
    void grab(ravel::math::Vector2f pointer);
    void lift(ravel::math::Vector2f pointer);
    void release();
    void start_attach(ravel::math::Vector2f axis_point);

    // The signed angle from the direction towards p to this gear's nearest gap centre.
    float gap_offset(ravel::math::Vector2f p) const;
    // The gap offset that `driven` needs for the nearest tooth of this gear, standing at p turned
    // by rho, to sit in its gap.
    float required_gap_offset(ravel::math::Vector2f p, float rho, const Gear& driven) const;

    void draw_shadow(Wren::Graphics& graphics);
    void draw(Wren::Graphics& graphics);
    const ravel::wren::SkinImagePtr& image() const { return image_; }
    const ravel::wren::SkinImagePtr& shadow() const { return shadow_; }
    const ravel::wren::SkinImagePtr& outline();

private:
    void build_outline();
    void draw_rotated(Wren::Graphics& graphics, Wren::MemoryImage* picture, ravel::math::Vector2f centre);

    Gears* owner_;
    std::uint32_t type_;
    ravel::wren::SkinImagePtr image_;
    ravel::wren::SkinImagePtr shadow_;
    ravel::wren::SkinImagePtr outline_;
};

using GearPtr = std::shared_ptr<Gear>;

} // namespace ravel::gears
