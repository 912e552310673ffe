#pragma once
// The JPEG 2000 codec: a small layer over OpenJPEG offering what the image file unit calls
// (open on read and seek callbacks, image information, decode to 32-bit BGRA). Both the raw
// code-stream form (".j2k") and the JP2 file form (".jp2") are recognised by their signatures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::j2k {

// Stream callbacks the codec reads through: `read` returns the bytes copied (0 at the end),
// `seek` moves to an offset from the start and returns 0 on success.
struct StreamCallbacks {
    int (*seek)(void* file, std::int32_t offset);
    int (*read)(void* destination, int count, void* file);
};

// Version of the codec, in the form 0xMMmmpp00 (major, minor, patch).
std::int32_t version();

class Decoder {
public:
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Most tiles and components an image may declare: the game's images are one tile or a few,
    // and the decoder uses at most four components (colour and alpha).
    static constexpr std::uint64_t max_tiles = 4096;
    static constexpr std::uint32_t max_components = 4;

    // Reads the whole stream (at most max_bytes) and parses its header. Null when the data is not
    // a JPEG 2000 image, cannot be read, or declares more than 32767 pixels across or down, more
    // than max_pixels pixels, max_tiles tiles or max_components components; the size marker is
    // checked before the codec sees the data. `refusal` (when given) receives the reason.
    static std::unique_ptr<Decoder> open(const StreamCallbacks& callbacks, void* file, std::size_t max_bytes,
                                         std::uint64_t max_pixels, std::string* refusal = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }

    // Decodes the full-resolution image into `pixels` (width x height words, rows `pitch` bytes
    // apart), as 0xAARRGGBB: grey images are spread to the three colours, images without an
    // alpha component get alpha 255, components of other precisions are scaled to 8 bits.
    bool decode(std::uint32_t* pixels, int pitch);

private:
    Decoder() = default;
    struct State;
    std::unique_ptr<State> state_;
    int width_ = 0;
    int height_ = 0;
};

// Writes 0xAARRGGBB pixels as a lossless JPEG 2000 code stream (jp2 = true: JP2 file form),
// keeping alpha as a fourth component. Used for making test images.
bool encode_lossless(const std::uint32_t* pixels, int width, int height, bool with_alpha, bool jp2,
                     std::vector<std::uint8_t>& out);

} // namespace platform::j2k
