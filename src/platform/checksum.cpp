#include "platform/checksum.h"

#include <zlib.h>

#include <algorithm>

namespace platform::checksum {

std::uint32_t crc32(std::string_view bytes)
{
    uLong sum = ::crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t left = bytes.size();
    // zlib takes a length of its own integer type: long inputs go in pieces.
    while (left > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        sum = ::crc32(sum, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<std::uint32_t>(sum);
}

} // namespace platform::checksum
