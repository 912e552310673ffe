// JPEG 2000 reading (".j2k" code streams and ".jp2" files) through the platform's codec.
#include "framework/graphics/imagelib/image_lib.h"
#include "base/log.h"
#include "framework/pak/pak_interface.h"
#include "platform/jpeg2000.h"

namespace ImageLib {

namespace {

// Byte limit handed to the decoder together with kMaxImagePixels; 64 << 20 is 67,108,864 bytes.
constexpr std::size_t kMaxJpeg2000FileBytes = 64u << 20;

// Codec seek callback: every offset is taken from the start of the pak file, and PakSeek's result
// is passed back unchanged.
int Jpeg2000Seek(void* file, std::int32_t offset)
{
    return Wren::PakSeek(static_cast<Wren::PakFile*>(file), offset, SEEK_SET);
}

// Reading count items of one byte each makes PakRead's return the number of bytes read.
int Jpeg2000Read(void* destination, int count, void* file)
{
    return Wren::PakRead(destination, 1, count, static_cast<Wren::PakFile*>(file));
}

} // namespace

Image* ReadJPEG2000Image(Wren::PakFile* file)
{
    if (!Jpeg2000CodecLoaded())
        return nullptr;
    const platform::j2k::StreamCallbacks callbacks{Jpeg2000Seek, Jpeg2000Read};
    std::string refusal;
    auto decoder = platform::j2k::Decoder::open(callbacks, file, kMaxJpeg2000FileBytes, kMaxImagePixels, &refusal);
    if (!decoder) {
        ravel::log_io_error.entry() << "JPEG 2000 image refused: " << refusal << '\n';
        return nullptr;
    }
    const int w = decoder->width();
    const int h = decoder->height();
    std::uint32_t* bits = AllocPixels(w, h);
    if (!bits)
        return nullptr;
    if (!decoder->decode(bits, w * 4)) {
        delete[] bits;
        return nullptr;
    }
    // Forces every alpha byte to 0xFF, e.g. 0x00336699 becomes 0xFF336699; the count is multiplied
    // in size_t so large images do not overflow int.
    if (gOpaqueJpeg2000) {
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        for (std::size_t i = 0; i < n; ++i)
            bits[i] |= 0xFF000000u;
    }
    return new Image(w, h, bits);
}

} // namespace ImageLib
