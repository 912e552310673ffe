#pragma once
// Areas of the screen for scattering puzzle pieces: a box, and a compound of zones that picks one
// child with a probability proportional to its area. Each tells whether it contains a point, its
// centre, radius and area, draws a random point (from the mini-games' 15-bit generator), and
// stores itself in the object streams.
//
// Stream form (after the object reference): the zone part's version byte (0); then
//   box:      its version byte (0); left, top, right, bottom as floats (one 16-byte block)
//   compound: its version byte (0); the child count (u32; 0xFFFFFFFE is followed by the real
//             count); each child as a shared zone; centre x, y; radius; area (floats).
// Version bytes are read and ignored; a compound's children are read until the first that leaves
// the stream failed. A zone held by several owners is stored once and shared again on loading.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "base/math.h"

namespace ravel::puzzle {

class Zone : public io::Object {
public:
    ~Zone() override = default;
    virtual bool contains(float x, float y) const = 0;
    virtual float radius() const = 0;
    virtual float area() const = 0;
    virtual math::Vector2f random_point() const = 0;
    virtual math::Vector2f centre() const = 0;
    void save(io::OStream& os) const override;
    void load(io::IStream& is) override;
};

using ZonePtr = boost::shared_ptr<Zone>;

class ZoneBox : public Zone {
public:
    ZoneBox() = default;
    ZoneBox(float left, float top, float right, float bottom) : left(left), top(top), right(right), bottom(bottom) {}

    // left <= x < right and top <= y < bottom.
    bool contains(float x, float y) const override;
    // From the top-left corner to the centre.
    float radius() const override;
    float area() const override { return (bottom - top) * (right - left); }
    // Draws y first, then x: top + (bottom - top) * r1 / 32767, left + r2 * (right - left) / 32767.
    math::Vector2f random_point() const override;
    math::Vector2f centre() const override { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
    void save(io::OStream& os) const override;
    void load(io::IStream& is) override;

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class ZoneCompound : public Zone {
public:
    // Appends the child and recomputes the centre (mean of the children's), the area (their sum)
    // and the radius (the largest child radius plus its centre's distance from the new centre).
    void add(const ZonePtr& zone);
    // A child with probability proportional to its area; none without children.
    ZonePtr random_zone() const;

    // Any child contains the point.
    bool contains(float x, float y) const override;
    float radius() const override { return radius_; }
    float area() const override { return area_; }
    // The random point of random_zone's child; the centre when none is picked.
    math::Vector2f random_point() const override;
    math::Vector2f centre() const override { return centre_; }
    void save(io::OStream& os) const override;
    void load(io::IStream& is) override;

    const std::vector<ZonePtr>& children() const { return children_; }

private:
    std::vector<ZonePtr> children_;
    float area_ = 0.0f;
    math::Vector2f centre_;
    float radius_ = 0.0f;
};

} // namespace ravel::puzzle
