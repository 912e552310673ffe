/*
 * Builds the cel frame lists that animations draw from: a regular grid cut from an image's cel
 * columns and rows, or a list read from a binary file and checked against the image it belongs to.
 * A failed load clears the data, so a caller gets either a complete list whose frames all fit the
 * image or an empty one. write_animation_file writes such a file, and animation_cache_path derives
 * a data file name from a picture's path.
 */
#include "wren/animation_data.h"

#include "base/folders.h"
#include "base/io_file_stream.h"
#include "base/paths.h"
#include "framework/graphics/image.h"

namespace ravel::wren {

namespace {

constexpr std::int32_t offset_limit = 65536;

bool inside(std::int32_t low, std::int32_t high, std::int32_t extent)
{
    // Closed bounds: empty spans and spans ending exactly at the image edge pass.
    return 0 <= low && low <= high && high <= extent;
}

bool frame_fits(const AnimationFrame& f, const Wren::Image& image)
{
    // Offsets may reach offset_limit in either direction and no further.
    return inside(f.left, f.right, image.GetWidth()) && inside(f.top, f.bottom, image.GetHeight()) &&
           f.offset_x >= -offset_limit && f.offset_x <= offset_limit && f.offset_y >= -offset_limit &&
           f.offset_y <= offset_limit;
}

bool read_frames(ravel::io::IStream& is, const Wren::Image& image, std::vector<AnimationFrame>& frames,
                 ravel::math::Dimensions2i& size)
{
    std::uint8_t version = 0;
    std::uint32_t count = 0;
    if (!is.read_u8(version) || !is.read_count(count, 25))
        return false;
    frames.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        AnimationFrame f;
        if (!is.read_u8(version) || !is.read_i32(f.left) || !is.read_i32(f.top) || !is.read_i32(f.right) ||
            !is.read_i32(f.bottom) || !is.read_i32(f.offset_x) || !is.read_i32(f.offset_y))
            return false;
        // One frame outside the image rejects the whole file.
        if (!frame_fits(f, image))
            return false;
        frames.push_back(f);
    }
    // The trailing size must also fit inside the image.
    return is.read_i32(size.width) && is.read_i32(size.height) && inside(0, size.width, image.GetWidth()) &&
           inside(0, size.height, image.GetHeight());
}

} // namespace

const AnimationFrame& AnimationData::frame(std::size_t index) const
{
    static const AnimationFrame none;
    // An index past the end yields a shared default frame instead of failing.
    return index < frames_.size() ? frames_[index] : none;
}

AnimationRegularData::AnimationRegularData(const Wren::Image& image)
{
    // Zero or negative counts become one, so a picture without cel counts is one cel.
    const int columns = image.mCelColumns > 0 ? image.mCelColumns : 1;
    const int rows = image.mCelRows > 0 ? image.mCelRows : 1;
    // Integer division drops leftover pixels: 100 wide in 3 columns gives 33-pixel cels.
    size_ = {image.GetWidth() / columns, image.GetHeight() / rows};
    frames_.reserve(static_cast<std::size_t>(columns) * rows);
    // Frames run column by column: with 3 rows, index 3 is column 1, row 0.
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row) {
            const int x = column * size_.width;
            const int y = row * size_.height;
            frames_.push_back({0, 0, x, y, x + size_.width, y + size_.height});
        }
}

bool AnimationOptimizedData::load(const std::string& path, const Wren::Image& image)
{
    // Cleared first so that a missing file also leaves empty data.
    frames_.clear();
    size_ = {};
    if (!ravel::file_exists(path.c_str()))
        return false;
    bool ok = false;
    try {
        ravel::io::IFStream is(path, 1, ravel::io::Stream::default_exceptions);
        ok = is.is_open() && read_frames(is, image, frames_, size_);
    } catch (const ravel::io::Failure&) {
        ok = false;
    }
    // A partial read is discarded together with its size.
    if (!ok) {
        frames_.clear();
        size_ = {};
    }
    return ok;
}

std::string animation_cache_path(const std::string& image_path)
{
    const ravel::SplitPath parts = ravel::split_path(image_path);
    const std::size_t separator = image_path.find_last_of("\\/");
    // The folder keeps its trailing separator; a path without one yields the file name alone.
    const std::string folder = separator == std::string::npos ? std::string() : image_path.substr(0, separator + 1);
    return folder + std::string(parts.name) + "_anim.dat";
}

bool write_animation_file(const std::string& path, const std::vector<AnimationFrame>& frames,
                          ravel::math::Dimensions2i size, bool count_marker)
{
    // Any stream failure gives false; otherwise the result of closing the file is returned.
    try {
        ravel::io::OFStream os(path);
        os.write_u8(0);
        if (count_marker)
            os.write_u32(0xFFFFFFFEu);
        os.write_u32(static_cast<std::uint32_t>(frames.size()));
        for (const AnimationFrame& f : frames) {
            os.write_u8(0);
            for (std::int32_t v : {f.left, f.top, f.right, f.bottom, f.offset_x, f.offset_y})
                os.write_i32(v);
        }
        os.write_i32(size.width);
        os.write_i32(size.height);
        return os.close();
    } catch (const ravel::io::Failure&) {
        return false;
    }
}

} // namespace ravel::wren
