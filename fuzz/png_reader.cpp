// Fuzz target: the png image reader on arbitrary file contents.
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImageReader(data, size, ".png",
                           static_cast<ImageLib::Image* (*)(const std::string&)>(&ImageLib::ReadPNGImage));
}
