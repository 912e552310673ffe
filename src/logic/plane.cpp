/*
 * Saves and loads planes and the plane list, and scrolls the list sideways with parallax. The
 * first plane is the main one, and its shift is clamped so that it keeps covering the screen
 * width. Every other plane moves by that shift scaled by how much wider than the screen it is,
 * compared with the main plane.
 */
#include "logic/plane.h"

#include "base/factory.h"
#include "base/io_refs.h"
#include "logic/config.h"

namespace ravel::gloam::logic {

namespace {

ravel::Factory<Plane, 3> plane_factory("class ravel::gloam::logic::Plane");

// A null shared reference is the smallest: two ids of 4 bytes.
constexpr std::size_t kMinPlaneSharedRefBytes = 8;

} // namespace

void Plane::save(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_vec2f(offset);
    out.write_vec2f(dimensions);
}

void Plane::load(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_vec2f(offset);
    in.read_vec2f(dimensions);
}

Plane* PlaneList::at(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= planes_.size())
        return nullptr;
    return planes_[static_cast<std::size_t>(index)].get();
}

// Example with lx 800, main x 0 and width 2000: s 300 gives 300, s 1500 is cut to 1200 because the
// right edge would be at 500, and s -50 gives 0 because the left edge would pass 0.
float PlaneList::clamp_scroll(float s) const
{
    if (planes_.empty() || !planes_.front())
        return 0.0f;
    const float lx = config::screen_lx();
    const float x0 = planes_.front()->offset.x;
    const float w = planes_.front()->dimensions.x;
    float x = x0 - s;
    if (x > 0.0f)
        x = 0.0f;
    if (x + w < lx)
        x = lx - w;
    return x0 - x;
}

float PlaneList::scroll(float dx)
{
    if (planes_.empty() || !planes_.front())
        return 0.0f;
    const float shift = clamp_scroll(dx);
    const float lx = config::screen_lx();
    Plane& main = *planes_.front();
    // Example: span 1200. A plane 1400 wide moves by half the shift, and a plane as wide as the
    // screen does not move.
    const float span = main.dimensions.x - lx;
    main.offset.x -= shift;
    // A main plane exactly as wide as the screen gives no parallax to follow.
    if (span == 0.0f)
        return shift;
    for (std::size_t i = 1; i < planes_.size(); ++i) {
        if (Plane* p = planes_[i].get())
            p->offset.x -= shift * ((p->dimensions.x - lx) / span);
    }
    return shift;
}

void PlaneList::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    if (!out.write_count(planes_.size()))
        return;
    for (const auto& plane : planes_) {
        ravel::io::write_shared_ptr(out, plane);
        if (out.failed())
            break;
    }
}

void PlaneList::read(ravel::io::IStream& in)
{
    // The list is cleared before reading, so a failed count leaves it empty.
    planes_.clear();
    std::uint8_t version = 0;
    in.read_u8(version);
    std::uint32_t count = 0;
    if (!in.read_count(count, kMinPlaneSharedRefBytes))
        return;
    planes_.reserve(count);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
        boost::shared_ptr<Plane> plane;
        ravel::io::read_shared_ptr(in, plane);
        if (!in.good())
            break;
        planes_.push_back(plane);
    }
}

} // namespace ravel::gloam::logic
