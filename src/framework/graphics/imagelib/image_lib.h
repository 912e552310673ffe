#pragma once
// The image file unit: reads PNG, JPEG, TGA, GIF and JPEG 2000 files into plain 32-bit pixel
// blocks and writes PNG and JPEG files. Files are read through the pack layer, so they may lie in
// "main.pak" or on disk; the writers create real files.
#include <cstdint>
#include <string>

namespace Wren {
struct PakFile;
}

namespace ImageLib {

// A decoded picture: width x height pixels 0xAARRGGBB (not premultiplied), rows top-down with no
// gap. The image owns `bits` (allocated with new[]); a caller that lends its own pixels to a
// writer sets `bits` back to null before the image is destroyed.
class Image {
public:
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t* bits = nullptr;

    Image() = default;
    Image(std::int32_t w, std::int32_t h, std::uint32_t* b) : width(w), height(h), bits(b) {}
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::int32_t GetWidth() const { return width; }
    std::int32_t GetHeight() const { return height; }
    std::uint32_t* GetBits() const { return bits; }
};

// The colour of a picture that exists only as an alpha file, unless told otherwise: white.
inline constexpr std::uint32_t kDefaultAlphaOnlyColor = 0xFFFFFF;

// Process-wide settings.
extern bool gLoadAlphaFiles;          // false: LoadImageFile never looks for alpha files
extern std::uint32_t gAlphaOnlyColor; // colour of a picture that exists only as an alpha file
extern bool gOpaqueJpeg2000;          // JPEG 2000 pictures get alpha 255 everywhere

// Largest picture any reader accepts: each side below 32768 and at most this many pixels.
inline constexpr std::int32_t kMaxImageSide = 32767;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 25;
// A new pixel buffer of width x height words, or null when the size is not sane. Zero-filled
// unless the caller writes every word itself (zeroed false).
std::uint32_t* AllocPixels(std::int64_t width, std::int64_t height, bool zeroed = true);

// The JPEG 2000 codec is linked in; "loading" makes it available and "freeing" takes it away
// again for the rest of the run. Both are safe to call more than once.
bool LoadJpeg2000Codec();
void FreeJpeg2000Codec();
bool Jpeg2000CodecLoaded();

// Readers: the exact path of one file in, a new image (the caller deletes it) or null out.
Image* ReadPNGImage(const std::string& path);
Image* ReadJPEGImage(const std::string& path);
Image* ReadTGAImage(const std::string& path);
Image* ReadGIFImage(const std::string& path);
Image* ReadJPEG2000Image(const std::string& path);

// The same readers on a file that is already open (the caller closes it).
Image* ReadPNGImage(Wren::PakFile* file);
Image* ReadJPEGImage(Wren::PakFile* file);
Image* ReadTGAImage(Wren::PakFile* file);
Image* ReadGIFImage(Wren::PakFile* file);
Image* ReadJPEG2000Image(Wren::PakFile* file);

// One GIF data sub-block: the count byte (0 when nothing can be read), then that many bytes.
int ReadGIFDataBlock(Wren::PakFile* file, std::uint8_t* buffer);

// Writers: true when the whole file was written.
bool WriteJPEGImage(const std::string& path, const Image& image);
bool WritePNGImage(const std::string& path, const Image& image);

// Loads a picture by file name: the reader chosen by the extension (all six in a fixed order
// when there is none), with the alpha of a separate "_name" alpha file merged in. A picture that
// exists only as an alpha file gets the colour `alphaOnlyColor`.
Image* LoadImageFile(const std::string& path, bool lookForAlpha, std::uint32_t alphaOnlyColor);
Image* LoadImageFile(const std::string& path, bool lookForAlpha);

} // namespace ImageLib
