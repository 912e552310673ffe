// The opaque and blend stores of the four destination formats and the alpha thresholds, one table.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "framework/graphics/rasteriser/span_filler_impl.h"
#include "raster_test_util.h"
#include "reference_filler.h"

namespace {

using rastertest::Canvas;

// One row of the table: an entry drawn over a 4 x 4 canvas filled with dest. Every vertex carries
// the same attributes, so pixel (0, 0) gets exactly these values.
struct StoreCase {
    const char* what;
    // Entry bits as the fillers read them: 24 is ARGB textured with blending, 17 ARGB bilinear, 18
    // ARGB modulated, 4 ARGB Gouraud and 56 888 with blending.
    int entry;
    std::uint32_t texel;                  // of a 1 x 1 texture
    std::uint32_t draw;                   // draw colour 0xAARRGGBB, taken as it is
    std::int32_t alpha, red, green, blue; // vertex colour accumulators, 16.16
    std::int32_t u, v;                    // texel position, 16.16
    std::uint32_t dest;                   // every destination pixel before the draw
    // Worked row, 888 blend a128. Red is 200*128>>8 = 100 plus destination 0x40*127>>8 = 31,
    // giving 0x83. Green is 50 + 15 = 0x41 and blue 25 + 7 = 0x20. With alpha 0xFF the pixel is
    // 0xFF834120.
    std::uint32_t expected;               // pixel (0, 0) after it
};

// 255.0 in 16.16, a full channel for the vertex colour accumulators.
constexpr std::int32_t kWhite = 255 << 16;
constexpr std::int32_t kMid = 0x4000;   // a quarter into texel 0
constexpr std::int32_t kPast = 0x10000; // column 1 of a 1 x 1 texture: index past the texels

// clang-format off
const StoreCase kCases[] = {
    // ARGB: "over" onto the destination's own alpha, stored alpha outA - 1.
    {"argb blend a128 over half-transparent",  24, 0x80C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x80402010, 0xBF9A4D26},
    {"argb blend a100 over transparent black", 24, 0x64C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x00000000, 0x63C76330},
    {"argb blend a100 over opaque",            24, 0x64C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFF102030, 0xFF57392F},
    {"argb texel alpha 8 untouched",           24, 0x08FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x11223344, 0x11223344},
    {"argb texel alpha 9 blends",              24, 0x09FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x11223344, 0x19616B74},
    {"argb texel alpha 240 opaque",            24, 0xF0C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x11223344, 0xFFC86432},
    {"argb opaque member writes alpha 255",    16, 0x00123456, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x00000000, 0xFF123456},
    {"argb modulated draw alpha 255: a 254",   18, 0xFF808080, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x00000000, 0xFF7F7F7F},
    {"argb modulated draw alpha 240: a 239",   18, 0xFF808080, 0xF0FFFFFF, 0,0,0,0, kMid,kMid, 0xFF000000, 0xFF767676},
    {"argb a 0 over alpha 0 leaves the pixel", 18, 0xFFFFFFFF, 0x00FFFFFF, 0,0,0,0, kMid,kMid, 0x00ABCDEF, 0x00ABCDEF},
    {"argb a 0 over alpha 0, vertex colours",  22, 0xFFFFFFFF, 0xFFFFFFFF, 0,kWhite,kWhite,kWhite, kMid,kMid, 0x00000000, 0x00000000},
    {"argb gouraud A 0x80000 untouched",        4, 0, 0, 0x80000,  kWhite,kWhite,kWhite, 0,0, 0xFF000000, 0xFF000000},
    {"argb gouraud A 0x80001 blends a 8",       4, 0, 0, 0x80001,  kWhite,kWhite,kWhite, 0,0, 0xFF000000, 0xFF070707},
    {"argb gouraud A 0xF00000 blends a 240",    4, 0, 0, 0xF00000, kWhite,kWhite,kWhite, 0,0, 0xFF000000, 0xFFEFEFEF},
    {"argb gouraud A 0xF00001 opaque",          4, 0, 0, 0xF00001, kWhite,kWhite,kWhite, 0,0, 0xFF000000, 0xFFFFFFFF},
    {"argb bilinear white at a texel centre",  17, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, 0x8000,0x8000, 0, 0xFFFDFDFD},
    {"argb opaque member past the texels",     16, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0xFF000000},
    {"argb modulated past the texels",         18, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0xFF000000},
    {"argb blend member past the texels",      24, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0x12345678},
    // 0x888: destination weight 255 - a, top byte ignored and written 0xFF.
    {"888 blend a128",                         56, 0x80C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x80402010, 0xFF834120},
    {"888 blend a128, other top byte",         56, 0x80C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x00402010, 0xFF834120},
    {"888 blend a100 over black",              56, 0x64C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x00000000, 0xFF4E2713},
    {"888 blend a100 over colour",             56, 0x64C86432, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFF102030, 0xFF573A30},
    {"888 white over white a128",              56, 0x80FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFFFFFFFF, 0xFFFDFDFD},
    {"888 white over white a 8 (gouraud)",     36, 0, 0, 0x80001, kWhite,kWhite,kWhite, 0,0, 0xFFFFFFFF, 0xFFFDFDFD},
    {"888 black over white a128",              56, 0x80000000, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFFFFFFFF, 0xFF7E7E7E},
    {"888 texel alpha 8 untouched",            56, 0x08FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x12000000, 0x12000000},
    {"888 texel alpha 9 blends",               56, 0x09FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x12000000, 0xFF080808},
    {"888 modulated draw alpha 240: a 239",    50, 0xFFFFFFFF, 0xF0FFFFFF, 0,0,0,0, kMid,kMid, 0xFF000000, 0xFFEDEDED},
    {"888 modulated draw alpha 241: a 240",    50, 0xFFFFFFFF, 0xF1FFFFFF, 0,0,0,0, kMid,kMid, 0xFF000000, 0xFFFEFEFE},
    {"888 modulated a 0 still darkens white",  50, 0x00000000, 0x00FFFFFF, 0,0,0,0, kMid,kMid, 0xFFFFFFFF, 0xFFFEFEFE},
    {"888 vertex alpha 0 still darkens white", 52, 0xFF123456, 0xFFFFFFFF, 0,kWhite,kWhite,kWhite, kMid,kMid, 0xFFFFFFFF, 0xFFFEFEFE},
    {"888 gouraud A 0x80000 untouched",        36, 0, 0, 0x80000,  kWhite,kWhite,kWhite, 0,0, 0x00000000, 0x00000000},
    {"888 gouraud A 0x80001 blends a 8",       36, 0, 0, 0x80001,  kWhite,kWhite,kWhite, 0,0, 0x00000000, 0xFF070707},
    {"888 gouraud A 0xF00000 blends a 240",    36, 0, 0, 0xF00000, kWhite,kWhite,kWhite, 0,0, 0xFFFFFFFF, 0xFFFDFDFD},
    {"888 gouraud A 0xF00001 opaque",          36, 0, 0, 0xF00001, kWhite,kWhite,kWhite, 0,0, 0x00000000, 0xFFFFFFFF},
    {"888 shared opaque member past texels",   48, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0xFF000000},
    {"888 modulated past the texels",          50, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0xFF000000},
    {"888 blend member past the texels",       56, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x12345678, 0x12345678},
    {"888 bilinear white at a texel centre",   49, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, 0x8000,0x8000, 0, 0xFFFDFDFD},
    // 0x565: fields truncated, destination kept in 32nds.
    {"565 opaque (255,128,64)",                80, 0xFFFF8040, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x1234, 0xFC08},
    {"565 opaque (7,7,7)",                     80, 0xFF070707, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x1234, 0x0020},
    {"565 opaque member past the texels",      80, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x1234, 0x0000},
    {"565 modulated past the texels",          82, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x1234, 0x0000},
    {"565 blend member past the texels",       88, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x1234, 0x1234},
    {"565 bilinear white at a texel centre",   81, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, 0x8000,0x8000, 0, 0xFFFF},
    {"565 modulated a 0 still darkens white",  82, 0x00000000, 0x00FFFFFF, 0,0,0,0, kMid,kMid, 0xFFFF, 0xF7BE},
    {"565 modulated draw alpha 240: a 239",    82, 0xFFFFFFFF, 0xF0FFFFFF, 0,0,0,0, kMid,kMid, 0xFFFF, 0xF7DE},
    {"565 modulated a 239 over black",         82, 0xFFFFFFFF, 0xF0FFFFFF, 0,0,0,0, kMid,kMid, 0x0000, 0xEF7D},
    {"565 modulated draw alpha 241: a 240",    82, 0xFFFFFFFF, 0xF1FFFFFF, 0,0,0,0, kMid,kMid, 0x0000, 0xFFFF},
    {"565 white over white a128",              88, 0x80FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFFFF, 0xEF9D},
    {"565 texel alpha 8 untouched",            88, 0x08FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x1234, 0x1234},
    {"565 gouraud white over black a 8",       68, 0, 0, 0x80001,  kWhite,kWhite,kWhite, 0,0, 0x0000, 0x0020},
    {"565 gouraud A 0xF00000 blends a 240",    68, 0, 0, 0xF00000, kWhite,kWhite,kWhite, 0,0, 0xFFFF, 0xEF9D},
    {"565 gouraud A 0xF00001 opaque",          68, 0, 0, 0xF00001, kWhite,kWhite,kWhite, 0,0, 0x0000, 0xFFFF},
    {"565 gouraud A 0x80000 untouched",        68, 0, 0, 0x80000,  kWhite,kWhite,kWhite, 0,0, 0x1234, 0x1234},
    // 0x555: five bits each, bit 15 never kept.
    {"555 opaque (255,128,64)",               112, 0xFFFF8040, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x8000, 0x7E08},
    {"555 opaque member keeps alpha-0 texels", 112, 0x00FF8040, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x1234, 0x7E08},
    {"555 opaque member past the texels",     112, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x1234, 0x0000},
    {"555 blend member past the texels",      120, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kPast,kMid, 0x1234, 0x1234},
    {"555 blend clears bit 15",               120, 0x80FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0xFFFF, 0x77BD},
    {"555 texel alpha 8 untouched",           120, 0x08FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x1234, 0x1234},
    {"555 texel alpha 9 blends",              120, 0x09FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x0000, 0x0421},
    {"555 a 239 blends",                      120, 0xEFFFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x0000, 0x77BD},
    {"555 a 240 opaque",                      120, 0xF0FFFFFF, 0xFFFFFFFF, 0,0,0,0, kMid,kMid, 0x0000, 0x7FFF},
    {"555 gouraud A 0xF00000 blends a 240",   100, 0, 0, 0xF00000, kWhite,kWhite,kWhite, 0,0, 0x7FFF, 0x77BD},
    {"555 gouraud A 0xF00001 opaque",         100, 0, 0, 0xF00001, kWhite,kWhite,kWhite, 0,0, 0x0000, 0x7FFF},
    {"555 gouraud A 0x80000 untouched",       100, 0, 0, 0x80000,  kWhite,kWhite,kWhite, 0,0, 0x1234, 0x1234},
    {"555 bilinear at u 0.5 reads column -1", 113, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, 0x8000,0x8000, 0x1234, 0x0000},
    {"555 bilinear just past 0.5 reads 0",    113, 0xFFFFFFFF, 0xFFFFFFFF, 0,0,0,0, 0x8001,0x8001, 0x1234, 0x7FFF},
};
// clang-format on

TEST(SpanStores, TableOfResultsAndThresholds)
{
    // The table of fillers must be built before any entry is called.
    Wren::InitTriangleSpanTable();
    for (const StoreCase& c : kCases) {
        const int format = c.entry >> 5;
        // Both canvases start from the same destination, so the filler and the reference can each
        // be checked against the expected value.
        Canvas canvas(format, 4, 4);
        canvas.Fill(c.dest);
        Canvas reference(format, 4, 4);
        reference.Fill(c.dest);

        // Triangle (0,0), (2,0), (0,2) covers pixels (0,0), (1,0) and (0,1); pixel (3,3) stays
        // outside.
        Wren::SpanVertex v[3] = {rastertest::Vertex(0, 0), rastertest::Vertex(2 << 16, 0),
                                 rastertest::Vertex(0, 2 << 16)};
        // Equal attributes on all three vertices make every gradient zero, so each covered pixel
        // takes the case's values unchanged.
        for (Wren::SpanVertex& s : v) {
            s.alpha = c.alpha;
            s.red = c.red;
            s.green = c.green;
            s.blue = c.blue;
            s.u = c.u;
            s.v = c.v;
        }
        const std::uint32_t texel = c.texel;
        // A single texel, so any index but 0 fetches 0. A u of kPast therefore gives black for
        // opaque members and no write for blending ones.
        const Wren::SpanTexture texture{&texel, 1, 1};
        // The draw colour word is split into alpha, red, green and blue, 0..255 each.
        const Wren::SpanColor color{
            static_cast<std::int32_t>(c.draw >> 24), static_cast<std::int32_t>((c.draw >> 16) & 0xFF),
            static_cast<std::int32_t>((c.draw >> 8) & 0xFF), static_cast<std::int32_t>(c.draw & 0xFF)};
        // The generated entry and the reference run on separate canvases. Both must give the
        // expected pixel, so the table pins down the reference as well.
        Wren::TriangleSpanTable[c.entry](v, canvas.Origin(), canvas.Pitch(), texture, color);
        rastertest::ReferenceFill(c.entry, v, reference.Origin(), reference.Pitch(), texture, color);

        char hex[16];
        // Hex of the filler's result, for the failure message.
        std::snprintf(hex, sizeof hex, "%08X", canvas.Get(0, 0));
        EXPECT_EQ(canvas.Get(0, 0), c.expected) << c.what << ": got " << hex;
        EXPECT_EQ(reference.Get(0, 0), c.expected) << c.what << " (reference)";
        // Pixel (3,3) lies outside the triangle and must keep the destination.
        EXPECT_EQ(canvas.Get(3, 3), c.dest) << c.what << ": outside the triangle";
    }
}

// The packed 16-bit and 0x888 blends never carry from one field into the next, and equal the same
// blend done channel by channel.
TEST(SpanStores, PackedBlendsMatchChannelByChannel)
{
    using namespace Wren::SpanDetail;
    std::mt19937 rng(77);
    std::uniform_int_distribution<std::uint32_t> word(0, 0xFFFFFFFFu);
    // Every alpha below the opaque threshold 240 is tried with 64 colours: a white source over an
    // all-ones destination, a black source, then random words.
    for (std::uint32_t a = 0; a < 240; ++a) {
        for (int n = 0; n < 64; ++n) {
            const std::uint32_t colour = n == 0 ? 0xFFFFFFu : (n == 1 ? 0u : word(rng) & 0xFFFFFFu);
            const std::uint32_t d32 = n == 0 ? 0xFFFFFFFFu : word(rng);
            // Scale's result is split into the channels handed to the reference, so the store and
            // the reference blend the same source.
            const std::uint32_t s = Scale(colour, a, a, a);
            const std::uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;

            std::uint32_t p888 = d32;
            Store888::Blend(p888, s, a);
            // The 888 reference takes the whole 32-bit destination and must produce the store's
            // word, alpha byte included.
            ASSERT_EQ(p888, rastertest::ReferenceBlend(1, d32, sr, sg, sb, a));

            std::uint16_t p565 = static_cast<std::uint16_t>(d32);
            Store565::Blend(p565, s, a);
            // The 16-bit stores start from the low half of d32, and the 565 reference gets the
            // same bits.
            ASSERT_EQ(p565, rastertest::ReferenceBlend(2, d32 & 0xFFFF, sr, sg, sb, a));

            std::uint16_t p555 = static_cast<std::uint16_t>(d32);
            Store555::Blend(p555, s, a);
            // The 555 reference is given the destination with bit 15 cleared, while the store
            // starts from the raw half word. They must agree, and the stored bit 15 must be clear.
            ASSERT_EQ(p555, rastertest::ReferenceBlend(3, d32 & 0x7FFF, sr, sg, sb, a));
            ASSERT_EQ(p555 & 0x8000, 0);

            std::uint32_t argb = d32;
            StoreArgb::Blend(argb, s, a);
            // ARGB compares the full over result, alpha included.
            ASSERT_EQ(argb, rastertest::ReferenceBlend(0, d32, sr, sg, sb, a));
        }
    }
}

} // namespace
