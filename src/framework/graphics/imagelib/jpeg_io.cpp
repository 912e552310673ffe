// JPEG reading and writing through libjpeg, with the reader's input taken from the pack layer.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h wants size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "framework/graphics/imagelib/image_lib.h"
#include "framework/pak/pak_interface.h"

namespace ImageLib {

namespace {

constexpr int kReadChunk = 65536;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

// The source manager that feeds the decompressor a pack-layer file read whole beforehand: all of
// it at the first request, then the end-of-file marker of a truncated file.
struct JpegPakSource {
    jpeg_source_mgr pub;
    const std::vector<JOCTET>* whole;
    bool wholeServed;
    JOCTET endMarker[2];
    bool startOfFile;
};

// The file's bytes from its read position to its end.
std::vector<JOCTET> ReadRest(Wren::PakFile* file)
{
    std::vector<JOCTET> bytes;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kReadChunk);
        const int n = Wren::PakRead(bytes.data() + at, 1, kReadChunk, file);
        bytes.resize(at + static_cast<std::size_t>(std::max(n, 0)));
        if (n < kReadChunk)
            return bytes;
    }
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(err->recovery, 1);
}

void JpegInitSource(j_decompress_ptr cinfo) { reinterpret_cast<JpegPakSource*>(cinfo->src)->startOfFile = true; }

boolean JpegFillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<JpegPakSource*>(cinfo->src);
    if (!src->wholeServed && !src->whole->empty()) {
        src->wholeServed = true;
        src->pub.next_input_byte = src->whole->data();
        src->pub.bytes_in_buffer = src->whole->size();
    } else {
        src->wholeServed = true;
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->endMarker[0] = 0xFF;
        src->endMarker[1] = JPEG_EOI;
        src->pub.next_input_byte = src->endMarker;
        src->pub.bytes_in_buffer = 2;
    }
    src->startOfFile = false;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto* src = reinterpret_cast<JpegPakSource*>(cinfo->src);
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

void JpegSetPakSource(j_decompress_ptr cinfo, const std::vector<JOCTET>* whole)
{
    if (cinfo->src == nullptr) {
        auto* src = static_cast<JpegPakSource*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegPakSource)));
        cinfo->src = &src->pub;
    }
    auto* src = reinterpret_cast<JpegPakSource*>(cinfo->src);
    src->pub.init_source = JpegInitSource;
    src->pub.fill_input_buffer = JpegFillInputBuffer;
    src->pub.skip_input_data = JpegSkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = JpegTermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->whole = whole;
    src->wholeServed = false;
}

} // namespace

Image* ReadJPEGImage(Wren::PakFile* file)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    std::uint32_t* volatile bits = nullptr;
    const std::vector<JOCTET> whole = ReadRest(file); // made before the jump point: never jumped over
    if (setjmp(err.recovery)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] bits;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    JpegSetPakSource(&cinfo, &whole);
    jpeg_read_header(&cinfo, TRUE);
    // Check the size from the header before the decompressor allocates anything for it.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxImageSide ||
        cinfo.image_height > kMaxImageSide || std::uint64_t(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
#ifdef JCS_EXTENSIONS
    // Grey and colour files decode straight into the pixel word (bytes blue, green, red, alpha);
    // the result is the same as converting libjpeg's grey or RGB rows, without the extra pass.
    const bool direct = cinfo.out_color_space == JCS_GRAYSCALE || cinfo.out_color_space == JCS_RGB;
    if (direct)
        cinfo.out_color_space = JCS_EXT_BGRA;
#else
    const bool direct = false;
#endif
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width);
    const int h = static_cast<int>(cinfo.output_height);
    const int comps = cinfo.output_components;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(w * comps), 1);
    bits = AllocPixels(w, h, false); // every row is written below, decoded or zero
    if (!bits) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    if (direct) {
        // Every row at once, as many as the decompressor gives a call: one row a call makes it
        // upsample each row group into a spare buffer and copy it out row by row.
        // The row list lives in the decompressor's pool, which an error's jump frees with it.
        auto* rows = static_cast<JSAMPROW*>((*cinfo.mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * static_cast<std::size_t>(h)));
        for (int y = 0; y < h; ++y)
            rows[static_cast<std::size_t>(y)] = reinterpret_cast<JSAMPROW>(bits + static_cast<std::size_t>(y) * w);
        while (cinfo.output_scanline < cinfo.output_height) {
            const JDIMENSION at = cinfo.output_scanline;
            if (jpeg_read_scanlines(&cinfo, rows + at, cinfo.output_height - at) == 0)
                break;
        }
    }
    while (!direct && cinfo.output_scanline < cinfo.output_height) {
        std::uint32_t* out = bits + static_cast<std::size_t>(cinfo.output_scanline) * w;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        const JSAMPLE* in = row[0];
        if (comps == 1) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t v = in[x];
                out[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
            }
        } else if (comps >= 3) {
            // Three colour bytes per pixel; extra components (as in CMYK files) are passed over.
            for (int x = 0; x < w; ++x, in += comps)
                out[x] = 0xFF000000u | (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
        } else {
            std::fill(out, out + w, 0u);
        }
    }
    // The rows a truncated file never reached stay 0.
    std::fill(bits + static_cast<std::size_t>(std::min<JDIMENSION>(cinfo.output_scanline, h)) * w,
              bits + static_cast<std::size_t>(h) * w, 0u);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return new Image(w, h, bits);
}

bool WriteJPEGImage(const std::string& path, const Image& image)
{
    if (image.width <= 0 || image.height <= 0 || !image.bits)
        return false;
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(err.recovery)) {
        jpeg_destroy_compress(&cinfo);
        delete[] row;
        std::fclose(fp);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.optimize_coding = TRUE;
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_stdio_dest(&cinfo, fp);
    jpeg_start_compress(&cinfo, TRUE);
    row = new JSAMPLE[static_cast<std::size_t>(image.width) * 3];
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.bits + static_cast<std::size_t>(y) * image.width;
        JSAMPLE* o = row;
        for (std::int32_t x = 0; x < image.width; ++x) {
            *o++ = static_cast<JSAMPLE>((in[x] >> 16) & 0xFF);
            *o++ = static_cast<JSAMPLE>((in[x] >> 8) & 0xFF);
            *o++ = static_cast<JSAMPLE>(in[x] & 0xFF);
        }
        JSAMPROW rp = row;
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    delete[] row;
    row = nullptr;
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    bool ok = std::fflush(fp) == 0;
    return std::fclose(fp) == 0 && ok;
}

} // namespace ImageLib
