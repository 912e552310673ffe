// Where the catalogue gets its pictures: the application's main skin in the running game
// (which keeps loaded pictures in its cache), any loader in tools and tests.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace Wren {
class MemoryImage;
}

namespace ravel::gloam::core {

using ImagePtr = boost::shared_ptr<Wren::MemoryImage>;

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The picture of the path, or empty when nothing loads. Kept in the source's cache
    // unless `not_kept` is set.
    virtual ImagePtr image_by_path(const std::string& path, bool not_kept) = 0;
};

} // namespace ravel::gloam::core
