/*
 * Adapts OpenJPEG to in-memory buffers. Decoder::open pulls the whole file through the caller's
 * callbacks into State::data and checks the declared size from read_codestream_size before the
 * codec sees the data. It then has OpenJPEG parse the header from a MemoryStream over that buffer.
 * decode runs the codec on the same stream and image, and packs the samples into 0xAARRGGBB words.
 * encode_lossless writes through a MemoryStream whose sink vector grows with every write, skip or
 * seek past its end, and all codec messages are discarded.
 */
#include "platform/jpeg2000.h"
#include "platform/jpeg2000_size.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::j2k {

namespace {

// A null sink marks a reading stream over data and size; only then do skip and seek stop at size,
// while a writing stream grows sink instead.
struct MemoryStream {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::vector<std::uint8_t>* sink = nullptr; // writing
};

OPJ_SIZE_T mem_read(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // The end of data is reported as (OPJ_SIZE_T)-1; a short read returns what is left, e.g. size
    // 100, pos 90 and count 64 give 10.
    if (s->pos >= s->size)
        return static_cast<OPJ_SIZE_T>(-1);
    OPJ_SIZE_T n = std::min<OPJ_SIZE_T>(count, s->size - s->pos);
    std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return n;
}

OPJ_OFF_T mem_skip(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // A backward skip may reach the start but not pass it. A forward skip on a reading stream is
    // cut to what is left, and the cut count is returned (size 100, pos 90, skip 20 gives 10). On
    // a writing stream the sink is zero-filled up to pos.
    if (count < 0) {
        if (static_cast<std::size_t>(-count) > s->pos)
            return -1;
    } else if (s->sink == nullptr && s->pos + static_cast<std::size_t>(count) > s->size) {
        count = static_cast<OPJ_OFF_T>(s->size - s->pos);
    }
    s->pos += count;
    if (s->sink && s->pos > s->sink->size())
        s->sink->resize(s->pos);
    return count;
}

OPJ_BOOL mem_seek(OPJ_OFF_T offset, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    // On a reading stream an offset equal to size is allowed and leaves reads at the end; one
    // beyond it fails.
    if (offset < 0)
        return OPJ_FALSE;
    if (s->sink == nullptr && static_cast<std::size_t>(offset) > s->size)
        return OPJ_FALSE;
    s->pos = static_cast<std::size_t>(offset);
    if (s->sink && s->pos > s->sink->size())
        s->sink->resize(s->pos);
    return OPJ_TRUE;
}

OPJ_SIZE_T mem_write(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (s->pos + count > s->sink->size())
        s->sink->resize(s->pos + count);
    std::memcpy(s->sink->data() + s->pos, buffer, count);
    s->pos += count;
    return count;
}

void quiet(const char*, void*) {}

opj_stream_t* make_stream(MemoryStream* ms, bool input)
{
    // No free function is given: the MemoryStream belongs to State or to encode_lossless and must
    // outlive the stream. Output streams have no known length, so theirs is 0.
    opj_stream_t* st = opj_stream_create(64 * 1024, input ? OPJ_TRUE : OPJ_FALSE);
    if (!st)
        return nullptr;
    opj_stream_set_user_data(st, ms, nullptr);
    opj_stream_set_user_data_length(st, input ? ms->size : 0);
    if (input)
        opj_stream_set_read_function(st, mem_read);
    else
        opj_stream_set_write_function(st, mem_write);
    opj_stream_set_skip_function(st, mem_skip);
    opj_stream_set_seek_function(st, mem_seek);
    return st;
}

// open compares these against the first twelve bytes of the data to choose the JP2 form.
const std::uint8_t kJp2Signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

} // namespace

// stream points into data, so data must not change once open has set the stream up; the destructor
// frees image, stream, then codec.
struct Decoder::State {
    std::vector<std::uint8_t> data;
    MemoryStream stream;
    opj_codec_t* codec = nullptr;
    opj_stream_t* opj_stream = nullptr;
    opj_image_t* image = nullptr;

    ~State()
    {
        if (image)
            opj_image_destroy(image);
        if (opj_stream)
            opj_stream_destroy(opj_stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

std::int32_t version()
{
    int major = 0, minor = 0, patch = 0;
    const char* v = opj_version();
    // A missing patch stays 0, and fewer than two numbers give 0; for example "2.5.0" gives
    // 0x02050000.
    if (!v || std::sscanf(v, "%d.%d.%d", &major, &minor, &patch) < 2)
        return 0;
    return (major << 24) | (minor << 16) | (patch << 8);
}

Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(const StreamCallbacks& callbacks, void* file, std::size_t max_bytes,
                                       std::uint64_t max_pixels, std::string* refusal)
{
    const auto refuse = [refusal](std::string reason) -> std::unique_ptr<Decoder> {
        if (refusal)
            *refusal = std::move(reason);
        return nullptr;
    };
    std::unique_ptr<Decoder> d(new Decoder);
    d->state_ = std::make_unique<State>();
    State& s = *d->state_;
    // A failure here, or in codec creation or setup below, returns null without setting a reason.
    if (callbacks.seek(file, 0) != 0)
        return nullptr;
    std::uint8_t chunk[16384];
    // The limit is checked before each append: max_bytes 20000 refuses a 20001-byte file when its
    // second 16 KiB chunk arrives.
    for (;;) {
        int n = callbacks.read(chunk, sizeof chunk, file);
        if (n <= 0)
            break;
        if (s.data.size() + static_cast<std::size_t>(n) > max_bytes)
            return refuse("the file is larger than " + std::to_string(max_bytes) + " bytes");
        s.data.insert(s.data.end(), chunk, chunk + n);
    }
    OPJ_CODEC_FORMAT format;
    if (s.data.size() >= 12 && std::memcmp(s.data.data(), kJp2Signature, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (s.data.size() >= 4 && s.data[0] == 0xFF && s.data[1] == 0x4F && s.data[2] == 0xFF && s.data[3] == 0x51)
        format = OPJ_CODEC_J2K;
    else
        return refuse("not a JPEG 2000 image");

    // The codec builds every declared tile while it reads the header: the declared sizes are
    // checked first.
    const auto declared = read_codestream_size(s.data.data(), s.data.size());
    if (!declared)
        return refuse("the image size marker is missing or damaged");
    // The pixel product is taken in 64 bits, so 32767 x 32767 cannot overflow before it is
    // compared.
    if (declared->width > 0x7FFF || declared->height > 0x7FFF ||
        std::uint64_t(declared->width) * declared->height > max_pixels || declared->tiles > max_tiles ||
        declared->components > max_components)
        return refuse("the image declares " + std::to_string(declared->width) + " x " +
                      std::to_string(declared->height) + " pixels in " + std::to_string(declared->tiles) +
                      " tiles with " + std::to_string(declared->components) +
                      " components, more than is allowed (32767 x 32767, " + std::to_string(max_pixels) + " pixels, " +
                      std::to_string(max_tiles) + " tiles, " + std::to_string(max_components) + " components)");

    s.stream.data = s.data.data();
    s.stream.size = s.data.size();
    s.codec = opj_create_decompress(format);
    if (!s.codec)
        return nullptr;
    opj_set_info_handler(s.codec, quiet, nullptr);
    opj_set_warning_handler(s.codec, quiet, nullptr);
    opj_set_error_handler(s.codec, quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(s.codec, &params))
        return nullptr;
    s.opj_stream = make_stream(&s.stream, true);
    if (!s.opj_stream || !opj_read_header(s.opj_stream, s.codec, &s.image) || !s.image)
        return refuse("the image header cannot be read");
    // The parsed header is checked again, because width_ and height_ come from the codec's image
    // extents, not from the marker.
    if (s.image->x1 <= s.image->x0 || s.image->y1 <= s.image->y0 || s.image->numcomps == 0)
        return refuse("the image is empty");
    std::uint64_t w = s.image->x1 - s.image->x0;
    std::uint64_t h = s.image->y1 - s.image->y0;
    if (w > 0x7FFF || h > 0x7FFF || w * h > max_pixels)
        return refuse("the image is too large");
    // Every component must be the full size or a plain subsampling of it.
    for (OPJ_UINT32 c = 0; c < s.image->numcomps; ++c) {
        const opj_image_comp_t& comp = s.image->comps[c];
        // decode divides by dx and dy and shifts by prec, so zero subsampling and precisions
        // outside 1..31 are refused here.
        if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31)
            return refuse("a component has an unusable precision or subsampling");
    }
    d->width_ = static_cast<int>(w);
    d->height_ = static_cast<int>(h);
    return d;
}

bool Decoder::decode(std::uint32_t* pixels, int pitch)
{
    State& s = *state_;
    if (!opj_decode(s.codec, s.opj_stream, s.image) || !opj_end_decompress(s.codec, s.opj_stream))
        return false;
    const opj_image_t* img = s.image;
    int n = static_cast<int>(img->numcomps);
    for (int c = 0; c < n; ++c) {
        const opj_image_comp_t& comp = img->comps[c];
        // sample indexes up to comp.w - 1 and comp.h - 1, so a component with no samples fails the
        // decode.
        if (!comp.data || comp.w == 0 || comp.h == 0)
            return false;
    }
    // Divides the pixel position by the subsampling, clamped to the component's last column and
    // row. Signed samples move up by half their range. Values are then clamped to 0..2^prec-1 and
    // rounded to 0..255: a 12-bit 2048 gives (2048*255+2047)/4095 = 128, and 4095 gives 255.
    auto sample = [&](int c, int x, int y) -> std::uint32_t {
        const opj_image_comp_t& comp = img->comps[c];
        std::uint32_t cx = std::min<std::uint32_t>(static_cast<std::uint32_t>(x) / comp.dx, comp.w - 1);
        std::uint32_t cy = std::min<std::uint32_t>(static_cast<std::uint32_t>(y) / comp.dy, comp.h - 1);
        std::int64_t v = comp.data[static_cast<std::size_t>(cy) * comp.w + cx];
        if (comp.sgnd)
            v += std::int64_t(1) << (comp.prec - 1);
        std::int64_t maxv = (std::int64_t(1) << comp.prec) - 1;
        v = std::clamp<std::int64_t>(v, 0, maxv);
        if (comp.prec != 8)
            v = (v * 255 + maxv / 2) / maxv;
        return static_cast<std::uint32_t>(v);
    };
    // One component is grey, two are grey and alpha, three are RGB, and four add alpha; open
    // refuses more than max_components declared.
    bool grey = n < 3;
    int alpha = -1;
    if (n == 2)
        alpha = 1;
    else if (n >= 4)
        alpha = 3;
    for (int y = 0; y < height_; ++y) {
        // pitch counts bytes, so rows may be padded beyond width words.
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t r, g, b;
            if (grey) {
                r = g = b = sample(0, x, y);
            } else {
                r = sample(0, x, y);
                g = sample(1, x, y);
                b = sample(2, x, y);
            }
            std::uint32_t a = alpha >= 0 ? sample(alpha, x, y) : 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return true;
}

bool encode_lossless(const std::uint32_t* pixels, int width, int height, bool with_alpha, bool jp2,
                     std::vector<std::uint8_t>& out)
{
    if (width <= 0 || height <= 0)
        return false;
    int n = with_alpha ? 4 : 3;
    opj_image_cmptparm_t parms[4];
    std::memset(parms, 0, sizeof parms);
    for (int c = 0; c < n; ++c) {
        parms[c].dx = parms[c].dy = 1;
        parms[c].w = static_cast<OPJ_UINT32>(width);
        parms[c].h = static_cast<OPJ_UINT32>(height);
        parms[c].prec = 8;
        parms[c].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(n), parms, OPJ_CLRSPC_SRGB);
    if (!image)
        return false;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    if (with_alpha)
        image->comps[3].alpha = 1;
    // pixels must hold width*height words with no row padding.
    for (int i = 0; i < width * height; ++i) {
        std::uint32_t p = pixels[i];
        image->comps[0].data[i] = (p >> 16) & 0xFF;
        image->comps[1].data[i] = (p >> 8) & 0xFF;
        image->comps[2].data[i] = p & 0xFF;
        if (with_alpha)
            image->comps[3].data[i] = (p >> 24) & 0xFF;
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // One layer at rate 0 means no rate truncation; with the default reversible wavelet the result
    // is lossless.
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    // A shorter side of at least 32 gives 4 resolution levels, else 1: 64x40 gives 4, 16x100 gives
    // 1.
    params.numresolution = std::max(1, std::min(5, 1 + static_cast<int>(std::min(width, height) >= 32 ? 3 : 0)));
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    bool ok = false;
    // After a failure, out may hold a partial stream.
    out.clear();
    MemoryStream ms;
    ms.sink = &out;
    opj_stream_t* st = nullptr;
    if (codec) {
        opj_set_info_handler(codec, quiet, nullptr);
        opj_set_warning_handler(codec, quiet, nullptr);
        opj_set_error_handler(codec, quiet, nullptr);
        if (opj_setup_encoder(codec, &params, image) && (st = make_stream(&ms, false)) != nullptr)
            ok = opj_start_compress(codec, image, st) && opj_encode(codec, st) && opj_end_compress(codec, st);
    }
    if (st)
        opj_stream_destroy(st);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

} // namespace platform::j2k
