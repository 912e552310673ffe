// Checksums of byte strings: CRC-32 (the polynomial of zlib, PNG and ZIP), for telling a file's
// bytes from bytes changed on the disc.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::checksum {

// The CRC-32 of `bytes` (0 for none).
std::uint32_t crc32(std::string_view bytes);

} // namespace platform::checksum
