// The scene windows: one per picture of the level (two in the differences mode).
#pragma once

#include <vector>

#include "base/math.h"

namespace ravel::io {
class IStream;
class OStream;
} // namespace ravel::io

namespace ravel::gloam::logic {

using Vector2f = ravel::math::Vector2<float>;

class Window {
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Window() = default;
    Window(const Vector2f& position, const Vector2f& size) : x(position.x), y(position.y), width(size.x), height(size.y)
    {}

    void clear() { x = y = width = height = 0.0f; }
    // Edges included.
    bool contains(const Vector2f& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    Vector2f to_screen(const Vector2f& p) const { return Vector2f(p.x + x, p.y + y); }
    Vector2f to_window(const Vector2f& p) const { return Vector2f(p.x - x, p.y - y); }

    friend bool operator==(const Window& a, const Window& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

class WindowList {
public:
    // The window of a valid index (the `window` of drawing parameters, or a `find` result).
    const Window& at(int index) const { return windows_.at(static_cast<std::size_t>(index)); }
    Window& at(int index) { return windows_.at(static_cast<std::size_t>(index)); }
    // The index of the first window that contains the point, or -1.
    int find(const Vector2f& p) const;

    void add(const Window& w) { windows_.push_back(w); }
    void clear() { windows_.clear(); }
    std::size_t size() const { return windows_.size(); }
    bool empty() const { return windows_.empty(); }
    std::vector<Window>::const_iterator begin() const { return windows_.begin(); }
    std::vector<Window>::const_iterator end() const { return windows_.end(); }

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

private:
    std::vector<Window> windows_;
};

} // namespace ravel::gloam::logic
