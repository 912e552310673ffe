// Shared pieces of the font tests: an application object that loads shared images from files
// (standing in for the display's image table), a recorder of fatal-error boxes, and small writers
// for descriptor, width and image files.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/text/helpers.h"
#include "platform/message_box.h"
#include "support/box_recorder.h"
#include "support/temp_dir.h"

namespace fonttest {

// Shared images come from ImageLib::LoadImageFile, one table entry per path; loads are counted.
class ImageLoadingApp : public Wren::WrenAppBase {
public:
    std::map<std::string, int> loads;

    Wren::SharedImageRef AcquireSharedImage(const std::string& path, const std::string& variant, bool* isNew,
                                            std::uint32_t) override
    {
        if (isNew)
            *isNew = false;
        auto key = std::make_pair(Wren::UpperCase(path), variant);
        auto it = mSharedImages.find(key);
        if (it == mSharedImages.end()) {
            std::unique_ptr<ImageLib::Image> file(ImageLib::LoadImageFile(path, true));
            if (!file)
                return Wren::SharedImageRef();
            auto* image = new Wren::MemoryImage(this);
            image->SetBits(file->bits, file->width, file->height, true);
            image->mFilePath = path;
            it = mSharedImages.emplace(key, Wren::SharedImage{image, 0}).first;
            ++loads[path];
            if (isNew)
                *isNew = true;
        }
        return Wren::SharedImageRef(&it->second);
    }
};

using BoxRecorder = testsupport::BoxRecorder;

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Writes a PNG of w x h pixels from `pixels` (row by row).
inline void WritePng(const std::string& path, int w, int h, std::vector<std::uint32_t> pixels)
{
    pixels.resize(static_cast<std::size_t>(w) * h, 0);
    ImageLib::Image image(w, h, pixels.data());
    ImageLib::WritePNGImage(path, image);
    image.bits = nullptr;
}

// The message part of a descriptor error box ("<message>" of "...\r\n<message> on Line ...").
inline std::string BoxMessage(const std::string& box)
{
    const std::size_t start = box.find("\r\n");
    if (start == std::string::npos)
        return box;
    const std::size_t end = box.find(" on Line ", start);
    return box.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

} // namespace fonttest
