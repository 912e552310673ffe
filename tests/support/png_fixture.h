#pragma once
// Small PNG pictures written with the project's own writer, for tests that load pictures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"

namespace testsupport {

// Writes a width x height picture of the pixels (0xAARRGGBB, row by row), making the folders;
// true on success.
inline bool write_png_pixels(const std::string& path, int width, int height, std::vector<std::uint32_t> pixels)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    pixels.resize(static_cast<std::size_t>(width) * height);
    ImageLib::Image image(width, height, pixels.data());
    const bool ok = ImageLib::WritePNGImage(path, image);
    image.bits = nullptr; // lent
    return ok;
}

// A picture of one colour.
inline bool write_png(const std::string& path, int width, int height, std::uint32_t color)
{
    return write_png_pixels(path, width, height,
                            std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, color));
}

} // namespace testsupport
