// fuzz-link: gloam_core
// Reads arbitrary bytes as the masks file ("mask_data.dat"): header, the map of masks as
// shared objects, each mask's cells and crop. A damaged file must end in the stream's failure;
// a mask that loads must never make its picture or cells disagree with its crop.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "base/io_stream.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ravel::gloam::core;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    ravel::io::IStream is(&buffer);
    ObjsDataReader reader;
    try {
        is.exceptions(13);
        is.read_header();
        reader.load_masks(is);
    } catch (const std::exception&) {
    }
    for (const auto& entry : reader.masks()) {
        MaskData& mask = *entry.second;
        mask.paint(mask.crop_x, mask.crop_y, 200, MaskData::raise);
        mask.expand();
        mask.paint(0, 0, 10, MaskData::lower);
        mask.trim();
    }
    return 0;
}
