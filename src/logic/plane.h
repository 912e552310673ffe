// Planes: the scrolling layers of a level scene.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/io_stream.h"
#include "base/math.h"

namespace ravel::gloam::logic {

using Vector2f = ravel::math::Vector2<float>;

class Plane : public ravel::io::Object {
public:
    Vector2f offset;     // screen position of the plane's origin
    Vector2f dimensions; // width and height of the plane

    Plane() = default;
    Plane(const Vector2f& offset_, const Vector2f& dimensions_) : offset(offset_), dimensions(dimensions_) {}

    void save(ravel::io::OStream& out) const override;
    void load(ravel::io::IStream& in) override;

    Vector2f to_screen(const Vector2f& p) const { return p + offset; }
    Vector2f to_plane(const Vector2f& p) const { return p - offset; }
};

// The planes of a level in the order of the level description; the first is the main plane.
class PlaneList {
public:
    using Planes = std::vector<boost::shared_ptr<Plane>>;

    // The plane of an index, or null when the index is outside the list (-1 included).
    Plane* at(int index) const;
    void add(const boost::shared_ptr<Plane>& plane) { planes_.push_back(plane); }
    void clear() { planes_.clear(); }
    std::size_t size() const { return planes_.size(); }
    bool empty() const { return planes_.empty(); }
    Planes::const_iterator begin() const { return planes_.begin(); }
    Planes::const_iterator end() const { return planes_.end(); }
    const boost::shared_ptr<Plane>& operator[](std::size_t i) const { return planes_[i]; }

    // The part of the shift s that keeps the main plane covering the screen
    // (configuration "screen/@lx" is the screen width). 0 for an empty list.
    float clamp_scroll(float s) const;
    // Scrolls the view by dx: the main plane moves by the clamped shift, every other plane
    // by that shift times (its width - lx) / (main width - lx). Returns the clamped shift.
    float scroll(float dx);

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

private:
    Planes planes_;
};

} // namespace ravel::gloam::logic
