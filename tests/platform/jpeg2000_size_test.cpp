/*
 * Tests the reader of a JPEG 2000 image's declared size and the decoder's refusal of sizes past
 * its limits. Code streams are built by hand, optionally wrapped in JP2 boxes, and fed to the
 * decoder through seek and read callbacks over a byte vector. A refusal comes back as text, which
 * the tests search for the numbers taken from the header. Encoder output is also read back, to
 * show that a well-formed file is measured and opened.
 */
#include "platform/jpeg2000_size.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/jpeg2000.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian, as every marker and field in a code stream is.
void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

// The size marker fields each case varies; image and tile offsets are always zero.
struct Declared {
    std::uint32_t width, height, tile_w, tile_h, components;
};

// A code stream whose header the codec reads whole: start, size, coding style and quantisation
// markers, then one tile-part header; padded with zeros to `total` bytes.
Bytes codestream(const Declared& d, std::size_t total)
{
    Bytes b;
    put16(b, 0xFF4F);
    put16(b, 0xFF51);
    // Marker length: 38 bytes of fixed fields plus 3 per component, so 47 for three components.
    put16(b, 38 + 3 * d.components);
    put16(b, 0);
    // Width sits at bytes 8 to 11, height at 12 to 15 and tile width at 24 to 27; the damage cases
    // below change bytes at these offsets.
    put32(b, d.width);
    put32(b, d.height);
    put32(b, 0);
    put32(b, 0);
    put32(b, d.tile_w);
    put32(b, d.tile_h);
    put32(b, 0);
    put32(b, 0);
    // The component count lies at bytes 40 and 41, so a stream cut at 40 bytes or fewer lacks it.
    put16(b, d.components);
    for (std::uint32_t c = 0; c < d.components; ++c) {
        b.push_back(7); // 8 bits unsigned
        b.push_back(1);
        b.push_back(1);
    }
    // Coding style: no precincts, layer-resolution order, 1 layer, no transform, 5 levels,
    // 64 x 64 code blocks, reversible wavelet.
    put16(b, 0xFF52);
    put16(b, 12);
    for (std::uint8_t v : {0, 0, 0, 1, 0, 5, 4, 4, 0, 1})
        b.push_back(v);
    // Quantisation: none, one exponent per sub-band.
    put16(b, 0xFF5C);
    // Length 19: two length bytes, the style byte and 16 exponents, one for each of the 1 + 3 × 5
    // sub-bands that five levels give.
    put16(b, 3 + 16);
    b.push_back(0x40);
    for (int i = 0; i < 16; ++i)
        b.push_back(0x40);
    // First tile-part.
    put16(b, 0xFF90);
    // A tile-part of tile 0 whose length is 0, which the standard reads as running to the end of
    // the stream; 0xFF93 then starts its data.
    put16(b, 10);
    put16(b, 0);
    put32(b, 0);
    b.push_back(0);
    b.push_back(1);
    put16(b, 0xFF93);
    // The header is 100 bytes with three components, so the 120-byte stream below carries 20 bytes
    // of zeros.
    b.resize(total, 0);
    return b;
}

Bytes jp2_wrapped(const Bytes& stream)
{
    // A 12-byte signature box, then a 20-byte file-type box with the jp2 brand, minor version 0
    // and jp2 as its one compatible brand.
    Bytes b = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    put32(b, 20);
    for (char c : std::string("ftypjp2 "))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 0);
    for (char c : std::string("jp2 "))
        b.push_back(static_cast<std::uint8_t>(c));
    // The code stream box's length counts its own 8-byte header.
    put32(b, static_cast<std::uint32_t>(8 + stream.size()));
    for (char c : std::string("jp2c"))
        b.push_back(static_cast<std::uint8_t>(c));
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// A read position over a borrowed byte vector, handed to the decoder as its file.
struct Memory {
    const Bytes* data;
    std::size_t pos = 0;
};
int seek(void* file, std::int32_t offset)
{
    auto* m = static_cast<Memory*>(file);
    // Offsets before the start or past the end fail with -1; seeking exactly to the end is
    // allowed.
    if (offset < 0 || static_cast<std::size_t>(offset) > m->data->size())
        return -1;
    m->pos = static_cast<std::size_t>(offset);
    return 0;
}
int read(void* destination, int count, void* file)
{
    auto* m = static_cast<Memory*>(file);
    // Reads at most what is left, so a read at the end returns 0.
    const std::size_t n = std::min(static_cast<std::size_t>(count), m->data->size() - m->pos);
    std::memcpy(destination, m->data->data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

std::string open_refusal(const Bytes& data)
{
    Memory m{&data};
    std::string refusal;
    // The decoder reads through the two callbacks with `m` as its file, and writes its reason into
    // `refusal` when it refuses.
    const auto decoder = platform::j2k::Decoder::open({&seek, &read}, &m, 64u << 20, std::uint64_t(1) << 25, &refusal);
    // (opened) marks success, so a test compares one string in either outcome.
    return decoder ? std::string("(opened)") : refusal;
}

} // namespace

// A few hundred bytes that declare tens of thousands of tiles made the codec build them all
// (seconds and hundreds of megabytes) before any size check: the declared sizes are refused
// first, with the reason, in either file form.
TEST(Jpeg2000SizeMarker, HostileDeclarationsAreRefusedBeforeTheCodecSeesThem)
{
    const struct {
        Declared declared;
        const char* reason;
    } cases[] = {
        {{196852, 4, 5, 4, 4}, "196852 x 4 pixels in 39371 tiles with 4 components"},
        {{196852, 4, 5, 4, 16}, "196852 x 4 pixels in 39371 tiles with 16 components"},
        {{1000, 1000, 10, 10, 3}, "1000 x 1000 pixels in 10000 tiles with 3 components"},
        {{64, 64, 64, 64, 5}, "64 x 64 pixels in 1 tiles with 5 components"},
        {{8000, 8000, 8000, 8000, 3}, "8000 x 8000 pixels in 1 tiles"},
    };
    // Tile counts round up: 196852 / 5 is 39370.4, so 39371 tiles across and one down; 1000 / 10
    // gives 100 by 100, which is 10000.
    for (const auto& c : cases) {
        const Bytes stream = codestream(c.declared, 287);
        // Each stream is tried bare and inside JP2 boxes, and both forms must give the same
        // reason.
        for (const Bytes& file : {stream, jp2_wrapped(stream)}) {
            const std::string refusal = open_refusal(file);
            EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("more than is allowed"), std::string::npos) << refusal;
        }
    }
    // The first case is the 287-byte file of the report.
    EXPECT_EQ(codestream(cases[0].declared, 287).size(), 287u);
}

TEST(Jpeg2000SizeMarker, ReadsWhatTheEncoderWritesAndRejectsWhatDoesNotHoldTogether)
{
    std::vector<std::uint32_t> pixels(9 * 7, 0x80402010u);
    for (bool jp2 : {false, true}) {
        Bytes data;
        // Encoder output, bare and in JP2 form, must measure 9 × 7 in one tile with four
        // components and must open.
        ASSERT_TRUE(platform::j2k::encode_lossless(pixels.data(), 9, 7, true, jp2, data));
        const auto size = platform::j2k::read_codestream_size(data.data(), data.size());
        ASSERT_TRUE(size.has_value()) << jp2;
        EXPECT_EQ(size->width, 9u);
        EXPECT_EQ(size->height, 7u);
        EXPECT_EQ(size->tiles, 1u);
        EXPECT_EQ(size->components, 4u);
        EXPECT_EQ(open_refusal(data), "(opened)");
    }

    // 300 × 200 pixels in 128-pixel tiles, padded to 120 bytes.
    const Bytes good = codestream({300, 200, 128, 128, 3}, 120);
    const auto size = platform::j2k::read_codestream_size(good.data(), good.size());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->tiles, 6u); // 3 across, 2 down

    const struct {
        const char* what;
        std::size_t offset; // of the byte changed in `good`
        std::uint8_t value;
    } damaged[] = {
        {"length does not match the components", 5, 40},
        {"no size marker", 3, 0x52},
        {"zero tile width", 26, 0},
        {"zero height", 13, 0},
    };
    for (const auto& d : damaged) {
        Bytes bad = good;
        // Clearing byte 26 alone would leave the tile width 128 in byte 27, so all four bytes from
        // 24 to 27 are cleared.
        if (d.offset == 26) // the whole tile width
            bad[24] = bad[25] = bad[26] = bad[27] = 0;
        else if (d.offset == 13)
            bad[10] = bad[11] = bad[12] = bad[13] = 0;
        else
            bad[d.offset] = d.value;
        EXPECT_FALSE(platform::j2k::read_codestream_size(bad.data(), bad.size()).has_value()) << d.what;
    }
    // Every one of these cuts ends before the component count at bytes 40 and 41.
    for (std::size_t cut : {0u, 3u, 20u, 40u})
        EXPECT_FALSE(platform::j2k::read_codestream_size(good.data(), cut).has_value()) << cut;
    // A null pointer with zero length gives no size.
    EXPECT_FALSE(platform::j2k::read_codestream_size(nullptr, 0).has_value());
}
