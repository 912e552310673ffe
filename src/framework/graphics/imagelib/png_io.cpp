// PNG reading and writing through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "framework/graphics/imagelib/image_lib.h"
#include "framework/pak/pak_interface.h"

namespace ImageLib {

namespace {

// The file comes from png_set_read_fn. Any short read raises png_error, which PngError turns into
// a jump back to the setjmp in ReadPNGImage.
void PngReadData(png_structp png, png_bytep destination, png_size_t length)
{
    auto* file = static_cast<Wren::PakFile*>(png_get_io_ptr(png));
    if (static_cast<png_size_t>(Wren::PakRead(destination, 1, static_cast<int>(length), file)) != length)
        png_error(png, "Read Error");
}

// libpng reports through the standard error stream, as its own default handlers do; warnings
// of damaged-but-readable files are kept quiet.
void PngError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "libpng error: %s\n", message);
    // png_longjmp does not return: control resumes at the setjmp of whichever read or write
    // created png.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

} // namespace

Image* ReadPNGImage(Wren::PakFile* file)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, file, PngReadData);

    // Kept outside the jump's reach: volatile so the value survives longjmp.
    std::uint32_t* volatile bits = nullptr;
    png_bytep* volatile rows = nullptr;
    // Reached again after any libpng error. Both arrays start null, so deleting them before they
    // are allocated does nothing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] bits;
        delete[] rows;
        return nullptr;
    }

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);

    // After these calls every input ends as 8-bit BGRA: palettes and low-depth grey are expanded,
    // 16-bit channels are cut to 8 bits, an opaque 0xFF alpha is added where none exists, grey is
    // copied to three channels, and red is swapped with blue.
    png_set_expand(png);
    png_set_strip_16(png); // 16-bit channels to 8 bits: the pixel word has room for 8 only
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // One pass for plain images and seven for Adam7-interlaced ones; the loop below reads every
    // row once per pass.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must fill exactly one row of 32-bit pixels, since the row
    // pointers below are spaced width words apart.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "Unexpected row size");

    bits = AllocPixels(width, height, false); // every pixel is written by the passes below
    if (!bits)
        png_error(png, "Image too large");
    rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(bits + static_cast<std::size_t>(y) * width);
    // With a row pointer and no display pointer, libpng merges each pass's pixels into what
    // earlier passes left in the row, so the rows point at the final buffer throughout.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_rows(png, &rows[y], nullptr, 1);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return new Image(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), bits);
}

bool WritePNGImage(const std::string& path, const Image& image)
{
    // Writes 8-bit RGBA. png_set_bgr makes libpng take each pixel's bytes as blue, green, red,
    // alpha, so image rows are passed without copying.
    if (image.width <= 0 || image.height <= 0 || !image.bits)
        return false;
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) {
        std::fclose(fp);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        std::fclose(fp);
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any libpng error lands here; the partly written file is closed and left on disk.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_color_8 sig{};
    sig.red = sig.green = sig.blue = sig.alpha = 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sBIT(png, info, &sig);
    png_set_bgr(png);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < image.height; ++y) {
        png_bytep row = reinterpret_cast<png_bytep>(image.bits + static_cast<std::size_t>(y) * image.width);
        png_write_rows(png, &row, 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose runs even when the flush failed, and both must succeed for true.
    bool ok = std::fflush(fp) == 0;
    return std::fclose(fp) == 0 && ok;
}

} // namespace ImageLib
