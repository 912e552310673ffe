/*
 * Loads pictures by file name and holds what the format readers share. LoadImageFile splits a path
 * into a base name and an optional extension and tries the matching readers in table order. Each
 * reader goes through ReadPath, which opens the pack file, runs the format's own reader and closes
 * the file. LoadImageFile then looks for a separate alpha picture and merges its low byte into the
 * alpha byte. AllocPixels checks a picture's size before allocating its pixel buffer, and the JPEG
 * 2000 reader checks a process-wide flag that the codec load and free calls set.
 */
#include "framework/graphics/imagelib/image_lib.h"

#include <atomic>
#include <cctype>
#include <new>

#include "framework/pak/pak_interface.h"

namespace ImageLib {

bool gLoadAlphaFiles = true;
std::uint32_t gAlphaOnlyColor = kDefaultAlphaOnlyColor;
bool gOpaqueJpeg2000 = true;

namespace {
std::atomic<bool> gJpeg2000Available{false};
}

// delete[] on a null pointer does nothing, which is what lets a caller that lent its own pixels
// reset bits first.
Image::~Image() { delete[] bits; }

std::uint32_t* AllocPixels(std::int64_t width, std::int64_t height, bool zeroed)
{
    // Both sides and the product are checked in 64 bits before the size_t count is formed: 32767 x
    // 32767 passes the side test but exceeds 2^25 pixels, so it gets null.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxImagePixels)
        return nullptr;
    const auto count = static_cast<std::size_t>(width * height);
    // nothrow turns an allocation failure into null, and the () form zero-fills the buffer.
    return zeroed ? new (std::nothrow) std::uint32_t[count]() : new (std::nothrow) std::uint32_t[count];
}

bool LoadJpeg2000Codec()
{
    gJpeg2000Available = true;
    return true;
}

void FreeJpeg2000Codec() { gJpeg2000Available = false; }

bool Jpeg2000CodecLoaded() { return gJpeg2000Available; }

namespace {

using Reader = Image* (*)(const std::string&);

struct ReaderEntry {
    const char* ext;
    Reader read;
};

// Without an extension the readers are tried in this order, and the first picture read wins.
const ReaderEntry kReaders[] = {
    {".tga", static_cast<Reader>(&ReadTGAImage)},      {".jpg", static_cast<Reader>(&ReadJPEGImage)},
    {".gif", static_cast<Reader>(&ReadGIFImage)},      {".png", static_cast<Reader>(&ReadPNGImage)},
    {".j2k", static_cast<Reader>(&ReadJPEG2000Image)}, {".jp2", static_cast<Reader>(&ReadJPEG2000Image)},
};

// Compares whole strings: ".PNG" equals ".png", but ".pngx" does not.
bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == 0;
}

} // namespace

Image* LoadImageFile(const std::string& path, bool lookForAlpha)
{
    return LoadImageFile(path, lookForAlpha, gAlphaOnlyColor);
}

Image* LoadImageFile(const std::string& path, bool lookForAlpha, std::uint32_t alphaOnlyColor)
{
    if (!gLoadAlphaFiles)
        lookForAlpha = false;

    // The last dot counts only when it comes after the last slash or backslash: "dir.v2/pic" has
    // no extension, so it is tried under every reader's extension.
    std::ptrdiff_t dot = static_cast<std::ptrdiff_t>(path.rfind('.'));
    std::size_t bs = path.rfind('\\');
    std::size_t fs = path.rfind('/');
    std::ptrdiff_t sep = -1;
    if (bs != std::string::npos)
        sep = static_cast<std::ptrdiff_t>(bs);
    if (fs != std::string::npos && static_cast<std::ptrdiff_t>(fs) > sep)
        sep = static_cast<std::ptrdiff_t>(fs);
    if (path.rfind('.') == std::string::npos)
        dot = -1;

    std::string ext, base;
    if (dot > sep) {
        ext = path.substr(static_cast<std::size_t>(dot));
        base = path.substr(0, static_cast<std::size_t>(dot));
    } else {
        base = path;
    }

    Image* image = nullptr;
    for (const ReaderEntry& r : kReaders) {
        if (!ext.empty() && !EqualsNoCase(ext, r.ext))
            continue;
        // The name is rebuilt with the table's lower-case extension, so "Pic.PNG" is opened as
        // "Pic.png".
        image = r.read(base + r.ext);
        if (image)
            break;
    }
    if (!lookForAlpha)
        return image;

    // For "gfx/ball" the alpha picture is looked for as "gfx/_ball", then as "gfx/ball_", and
    // neither lookup searches for an alpha file of its own.
    std::string alphaName =
        path.substr(0, static_cast<std::size_t>(sep + 1)) + "_" + path.substr(static_cast<std::size_t>(sep + 1));
    Image* alpha = LoadImageFile(alphaName, false, alphaOnlyColor);
    if (!alpha)
        alpha = LoadImageFile(path + "_", false, alphaOnlyColor);
    if (!alpha)
        return image;

    if (image) {
        // Alpha comes from the alpha picture's low byte and is merged only when the sizes match;
        // otherwise the alpha picture is dropped.
        if (image->width == alpha->width && image->height == alpha->height) {
            std::size_t n = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
            for (std::size_t i = 0; i < n; ++i)
                image->bits[i] = (image->bits[i] & 0x00FFFFFF) | ((alpha->bits[i] & 0xFF) << 24);
        }
        delete alpha;
        return image;
    }
    std::size_t n = static_cast<std::size_t>(alpha->width) * static_cast<std::size_t>(alpha->height);
    // The low byte becomes alpha over the given colour: 0xFF808080 with white gives 0x80FFFFFF.
    for (std::size_t i = 0; i < n; ++i)
        alpha->bits[i] = (alpha->bits[i] << 24) | alphaOnlyColor;
    return alpha;
}

// Path forms of the readers: open through the pack layer, read, close on every path.
namespace {
// The file is closed whether or not the reader returns an image.
template <Image* (*Read)(Wren::PakFile*)>
Image* ReadPath(const std::string& path)
{
    Wren::PakFile* f = Wren::PakOpen(path, "rb");
    if (!f)
        return nullptr;
    Image* image = Read(f);
    Wren::PakClose(f);
    return image;
}
} // namespace

Image* ReadPNGImage(const std::string& path)
{
    return ReadPath<static_cast<Image* (*)(Wren::PakFile*)>(&ReadPNGImage)>(path);
}
Image* ReadJPEGImage(const std::string& path)
{
    return ReadPath<static_cast<Image* (*)(Wren::PakFile*)>(&ReadJPEGImage)>(path);
}
Image* ReadTGAImage(const std::string& path)
{
    return ReadPath<static_cast<Image* (*)(Wren::PakFile*)>(&ReadTGAImage)>(path);
}
Image* ReadGIFImage(const std::string& path)
{
    return ReadPath<static_cast<Image* (*)(Wren::PakFile*)>(&ReadGIFImage)>(path);
}

Image* ReadJPEG2000Image(const std::string& path)
{
    // Without the codec the file is not even opened.
    if (!Jpeg2000CodecLoaded())
        return nullptr;
    return ReadPath<static_cast<Image* (*)(Wren::PakFile*)>(&ReadJPEG2000Image)>(path);
}

} // namespace ImageLib
