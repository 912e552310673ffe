#pragma once
// Shared body of the image reader fuzz targets: the input becomes a file that the reader loads
// through the pack layer, as the game loads its pictures.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "framework/graphics/imagelib/image_lib.h"

inline int FuzzImageReader(const std::uint8_t* data, std::size_t size, const char* extension,
                           ImageLib::Image* (*read)(const std::string&))
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("gloam-fuzz-" + std::to_string(std::random_device{}()))).string() +
        extension;
    ImageLib::LoadJpeg2000Codec();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::unique_ptr<ImageLib::Image> image(read(path));
    if (image && image->width > 0 && image->height > 0) {
        // Touch both ends of the pixels so a short buffer shows up.
        volatile std::uint32_t sink = image->bits[0] ^ image->bits[std::size_t(image->width) * image->height - 1];
        (void)sink;
    }
    return 0;
}
