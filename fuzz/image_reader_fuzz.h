#pragma once
// Shared body of the image reader fuzz targets: the input becomes a file that the reader loads
// through the pack layer, as the game loads its pictures.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/imagelib/image_lib.h"
#include "fuzz_input_file.h"

inline int FuzzImageReader(const std::uint8_t* data, std::size_t size, const char* extension,
                           ImageLib::Image* (*read)(const std::string&))
{
    ImageLib::LoadJpeg2000Codec();
    std::unique_ptr<ImageLib::Image> image(read(WriteFuzzInput(data, size, extension)));
    if (image && image->width > 0 && image->height > 0) {
        // Touch both ends of the pixels so a short buffer shows up.
        volatile std::uint32_t sink = image->bits[0] ^ image->bits[std::size_t(image->width) * image->height - 1];
        (void)sink;
    }
    return 0;
}
