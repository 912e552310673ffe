#pragma once
// Pictures read from files through the framework's image loader (the pack layer included), each
// decoded once and kept: a picture source for catalogue readers outside the application.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "core/picture_source.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"

namespace testsupport {

class FilePictures : public ravel::gloam::core::PictureSource {
public:
    ravel::gloam::core::ImagePtr image_by_path(const std::string& path, bool) override
    {
        auto& slot = cache_[path];
        if (!slot) {
            std::unique_ptr<ImageLib::Image> decoded(ImageLib::LoadImageFile(path, true));
            if (!decoded || decoded->width <= 0 || decoded->height <= 0)
                return {};
            slot.reset(new Wren::MemoryImage);
            slot->Create(decoded->width, decoded->height);
            std::copy(decoded->bits, decoded->bits + decoded->width * decoded->height, slot->GetBits());
            slot->MarkBitsChanged();
        }
        return slot;
    }

private:
    std::map<std::string, ravel::gloam::core::ImagePtr> cache_;
};

} // namespace testsupport
