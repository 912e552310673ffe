// Fuzz target: the jpeg image reader on arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <filesystem>
#include <random>

#include "framework/graphics/imagelib/image_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One path per process, made once; the random number keeps parallel fuzz processes from
    // writing the same file.
    static const std::string path = (std::filesystem::temp_directory_path() / ("gloam-fuzz-" + std::to_string(std::random_device{}()))).string() + ".jpg";
    ImageLib::LoadJpeg2000Codec();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An input is skipped when its file cannot be opened.
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadJPEGImage(path));
    if (image && image->width > 0 && image->height > 0) {
        // Reads the first and last pixel (index 11 for a 4 by 3 image), so a short buffer shows
        // up.
        volatile std::uint32_t sink = image->bits[0] ^ image->bits[std::size_t(image->width) * image->height - 1];
        (void)sink;
    }
    return 0;
}
