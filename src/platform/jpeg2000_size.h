#pragma once
// The size marker of a JPEG 2000 code stream, read before the codec sees the data.
//
// The codec builds its structures for every tile and component that the size marker declares
// while it reads the header, before anything can look at the image size: a few hundred bytes can
// declare tens of thousands of tiles. Reading the marker first lets the caller refuse what its
// limits refuse at the cost of a few comparisons.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::j2k {

struct CodestreamSize {
    std::uint32_t width = 0; // of the image area (reference grid minus its offset)
    std::uint32_t height = 0;
    std::uint64_t tiles = 0;
    std::uint32_t components = 0;
};

// The size marker of a raw code stream (starting with the start-of-code-stream marker) or of
// the code-stream box of a JP2 file. Empty when it cannot be found or does not hold together
// (zero or inconsistent sizes, a length that does not match the component count).
std::optional<CodestreamSize> read_codestream_size(const std::uint8_t* data, std::size_t size);

} // namespace platform::j2k
