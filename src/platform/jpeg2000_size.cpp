/*
 * Reads the image and tile geometry from a JPEG 2000 size marker without the codec, either from a
 * raw code stream or from the code stream in a JP2 file's "jp2c" box. jp2_codestream_offset walks
 * the top-level boxes to find where that code stream starts. read_codestream_size then checks the
 * markers and derives width, height and tile count.
 */
#include "platform/jpeg2000_size.h"

#include <cstring>

namespace platform::j2k {

namespace {

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }

// The start of the code stream inside a JP2 file: the content of its top-level "jp2c" box.
std::optional<std::size_t> jp2_codestream_offset(const std::uint8_t* data, std::size_t size)
{
    std::size_t pos = 0;
    while (size - pos >= 8) {
        // A length of 1 means a 64-bit length follows the type, and 0 means the box runs to the
        // end. A "jp2c" box is returned before its length is checked; any other box shorter than
        // its header, or running past the data, ends the search.
        std::uint64_t length = be32(data + pos);
        std::size_t header = 8;
        if (length == 1) {
            if (size - pos < 16)
                return std::nullopt;
            length = (std::uint64_t(be32(data + pos + 8)) << 32) | be32(data + pos + 12);
            header = 16;
        } else if (length == 0) {
            length = size - pos; // the box runs to the end of the file
        }
        if (std::memcmp(data + pos + 4, "jp2c", 4) == 0)
            return pos + header;
        if (length < header || length > size - pos)
            return std::nullopt;
        pos += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<CodestreamSize> read_codestream_size(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return std::nullopt;
    std::size_t start = 0;
    if (size >= 12 && std::memcmp(data, "\0\0\0\x0cjP  \r\n\x87\n", 12) == 0) {
        const auto offset = jp2_codestream_offset(data, size);
        if (!offset)
            return std::nullopt;
        start = *offset;
    }
    // Start of code stream, then the size marker, which must come first.
    const std::uint8_t* p = data + start;
    const std::size_t left = size - start;
    // All fields read below lie within these 44 bytes; the length check after them requires the
    // whole marker, component entries included.
    if (left < 4 + 40 || be16(p) != 0xFF4F || be16(p + 2) != 0xFF51)
        return std::nullopt;
    p += 4;
    const std::uint32_t length = be16(p);
    const std::uint32_t x1 = be32(p + 4), y1 = be32(p + 8);
    const std::uint32_t x0 = be32(p + 12), y0 = be32(p + 16);
    const std::uint32_t tile_w = be32(p + 20), tile_h = be32(p + 24);
    const std::uint32_t tile_x0 = be32(p + 28), tile_y0 = be32(p + 32);
    const std::uint32_t components = be16(p + 36);
    // Each component adds 3 bytes to the marker length, so 3 components need length 47.
    if (components == 0 || length != 38 + 3 * components || left - 4 < length)
        return std::nullopt;
    if (x1 <= x0 || y1 <= y0 || tile_w == 0 || tile_h == 0 || tile_x0 > x0 || tile_y0 > y0)
        return std::nullopt;
    // The first tile must cover the image's first sample.
    if (std::uint64_t(tile_x0) + tile_w <= x0 || std::uint64_t(tile_y0) + tile_h <= y0)
        return std::nullopt;
    CodestreamSize result;
    result.width = x1 - x0;
    result.height = y1 - y0;
    // Tiles are counted from the tile grid's origin, rounding up: x1 1000, tile origin 0 and width
    // 256 give 4 across. The 64-bit sum keeps adding tile_w - 1 from overflowing.
    const std::uint64_t across = (std::uint64_t(x1 - tile_x0) + tile_w - 1) / tile_w;
    const std::uint64_t down = (std::uint64_t(y1 - tile_y0) + tile_h - 1) / tile_h;
    result.tiles = across * down;
    result.components = components;
    return result;
}

} // namespace platform::j2k
