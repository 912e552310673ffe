#pragma once
// Small PNG pictures written with the project's own writer, for tests that load pictures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"

namespace testsupport {

// Writes a width x height picture of one colour (0xAARRGGBB), making the folders; true on success.
inline bool write_png(const std::string& path, int width, int height, std::uint32_t color)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, color);
    ImageLib::Image image(width, height, pixels.data());
    const bool ok = ImageLib::WritePNGImage(path, image);
    image.bits = nullptr; // lent
    return ok;
}

} // namespace testsupport
