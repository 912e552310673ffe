// TGA reading: 32-bit true-colour pictures, plain or run-length encoded.
#include <cstring>

#include "framework/graphics/imagelib/image_lib.h"
#include "framework/pak/pak_interface.h"

namespace ImageLib {

namespace {

constexpr int kTgaRunLengthTrueColor = 10;
constexpr std::uint8_t kTgaTopOrigin = 0x20;

// Unpacks run-length packets of 4-byte pixels into `out` (count pixels). Returns the number of
// pixels written before the data ran out.
std::size_t ReadRunLengthPixels(Wren::PakFile* file, std::uint32_t* out, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        std::uint8_t header = 0;
        if (Wren::PakRead(&header, 1, 1, file) != 1)
            break;
        std::size_t n = std::size_t(header & 0x7F) + 1;
        if (n > count - done)
            n = count - done;
        if (header & 0x80) {
            std::uint32_t pixel = 0;
            if (Wren::PakRead(&pixel, 4, 1, file) != 1)
                break;
            for (std::size_t i = 0; i < n; ++i)
                out[done + i] = pixel;
            done += n;
        } else {
            int got = Wren::PakRead(out + done, 4, static_cast<int>(n), file);
            done += static_cast<std::size_t>(got > 0 ? got : 0);
            if (static_cast<std::size_t>(got) != n)
                break;
        }
    }
    return done;
}

} // namespace

Image* ReadTGAImage(Wren::PakFile* file)
{
    std::uint8_t h[18];
    if (Wren::PakRead(h, 1, 18, file) != 18)
        return nullptr;
    const int idLength = h[0];
    const int colorMapType = h[1];
    const int imageType = h[2];
    const int colorMapLength = h[5] | (h[6] << 8);
    const int colorMapEntryBits = h[7];
    const int width = h[12] | (h[13] << 8);
    const int height = h[14] | (h[15] << 8);
    const int depth = h[16];
    const std::uint8_t descriptor = h[17];
    if (depth != 32)
        return nullptr;

    // The image ID and any colour map lie between the header and the pixels.
    std::int32_t offset = 18 + idLength;
    if (colorMapType != 0)
        offset += colorMapLength * ((colorMapEntryBits + 7) / 8);
    if (offset != 18 && Wren::PakSeek(file, offset, SEEK_SET) != 0)
        return nullptr;

    std::uint32_t* bits = AllocPixels(width, height);
    if (!bits)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (imageType == kTgaRunLengthTrueColor) {
        ReadRunLengthPixels(file, bits, count);
    } else {
        Wren::PakRead(bits, 4, static_cast<int>(count), file);
    }
    // Rows are stored bottom first unless the descriptor says the origin is at the top.
    if (!(descriptor & kTgaTopOrigin)) {
        for (int y = 0; y < height / 2; ++y) {
            std::uint32_t* a = bits + static_cast<std::size_t>(y) * width;
            std::uint32_t* b = bits + static_cast<std::size_t>(height - 1 - y) * width;
            for (int x = 0; x < width; ++x)
                std::swap(a[x], b[x]);
        }
    }
    return new Image(width, height, bits);
}

} // namespace ImageLib
