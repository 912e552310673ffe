/*
 * Implements the scatter zones. A box draws points uniformly inside itself, and a compound keeps
 * its children with a cached centre, radius and area and picks a child by area before asking it
 * for a point. Both draw from the mini-games' shared generator, so the order of draws decides the
 * results. save and load use one layout: the base version byte, the class's version byte, then its
 * data.
 */
#include "puzzle/zone.h"

#include <algorithm>
#include <cmath>

#include "base/factory.h"
#include "base/io_refs.h"
#include "wren/mini_game_random.h"

namespace ravel::puzzle {

namespace {

ravel::Factory<ZoneBox, 3> box_factory("class ravel::puzzle::ZoneBox");
ravel::Factory<ZoneCompound, 3> compound_factory("class ravel::puzzle::ZoneCompound");

// 1 / 32767 as a float.
constexpr float kUnit = 3.0518509e-5f;

// One generator value as a float; kUnit scales it into 0..1.
float draw() { return static_cast<float>(wren::mini_game_random().next()); }

} // namespace

void Zone::save(io::OStream& os) const { os.write_u8(0); }

void Zone::load(io::IStream& is)
{
    std::uint8_t version = 0;
    is.read_u8(version);
}

bool ZoneBox::contains(float x, float y) const { return left <= x && x < right && top <= y && y < bottom; }

float ZoneBox::radius() const
{
    const math::Vector2f c = centre();
    return std::sqrt((c.x - left) * (c.x - left) + (c.y - top) * (c.y - top));
}

math::Vector2f ZoneBox::random_point() const
{
    const float r1 = draw();
    const float r2 = draw();
    // Keep both the draw order and the order of the factors: float products round differently when
    // grouped differently, so swapping either changes the points for a given generator state.
    return {left + r2 * (right - left) * kUnit, top + (bottom - top) * (r1 * kUnit)};
}

void ZoneBox::save(io::OStream& os) const
{
    Zone::save(os);
    os.write_u8(0);
    const float block[4] = {left, top, right, bottom};
    os.write_bytes(block, sizeof block);
}

void ZoneBox::load(io::IStream& is)
{
    Zone::load(is);
    std::uint8_t version = 0;
    is.read_u8(version);
    is.read_float(left);
    is.read_float(top);
    is.read_float(right);
    is.read_float(bottom);
}

void ZoneCompound::add(const ZonePtr& zone)
{
    children_.push_back(zone);
    math::Vector2f sum;
    area_ = 0.0f;
    for (const ZonePtr& child : children_) {
        sum += child->centre();
        area_ += child->area();
    }
    // The size is at least 1 here because add has just appended.
    centre_ = sum * (1.0f / static_cast<float>(children_.size()));
    radius_ = 0.0f;
    for (const ZonePtr& child : children_)
        radius_ = std::max(radius_, child->radius() + (child->centre() - centre_).length());
}

ZonePtr ZoneCompound::random_zone() const
{
    // Example: areas 30, 10 and 60 with a scaled draw of 0.35 give c = 35. 35 - 30 > 0 passes the
    // first child, then 5 - 10 <= 0 picks the second. Rounding can leave c just above the sum, and
    // then no child is returned.
    float c = area_ * (draw() * kUnit);
    for (const ZonePtr& child : children_) {
        const float d = child->area();
        if (c - d <= 0.0f)
            return child;
        c -= d;
    }
    return {};
}

bool ZoneCompound::contains(float x, float y) const
{
    return std::any_of(children_.begin(), children_.end(), [x, y](const ZonePtr& z) { return z->contains(x, y); });
}

math::Vector2f ZoneCompound::random_point() const
{
    const ZonePtr zone = random_zone();
    return zone ? zone->random_point() : centre_;
}

void ZoneCompound::save(io::OStream& os) const
{
    Zone::save(os);
    os.write_u8(0);
    os.write_count(children_.size());
    for (const ZonePtr& child : children_)
        io::write_shared_ptr(os, child);
    os.write_vec2f(centre_);
    os.write_float(radius_);
    os.write_float(area_);
}

void ZoneCompound::load(io::IStream& is)
{
    Zone::load(is);
    std::uint8_t version = 0;
    is.read_u8(version);
    children_.clear();
    std::uint32_t count = 0;
    // A shared reference takes at least two 4-byte ids.
    if (is.read_count(count, 8)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            ZonePtr child;
            io::read_shared_ptr(is, child);
            if (is.failed())
                break;
            // Null references are skipped, so fewer children can load than the stored count.
            if (child)
                children_.push_back(child);
        }
    }
    // The centre, radius and area are taken as stored, not recomputed from the children.
    is.read_vec2f(centre_);
    is.read_float(radius_);
    is.read_float(area_);
}

} // namespace ravel::puzzle
