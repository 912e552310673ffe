// Frame tables of animated images: where each frame lies in the image and where it is drawn
// relative to a spot.
//
// Contract:
// - AnimationRegularData cuts an image into its cel grid, column by column (a one-column strip
//   numbers its frames top to bottom).
// - AnimationOptimizedData reads trimmed frames from an image's cache file, "<folder><base
//   name>_anim.dat" beside it (animation_cache_path). The file is an object stream: a version byte,
//   the frame count (u32; 0xFFFFFFFE is followed by the real count), each frame as a version byte
//   and six i32 (left, top, right, bottom with right and bottom exclusive, offset x, offset y),
//   then the frame width and height (i32).
// - Loading checks the file against the image before anything is sized or any pixel selected:
//   the count against the bytes left, every frame rectangle and the frame size inside the image,
//   offsets within +-65536. A missing, unreadable, short or failing file gives false (the caller
//   then uses the regular grid); nothing of it is kept.
// - frame(i) for an index not below the count gives a record of zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/math.h"

namespace Wren {
class Image;
}

namespace ravel::wren {

struct AnimationFrame {
    std::int32_t offset_x = 0;
    std::int32_t offset_y = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const AnimationFrame&, const AnimationFrame&) = default;
};

class AnimationData {
public:
    virtual ~AnimationData() = default;
    virtual int frames_count() const { return static_cast<int>(frames_.size()); }
    virtual ravel::math::Dimensions2i frame_size() const { return size_; }
    virtual const AnimationFrame& frame(std::size_t index) const;

protected:
    std::vector<AnimationFrame> frames_;
    ravel::math::Dimensions2i size_{};
};

class AnimationRegularData : public AnimationData {
public:
    explicit AnimationRegularData(const Wren::Image& image);
};

class AnimationOptimizedData : public AnimationData {
public:
    // Reads the cache file, checked against the image; false (and no frames) when it fails.
    bool load(const std::string& path, const Wren::Image& image);
};

// The cache file of an image path: "data/gui/ghost.png" gives "data/gui/ghost_anim.dat".
std::string animation_cache_path(const std::string& image_path);

// Writes a cache file (tools, tests and fuzz seeds); false when it cannot be written.
bool write_animation_file(const std::string& path, const std::vector<AnimationFrame>& frames,
                          ravel::math::Dimensions2i size, bool count_marker = false);

} // namespace ravel::wren
