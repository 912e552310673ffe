/*
 * Implements finding the window under a screen point, and writing and reading the window list.
 */
#include "logic/window.h"

#include "base/io_stream.h"

namespace ravel::gloam::logic {

namespace {
// Size of one stored window: a version byte plus two vectors of two floats, passed to read_count
// as the size of one entry.
constexpr std::size_t kWindowBytes = 1 + 8 + 8;
}

int WindowList::find(const Vector2f& p) const
{
    // Windows are tested in list order with edges included, so where windows overlap or share an
    // edge, the lowest index wins.
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i].contains(p))
            return static_cast<int>(i);
    }
    return -1;
}

void WindowList::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    if (!out.write_count(windows_.size()))
        return;
    for (const Window& w : windows_) {
        out.write_u8(0);
        out.write_vec2f(Vector2f(w.x, w.y));
        out.write_vec2f(Vector2f(w.width, w.height));
        if (out.failed())
            break;
    }
}

void WindowList::read(ravel::io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_u8(version);
    windows_.clear();
    std::uint32_t count = 0;
    if (!in.read_count(count, kWindowBytes))
        return;
    windows_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Vector2f position, size;
        // A window is added only once its size is read. Reading stops at the first failure and
        // keeps the windows read before it.
        in.read_u8(version);
        in.read_vec2f(position);
        if (!in.read_vec2f(size))
            break;
        windows_.emplace_back(position, size);
    }
}

} // namespace ravel::gloam::logic
