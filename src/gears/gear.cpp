/*
 * Models one gear: it moves on and off an axis, fades and casts a shadow by its state, passes
 * turns to the attached gears it meshes with, and is hit-tested and drawn from its own picture.
 * The owning Gears object supplies the settings, the neighbour search and the pointer. A turn
 * flows from rotate or on_driver_turned through propagate_rotation into each attached neighbour's
 * on_driver_turned. Each neighbour keeps one MeshLink per driver, and until that link engages, the
 * turn only tests whether the driver's tooth has reached a gap. Gear::update must run once per
 * frame, because it finishes moves, prunes stale links and sets the cursor and alpha.
 */
#include "gears/gear.h"

#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"

namespace ravel::gears {

namespace {

using ravel::math::Vector2f;

// One full turn in radians; update keeps rotation in [0, kTurn).
constexpr float kTurn = 6.2831855f;

// Gives 0 for zero and for NaN, so two NaN differences compare as the same side.
int sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

float distance(Vector2f a, Vector2f b) { return (a - b).length(); }

} // namespace

float wrap_angle(float value, float low, float high)
{
    // A NaN or infinite value would never leave the loops below.
    if (!std::isfinite(value))
        return low;
    const float span = high - low;
    // A zero, negative or NaN span cannot be stepped through, so the value comes back unchanged.
    if (!(span > 0.0f))
        return value;
    // A handful of turns are taken one by one; farther values (a huge turning speed) by one
    // remainder, which the loops below then finish.
    if (value < low - 8.0f * span || value >= high + 8.0f * span)
        value = low + std::fmod(value - low, span);
    while (value < low)
        value += span;
    while (value >= high)
        value -= span;
    return value;
}

void MeshLink::update(float x3, float x1, float x2)
{
    // s1 is the side of the old target x1 on which the gap offset x3 lies; s2 is the side towards
    // which the target moved.
    const int s1 = sign(x3 - x1);
    const int s2 = sign(x2 - x1);
    const bool old_side = side;
    side = s1 == s2;
    // The kPi sentinel skips this comparison on the link's first test, because there are no
    // previous targets to compare with.
    if (last_old_target != kPi) {
        // The driver's target turned back: a change of side engages.
        if (sign(x1 - last_new_target) != sign(last_new_target - last_old_target)) {
            // When the sign of the step from the last new target to x1 differs from the sign of
            // the previous step (a zero step counts as differing), a link on the other side is put
            // on the same side and a link already on the same side engages.
            if (!old_side)
                side = true;
            else
                engaged = true;
        }
    }
    // These targets are compared with the next call's x1; engaged is only ever set here, never
    // cleared.
    last_old_target = x1;
    last_new_target = x2;
    // The gap offset passed from the target's side to the other, so the target crossed it. Example
    // for the next branch: x1 = 0.1, x2 = 0.3, x3 = 0.2 gives the same sign and 0.2 >= 0.1, so the
    // link engages.
    if (old_side && !side)
        engaged = true;
    else if (s1 == s2 && std::fabs(x2 - x1) >= std::fabs(x3 - x1))
        engaged = true; // the gap lies between the old and the new target
}

Gear::Gear(Gears& owner, std::uint32_t type) : owner_(&owner), type_(type)
{
    const GearsSettings& s = owner.settings();
    const std::string picture = s.images_dir + "/" + s.types[type].image;
    image_ = owner.load_image(picture, true);
    // The shadow picture is looked up next to the gear's picture, under the same name with
    // "_shadow" appended.
    shadow_ = owner.load_image(picture + "_shadow", true);
    // The fallback disc comes from the owner and is shared by all gears of this type.
    if (!shadow_)
        shadow_ = owner.generated_shadow(type);
}

float Gear::base_radius() const { return owner_->settings().base_radius(type_); }
float Gear::outer_radius() const { return owner_->settings().outer_radius(type_); }
// Both angles are arc lengths on the base circle divided by its radius; for example, tooth_base 10
// on radius 50 gives 0.2 rad.
float Gear::tooth_angle() const { return owner_->settings().tooth_base / base_radius(); }
float Gear::gap_angle() const { return owner_->settings().gap / base_radius(); }
std::uint32_t Gear::teeth() const { return owner_->settings().types[type_].n; }

void Gear::update(float seconds)
{
    const GearsSettings& s = owner_->settings();
    // Keeps rotation in [0, 2 pi) even after many propagated turns.
    rotation = wrap_angle(rotation, 0.0f, kTurn);
    const Vector2f pointer = owner_->mouse_position();
    if (caught) {
        if (state == free_gear) {
            position = pointer + grab_offset;
        } else {
            // A lifting gear follows the pointer.
            from = pointer + grab_offset;
            // The lifting target is the pointer position moved back by the free shadow shift, so
            // the gear rises towards where it hangs under the pointer.
            to = from - s.free_shadow_shift;
        }
    }
    float step = 0.0f;
    const bool moving = state == attaching || state == lifting;
    if (moving) {
        const float b = s.back_acceleration;
        // t is the time needed to stop at deceleration b, and speed * t - b * t^2 / 2 is the
        // distance covered while braking. For example, speed 2 and b 4 give t 0.5 and distance
        // 0.5, so at progress 0.6 the gear brakes.
        const float t = speed / b;
        if (speed * t - t * (t * b) * 0.5f + progress >= 1.0f) {
            speed -= seconds * b; // the braking distance reaches the end
        } else {
            speed += seconds * s.acceleration;
            if (speed >= s.max_speed)
                speed = s.max_speed;
        }
        step = seconds * speed;
        // progress is the fraction of the from-to path covered, and it is clamped so that the gear
        // stops exactly on to.
        progress = std::min(progress + step, 1.0f);
        position = from + (to - from) * progress;
    }
    if (state == attaching) {
        // Attached neighbours that nothing drives turn so that they mesh exactly on arrival.
        for (const auto& weak : owner_->neighbour_gears(*this, false)) {
            const GearPtr e = weak.lock();
            if (!e || e->state != attached || owner_->is_driven(*e))
                continue;
            // h is the turn still needed for e's gap to take this gear's tooth once this gear
            // reaches its axis point to.
            float h = required_gap_offset(to, rotation, *e) - e->gap_offset(to);
            if (progress < 1.0f) {
                // rest is the path left before this step; a step of 0.1 with 0.5 left applies one
                // fifth of h, so the correction ends exactly at arrival.
                const float rest = 1.0f - (progress - step);
                if (rest > 0.0f)
                    h = h * step / rest;
            }
            const float old = e->rotation;
            e->rotation += h;
            // Spreads e's correction to e's own attached neighbours. This gear is not attached, so
            // it never receives the turn back.
            e->propagate_rotation(old, nullptr);
            if (progress == 1.0f) {
                // Both sides are engaged on arrival, so later turns pass by teeth ratio and not by
                // a snap.
                link_to(*e).engaged = true;
                e->link_to(*this).engaged = true;
            }
        }
    }
    if (moving && progress >= 1.0f) {
        if (state == lifting)
            grab_offset = position - pointer;
        state = state == attaching ? attached : free_gear;
    }
    // Links to gears that went or moved are stale.
    for (std::size_t i = 0; i < links.size();) {
        const GearPtr n = links[i].neighbour.lock();
        if (!n || n->position != links[i].neighbour_position) {
            // Swap-and-pop removal; i is not advanced, so the link moved into slot i is checked
            // next.
            links[i] = links.back();
            links.pop_back();
        } else {
            ++i;
        }
    }
    if (caught) {
        owner_->set_cursor_state(ravel::wren::MiniGameBase::cursor_dragging);
    } else if ((state == free_gear || state == attached) && owner_->gear_at(pointer).get() == this) {
        // axis_of gives -1 for a free gear, so hovering over a free gear shows the hand; only the
        // start and finish gears do not.
        const std::int64_t axis = owner_->axis_of(*this);
        if (axis != s.start_point && axis != s.finish_point)
            owner_->set_cursor_state(ravel::wren::MiniGameBase::cursor_hand);
    }
    const float low = s.alpha_min;
    switch (state) {
    case free_gear: {
        alpha = 255.0f;
        const int f = owner_->nearest_free_axis(*this);
        const float o = outer_radius();
        if (f >= 0) {
            const float e = distance(position, owner_->axes()[static_cast<std::size_t>(f)].position);
            if (e < o)
                alpha = low + e * (255.0f - low) / o;
        }
        break;
    }
    case attaching: alpha = low + (255.0f - low) * progress; break;
    case attached: alpha = 255.0f; break;
    // A lifting gear fades from full alpha to alpha_min; on arrival, the free case sets its alpha
    // again.
    default: alpha = low + (1.0f - progress) * (255.0f - low); break;
    }
}

void Gear::rotate(float angle)
{
    const float old = rotation;
    rotation += angle;
    propagate_rotation(old, nullptr);
}

// excluded is the gear whose turn is being passed on, so the turn does not go back along the link
// it came from. Only attached neighbours receive it.
void Gear::propagate_rotation(float old_rotation, const Gear* excluded)
{
    for (const auto& weak : owner_->neighbour_gears(*this, true)) {
        const GearPtr s = weak.lock();
        if (s && s.get() != excluded && s->state == attached)
            s->on_driver_turned(*this, old_rotation);
    }
}

MeshLink& Gear::link_to(Gear& neighbour)
{
    for (MeshLink& link : links)
        if (link.neighbour.lock().get() == &neighbour)
            return link;
    // New links start unengaged, with no previous targets, and remember where the neighbour stood,
    // so update can drop them once it moves. The push_back may invalidate references that earlier
    // calls returned.
    MeshLink link;
    link.neighbour = neighbour.weak_from_this();
    link.neighbour_position = neighbour.position;
    links.push_back(link);
    return links.back();
}

const MeshLink* Gear::find_link(const Gear& neighbour) const
{
    for (const MeshLink& link : links)
        if (link.neighbour.lock().get() == &neighbour)
            return &link;
    return nullptr;
}

void Gear::on_driver_turned(Gear& driver, float driver_old_rotation)
{
    const float before = rotation;
    const MeshLink* known = find_link(driver);
    bool just_engaged = false;
    float snap = 0.0f;
    // Before engagement, only a test runs: the driver's tooth target before and after its turn is
    // compared with this gear's current gap.
    if (known == nullptr || !known->engaged) {
        const float x1 = driver.required_gap_offset(driver.position, driver_old_rotation, *this);
        const float x2 = driver.required_gap_offset(driver.position, driver.rotation, *this);
        const float x3 = gap_offset(driver.position);
        MeshLink& link = link_to(driver);
        link.update(x3, x1, x2);
        if (link.engaged) {
            // The snap turns the gap straight onto the driver's new target.
            snap = x2 - x3;
            just_engaged = true;
            owner_->play_sound("gears_connected");
        }
    }
    // Looked up again, because link_to may have appended to links.
    const MeshLink* link = find_link(driver);
    if (link != nullptr && link->engaged) {
        if (just_engaged)
            rotation += snap;
        else
            rotation += -(driver.rotation - driver_old_rotation) * static_cast<float>(driver.teeth()) /
                        static_cast<float>(teeth());
    }
    if (rotation != before)
        propagate_rotation(before, &driver);
}

bool Gear::hit_test(Vector2f point) const
{
    const float dx = point.x - position.x, dy = point.y - position.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (!image_) {
        const float radius = base_radius();
        return radius * radius >= r * r;
    }
    const int w = image_->GetWidth(), h = image_->GetHeight();
    // Undoes the gear's rotation, so the point is expressed in the unrotated picture, measured
    // from its centre.
    const float theta = std::atan2(dy, dx) - rotation;
    const std::int32_t u = ravel::saturating_trunc(r * std::cos(theta) + static_cast<float>(w) / 2.0f);
    const std::int32_t v = ravel::saturating_trunc(r * std::sin(theta) + static_cast<float>(h) / 2.0f);
    // The unsigned casts turn negative coordinates into huge ones, so one comparison per axis
    // rejects both sides of the picture.
    if (static_cast<std::uint32_t>(u) >= static_cast<std::uint32_t>(w) ||
        static_cast<std::uint32_t>(v) >= static_cast<std::uint32_t>(h))
        return false;
    // The top byte of the pixel must be at least 250, so points over nearly transparent pixels
    // miss.
    return (image_->GetBits()[v * w + u] >> 24) >= 250u;
}

Vector2f Gear::shadow_position() const
{
    const GearsSettings& s = owner_->settings();
    const Vector2f f = s.free_shadow_shift, t = s.attached_shadow_shift;
    switch (state) {
    case free_gear: return position + f;
    case attached: return position + t;
    // While attaching, the shadow slides from the free shift to the attached shift with progress;
    // while lifting, it slides back.
    case attaching: return position + f + (t - f) * progress;
    default: return position + t + (f - t) * progress;
    }
}

void Gear::grab(Vector2f pointer)
{
    caught = true;
    // Keeps the offset between the gear and the pointer, so the gear does not jump onto the
    // pointer.
    grab_offset = position - pointer;
}

void Gear::lift(Vector2f pointer)
{
    from = position;
    to = position - owner_->settings().free_shadow_shift;
    grab(pointer);
    state = lifting;
    progress = 0.0f;
    speed = owner_->settings().initial_speed;
    // Clearing the links makes the next attachment test engagement afresh with each neighbour.
    links.clear();
}

void Gear::release() { caught = false; }

void Gear::start_attach(Vector2f axis_point)
{
    from = position;
    to = axis_point;
    state = attaching;
    progress = 0.0f;
    speed = owner_->settings().initial_speed;
}

float Gear::gap_offset(Vector2f p) const
{
    const float ang = std::atan2(p.y - position.y, p.x - position.x);
    // l is the centre of the gap that follows tooth 0; k picks the gap nearest to the direction of
    // p, and the result is wrapped into [-pi, pi).
    const float l = rotation + tooth_angle() + gap_angle() / 2.0f;
    const float k = std::round((ang - l) / pitch());
    return wrap_angle(l + k * pitch() - ang, -kPi, kPi);
}

float Gear::required_gap_offset(Vector2f p, float rho, const Gear& driven) const
{
    const float ang = std::atan2(driven.position.y - p.y, driven.position.x - p.x);
    // l is the centre of this gear's tooth 0 at rotation rho.
    const float l = rho + tooth_angle() / 2.0f;
    const float k = std::round((ang - l) / pitch());
    const float u = wrap_angle(l + k * pitch() - ang, -kPi, kPi);
    // The tooth's offset is carried to the driven gear's angle by the teeth ratio and reversed,
    // because meshing gears turn in opposite directions. For example, u 0.1, 12 teeth and 24 teeth
    // give -0.05.
    return wrap_angle(-(u * static_cast<float>(teeth()) / static_cast<float>(driven.teeth())), -kPi, kPi);
}

void Gear::draw_rotated(Wren::Graphics& graphics, Wren::MemoryImage* picture, Vector2f centre)
{
    Wren::Image* target = graphics.GetTarget();
    // A missing picture or render target draws nothing, which is how a gear without a picture
    // stays invisible.
    if (picture == nullptr || target == nullptr)
        return;
    const float w = static_cast<float>(picture->GetWidth()), h = static_cast<float>(picture->GetHeight());
    // The graphics translation is added by hand, and the picture turns about its own centre by the
    // negated rotation.
    target->BlitRotated(picture, centre.x - w / 2.0f + graphics.mTranslateX, centre.y - h / 2.0f + graphics.mTranslateY,
                        Wren::Rect(0, 0, picture->GetWidth(), picture->GetHeight()), graphics.GetClipRect(),
                        Wren::Color(255, 255, 255, ravel::saturating_trunc(alpha)), Wren::DRAWMODE_NORMAL, -rotation,
                        w / 2.0f, h / 2.0f);
}

void Gear::draw_shadow(Wren::Graphics& graphics) { draw_rotated(graphics, shadow_.get(), shadow_position()); }

void Gear::draw(Wren::Graphics& graphics)
{
    draw_rotated(graphics, image_.get(), position);
    if (!owner_->outline_visible())
        return;
    // The outline is built on first use, then kept for the life of the gear.
    const ravel::wren::SkinImagePtr& o = outline();
    const float w = static_cast<float>(o->GetWidth()), h = static_cast<float>(o->GetHeight());
    graphics.DrawImageRotatedAtFloat(o.get(), position.x - w / 2.0f, position.y - h / 2.0f, -rotation, w / 2.0f,
                                     h / 2.0f);
}

const ravel::wren::SkinImagePtr& Gear::outline()
{
    if (!outline_)
        build_outline();
    return outline_;
}

void Gear::build_outline()
{
    const GearsSettings& s = owner_->settings();
    const float o = outer_radius();
    // Big enough for the outer circle; for example, outer radius 60.7 gives a side of 122 and a
    // centre of 61.
    const int side = 2 * static_cast<int>(o) + 2;
    outline_.reset(new Wren::MemoryImage());
    outline_->Create(side, side);
    // The new image is cleared to zero, so only the drawn lines show.
    std::fill_n(outline_->GetBits(), side * side, 0u);
    outline_->MarkBitsChanged();
    Wren::Graphics g(outline_.get());
    g.SetColor(Wren::Color(255, 255, 255));
    const float c = static_cast<float>(side) / 2.0f;
    const int ci = static_cast<int>(c);
    // A 3x3 mark at the centre shows the axis.
    g.DrawRect(ci - 1, ci - 1, 3, 3);
    const float r = base_radius();
    const float height = s.tooth_height, top = s.tooth_top;
    const auto at = [c, r](float angle) { return Vector2f(c + r * std::cos(angle), c + r * std::sin(angle)); };
    const auto line = [&g](Vector2f a, Vector2f b) {
        g.DrawLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
    };
    for (std::uint32_t k = 0; k < teeth(); ++k) {
        const float alpha0 = static_cast<float>(k) * pitch();
        const Vector2f a = at(alpha0);
        const Vector2f b = at(alpha0 + tooth_angle());
        // a and b bound tooth k on the base circle, and cc ends the gap after it.
        const Vector2f cc = at(alpha0 + tooth_angle() + gap_angle());
        const Vector2f m = (a + b) * 0.5f;
        const Vector2f n = ravel::math::normalized(m - Vector2f(c, c));
        const Vector2f u = ravel::math::normalized(b - a);
        // The tooth tip corners stand tooth_height out along the outward normal n and lie
        // tooth_top apart along the chord direction u.
        const Vector2f corner1 = m + n * height - u * (top / 2.0f);
        const Vector2f corner2 = m + n * height + u * (top / 2.0f);
        line(a, corner1);
        line(corner1, corner2);
        line(corner2, b);
        // The base chord across the gap joins this tooth to the next one.
        line(b, cc);
    }
}

} // namespace ravel::gears
