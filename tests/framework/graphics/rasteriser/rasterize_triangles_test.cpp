/*
 * Drives RasterizeTriangleStrip into Canvas buffers and checks both the pixels the real span
 * fillers paint and the choices the driver makes. Pixel tests call InitTriangleSpanTable and count
 * or compare painted pixels. Call tests construct a TableGuard, which fills and saves the
 * 128-entry TriangleSpanTable and restores it at scope exit. They then overwrite every slot with a
 * CallRecorder, so each triangle drawn appends its entry index and vertices to gCalls. The
 * recorded vertices show float positions turned into 16.16 fixed point, strips split into
 * triangles and clipped polygons into fans.
 */
#include "framework/graphics/rasteriser/rasterize_triangles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "raster_test_util.h"

namespace {

using rastertest::Canvas;
using rastertest::TableGuard;
using Wren::Color;
using Wren::Rect;
using Wren::TexturedVertex;

// White and opaque by default, so untextured draws with vertex colours paint non-zero pixels.
TexturedVertex Vert(float x, float y, std::uint32_t color = 0xFFFFFFFFu, float u = 0, float v = 0)
{
    TexturedVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    t.color = color;
    return t;
}

// Fillers that only record how they were called.
struct Call {
    int entry;
    Wren::SpanVertex v[3];
    const Wren::SpanVertex* array;
};
std::vector<Call> gCalls;

// One instantiation per slot, so the recorded entry is the slot the driver called.
template <int Entry>
void CallRecorder(const Wren::SpanVertex* v, void*, std::uint32_t, const Wren::SpanTexture&, const Wren::SpanColor&)
{
    gCalls.push_back({Entry, {v[0], v[1], v[2]}, v});
}

template <std::size_t... I>
void InstallCallRecorders(std::index_sequence<I...>)
{
    ((Wren::TriangleSpanTable[I] = &CallRecorder<static_cast<int>(I)>), ...);
}

// Passes the canvas origin, inside any guard band, and maps canvas format 0 to 3 to its format
// word 0x8888, 0x888, 0x565 or 0x555.
void Draw(Canvas& canvas, const std::vector<TexturedVertex>& vertices, const Wren::RasterTexture* texture,
          const Color& color, const Rect& clip, bool bilinear, bool vertexColors)
{
    Wren::RasterizeTriangleStrip(vertices.data(), static_cast<int>(vertices.size()), texture, color, clip,
                                 canvas.Origin(), static_cast<int>(canvas.Pitch()),
                                 rastertest::kFormatWords[canvas.Format()], bilinear, vertexColors);
}

TEST(RasterizeTriangles, SmallTriangleCoversItsTopLeftPixels)
{
    Wren::InitTriangleSpanTable();
    Canvas canvas(1, 8, 8);
    Draw(canvas, {Vert(0, 0), Vert(4, 0), Vert(0, 4)}, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 8, 8), false,
         true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Pixels are sampled at integer coordinates. Those on the left edge x = 0 and top edge
            // y = 0 are painted, those on the hypotenuse x + y = 4 are not, so row 0 gets x 0 to 3
            // and the total is 4 + 3 + 2 + 1 = 10.
            EXPECT_EQ(canvas.Get(x, y) != 0, y <= 3 && x <= 3 - y) << x << "," << y;
        }
}

TEST(RasterizeTriangles, CoverageOfFlatAndDegenerateTriangles)
{
    Wren::InitTriangleSpanTable();
    // Expected counts follow the same sampling. The first case spans y 1.1 to 2.0 with no whole
    // row inside it. The flat-bottom triangle paints x below y in rows 1 to 3, giving 1 + 2 + 3 =
    // 6, and leaves its bottom row 4 out.
    struct Case {
        const char* what;
        TexturedVertex a, b, c;
        int pixels;
    } cases[] = {
        {"all three in one row band", Vert(0.2f, 1.1f), Vert(5, 1.5f), Vert(3, 2.0f), 0},
        {"middle vertex on the long edge", Vert(0, 0), Vert(2, 2), Vert(4, 4), 0},
        {"flat top", Vert(0, 0), Vert(4, 0), Vert(0, 4), 10},
        {"flat bottom", Vert(0, 0), Vert(4, 4), Vert(0, 4), 6},
        {"flat top, given bottom first", Vert(0, 4), Vert(0, 0), Vert(4, 0), 10},
        {"off the grid: row 4 ends on its sample point", Vert(0.5f, 0.5f), Vert(4.5f, 0.5f), Vert(0.5f, 4.5f), 6},
    };
    for (const Case& c : cases) {
        Canvas canvas(1, 8, 8);
        Draw(canvas, {c.a, c.b, c.c}, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 8, 8), false, true);
        int painted = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                painted += canvas.Get(x, y) != 0;
        EXPECT_EQ(painted, c.pixels) << c.what;
    }
}

TEST(RasterizeTriangles, ClipRectanglesLastColumnAndRowStayUnpainted)
{
    Wren::InitTriangleSpanTable();
    Canvas canvas(0, 12, 12, 2);
    Draw(canvas, {Vert(-10, -10), Vert(40, -10), Vert(-10, 40)}, nullptr, Color(255, 255, 255, 255), Rect(2, 3, 8, 6),
         false, true);
    for (int y = -2; y < 14; ++y)
        for (int x = -2; x < 14; ++x) {
            // Rect(2, 3, 8, 6) paints x from 2 to 8 and y from 3 to 7: the limits 9 and 8 are x +
            // width - 1 and y + height - 1. The guard band of 2 lets the check see writes just
            // outside the canvas.
            EXPECT_EQ(canvas.Get(x, y) != 0, x >= 2 && x < 9 && y >= 3 && y < 8) << x << "," << y;
        }
}

// A quad as a two-triangle strip at alpha 128 blends each pixel once: none twice, none left out.
TEST(RasterizeTriangles, QuadOfTwoTrianglesBlendsEveryPixelOnce)
{
    Wren::InitTriangleSpanTable();
    struct Quad {
        const char* what;
        float angle, cx, cy, w, h;
    } quads[] = {
        {"axis-aligned", 0.0f, 30.0f, 20.0f, 40.0f, 26.0f},
        {"off the pixel grid", 0.0f, 30.3f, 20.7f, 37.5f, 23.25f},
        {"rotated", 0.37f, 32.1f, 24.6f, 40.0f, 26.0f},
        {"slightly rotated", 0.003f, 32.5f, 24.5f, 50.0f, 30.0f},
    };
    // Opaque white in each format: full words for the two 32-bit formats, 0xFFFF for 0x565 and the
    // 15 bits 0x7FFF for 0x555.
    const std::uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF, 0x7FFF};
    for (int format = 0; format < 4; ++format) {
        // Expected values: white, white with black blended once, and twice.
        Canvas probe(format, 2, 2);
        probe.Set(0, 0, white[format]);
        // Black at alpha 0x80 over the probe's pixel (0, 0). Drawing it twice gives the value a
        // pixel covered by both quad triangles would have.
        const std::vector<TexturedVertex> cover = {Vert(-1, -1, 0x80000000u), Vert(3, -1, 0x80000000u),
                                                   Vert(-1, 3, 0x80000000u)};
        Draw(probe, cover, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 2, 2), false, true);
        const std::uint32_t once = probe.Get(0, 0);
        Draw(probe, cover, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 2, 2), false, true);
        const std::uint32_t twice = probe.Get(0, 0);
        // These asserts make white, once and twice tell apart, so the checks below can spot a
        // missed or doubly blended pixel.
        ASSERT_NE(once, white[format]);
        ASSERT_NE(once, twice);

        for (const Quad& q : quads) {
            Canvas canvas(format, 64, 50);
            canvas.Fill(white[format]);
            const float c = std::cos(q.angle), s = std::sin(q.angle);
            auto corner = [&](float dx, float dy) {
                return Vert(q.cx + dx * c - dy * s, q.cy + dx * s + dy * c, 0x80000000u);
            };
            // The corner order top-left, top-right, bottom-left, bottom-right makes the strip's
            // two triangles meet on the diagonal.
            const std::vector<TexturedVertex> strip = {corner(-q.w / 2, -q.h / 2), corner(q.w / 2, -q.h / 2),
                                                       corner(-q.w / 2, q.h / 2), corner(q.w / 2, q.h / 2)};
            Draw(canvas, strip, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 64, 50), false, true);
            int blended = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 64; ++x) {
                    const std::uint32_t p = canvas.Get(x, y);
                    // Any value other than white or once means a pixel was blended more than once.
                    ASSERT_TRUE(p == white[format] || p == once)
                        << q.what << " format " << format << " at " << x << "," << y;
                    // The pixel's sample point in the quad's own frame: well inside must be drawn.
                    const float dx = x - q.cx, dy = y - q.cy;
                    const float lx = dx * c + dy * s, ly = -dx * s + dy * c;
                    // The 0.01 of slack keeps pixels on the quad's border, where the edge rule
                    // decides, out of the hole check.
                    if (std::fabs(lx) < q.w / 2 - 0.01f && std::fabs(ly) < q.h / 2 - 0.01f) {
                        ASSERT_EQ(p, once) << q.what << " format " << format << " hole at " << x << "," << y;
                    }
                    blended += p == once;
                }
            // The axis-aligned quad spans x 10 to 50 and y 7 to 33, which samples columns 10..49
            // and rows 7..32: 40 × 26 pixels.
            if (q.angle == 0.0f && q.cx == 30.0f) {
                EXPECT_EQ(blended, 40 * 26);
            }
        }
    }
}

TEST(RasterizeTriangles, StripOrderAndFan)
{
    TableGuard table;
    InstallCallRecorders(std::make_index_sequence<128>{});
    Canvas canvas(0, 100, 100);
    const Rect clip(0, 0, 100, 100);

    gCalls.clear();
    Draw(canvas, {Vert(10, 10), Vert(20, 10), Vert(10, 20), Vert(20, 20)}, nullptr, Color(255, 255, 255, 255), clip,
         false, true);
    ASSERT_EQ(gCalls.size(), 2u);
    // The second triangle is v1, v3, v2 rather than v1, v2, v3. Its x and y are the float
    // positions shifted left 16, that is 16.16 fixed point.
    const int expected[2][3][2] = {{{10, 10}, {20, 10}, {10, 20}}, {{20, 10}, {20, 20}, {10, 20}}};
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(gCalls[t].v[i].x, expected[t][i][0] << 16) << t << "," << i;
            EXPECT_EQ(gCalls[t].v[i].y, expected[t][i][1] << 16) << t << "," << i;
        }

    // Strips of 0, 1 and 2 vertices hold no triangle.
    for (int count = 0; count < 3; ++count) {
        gCalls.clear();
        const std::vector<TexturedVertex> few(static_cast<std::size_t>(count), Vert(5, 5));
        Draw(canvas, few, nullptr, Color(255, 255, 255, 255), clip, false, true);
        EXPECT_TRUE(gCalls.empty()) << count;
    }

    // The middle triangle of the strip lies wholly outside: it draws nothing, the others are drawn as
    // they would be alone.
    auto calls = [&](const std::vector<TexturedVertex>& strip) {
        gCalls.clear();
        Draw(canvas, strip, nullptr, Color(255, 255, 255, 255), clip, false, true);
        return gCalls.size();
    };
    // v1, v2 and v3 lie past x = 100, so only the middle triangle v1, v3, v2 is wholly outside.
    // The full strip yields v0 v1 v2, v1 v3 v2 and v2 v3 v4, the same triangles drawn one by one
    // above.
    const TexturedVertex v0 = Vert(50, 15), v1 = Vert(150, 10), v2 = Vert(150, 20), v3 = Vert(160, 15),
                         v4 = Vert(50, 40);
    const std::size_t first = calls({v0, v1, v2});
    const std::size_t middle = calls({v1, v3, v2});
    const std::size_t last = calls({v2, v3, v4});
    EXPECT_EQ(middle, 0u);
    EXPECT_GT(first, 0u);
    EXPECT_GT(last, 0u);
    EXPECT_EQ(calls({v0, v1, v2, v3, v4}), first + last);

    // Cut at every bound into seven vertices: five fan triangles around the first, one record array.
    gCalls.clear();
    Draw(canvas, {Vert(5, -6), Vert(16, 8), Vert(-6, 13)}, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 11, 11),
         false, true);
    // Seven vertices make 7 - 2 = 5 fan triangles. Each shares the first vertex and the array, and
    // its second vertex is the previous triangle's third.
    ASSERT_EQ(gCalls.size(), 5u);
    for (std::size_t k = 0; k < gCalls.size(); ++k) {
        EXPECT_EQ(gCalls[k].array, gCalls[0].array);
        EXPECT_EQ(std::memcmp(&gCalls[k].v[0], &gCalls[0].v[0], sizeof(Wren::SpanVertex)), 0);
        if (k > 0) {
            EXPECT_EQ(std::memcmp(&gCalls[k].v[1], &gCalls[k - 1].v[2], sizeof(Wren::SpanVertex)), 0);
        }
    }
}

TEST(RasterizeTriangles, SelectorIndexFromTheDrawsFeatures)
{
    const Color white(255, 255, 255, 255);
    // Index layout, as decoded in the last test: format row × 32 (0x888 32, 0x565 64, 0x555 96,
    // anything else 0), 16 textured, 8 blend, 4 vertex colours, 2 a colour other than opaque
    // white, 1 bilinear. An opaque bilinear texture gets 16 + 8 + 1 = 25, untextured bilinear gets
    // 4 + 1 = 5 without bit 8, and 0x565 with a non-white colour gets 64 + 16 + 2 = 82.
    struct Case {
        const char* what;
        bool textured, transparent;
        Color color;
        int format;
        bool bilinear, vertexColors;
        int index;
    } cases[] = {
        {"untextured white, vertex colours", false, false, white, 0x8888, false, true, 4},
        {"alpha 254 applies the colour", false, false, Color(255, 255, 255, 254), 0x8888, false, true, 6},
        {"untextured bilinear ignores bit 3", false, false, white, 0x8888, true, true, 5},
        {"opaque texture, point", true, false, white, 0x8888, false, false, 16},
        {"opaque texture, bilinear gets the blend bit", true, false, white, 0x8888, true, false, 25},
        {"translucent texture", true, true, white, 0x8888, false, false, 24},
        {"everything, 0x888", true, true, Color(1, 2, 3, 4), 0x888, true, true, 32 + 31},
        {"0x565 row", true, false, Color(10, 20, 30), 0x565, false, false, 64 + 18},
        {"0x555 row", true, false, white, 0x555, false, true, 96 + 20},
        {"unknown words pick ARGB", true, false, white, 0x1234, false, false, 16},
        {"0 picks ARGB", false, false, white, 0, false, true, 4},
    };
    TableGuard table;
    InstallCallRecorders(std::make_index_sequence<128>{});
    const std::uint32_t texels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (const Case& c : cases) {
        EXPECT_EQ(Wren::SpanSelectorIndex(c.textured, c.transparent, c.color, c.format, c.bilinear, c.vertexColors),
                  c.index)
            << c.what;
        // The same features are then drawn through the driver, which must land on that index.
        Wren::RasterTexture texture;
        texture.bits = texels;
        texture.width = 2;
        texture.height = 2;
        texture.hasTransparency = c.transparent;
        Canvas canvas(0, 8, 8);
        gCalls.clear();
        Wren::RasterizeTriangleStrip(std::vector<TexturedVertex>{Vert(0, 0), Vert(4, 0), Vert(0, 4)}.data(), 3,
                                     c.textured ? &texture : nullptr, c.color, Rect(0, 0, 8, 8), canvas.Origin(),
                                     static_cast<int>(canvas.Pitch()), c.format, c.bilinear, c.vertexColors);
        ASSERT_EQ(gCalls.size(), 1u) << c.what;
        EXPECT_EQ(gCalls[0].entry, c.index) << c.what;
    }
}

TEST(RasterizeTriangles, EmptyTableAndTexturesWithoutPixelsDrawNothing)
{
    TableGuard table;
    Canvas canvas(0, 8, 8);
    canvas.Fill(0x12345678);
    const std::vector<TexturedVertex> tri = {Vert(0, 0), Vert(8, 0), Vert(0, 8)};
    // noPixels has a size but no texel pointer assigned. With bilinear on, the draw is expected to
    // leave the canvas untouched.
    Wren::RasterTexture noPixels;
    noPixels.width = 4;
    noPixels.height = 4;
    Draw(canvas, tri, &noPixels, Color(255, 255, 255, 255), Rect(0, 0, 8, 8), true, false);
    // With every slot null, the test expects the driver to skip the draw rather than call through
    // the table.
    for (auto& f : Wren::TriangleSpanTable)
        f = nullptr;
    Draw(canvas, tri, nullptr, Color(255, 255, 255, 255), Rect(0, 0, 8, 8), false, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(canvas.Get(x, y), 0x12345678u);
        }
}

// With vertex colours and a draw colour, the colour is applied once in every triangle of a clipped fan.
TEST(RasterizeTriangles, FanTrianglesApplyTheDrawColourOnce)
{
    Wren::InitTriangleSpanTable();
    for (int format = 0; format < 4; ++format) {
        Canvas canvas(format, 12, 12);
        // The grey vertex colour is combined with the draw colour and clipped at every bound into
        // the same five-triangle fan as above. A colour applied twice in some triangle would show
        // as a second painted value.
        const std::vector<TexturedVertex> tri = {Vert(5, -6, 0xFF808080u), Vert(16, 8, 0xFF808080u),
                                                 Vert(-6, 13, 0xFF808080u)};
        Draw(canvas, tri, nullptr, Color(200, 100, 50, 255), Rect(0, 0, 11, 11), false, true);
        const std::uint32_t first = canvas.Get(5, 5);
        EXPECT_NE(first, 0u);
        // The 10 by 10 loop stays off the clip rectangle's last row and column, which are never
        // painted.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (canvas.Get(x, y) != 0) {
                    ASSERT_EQ(canvas.Get(x, y), first) << "format " << format << " at " << x << "," << y;
                }
    }
}

// Every filler, reached through the driver, on random and nearly level triangles: nothing is written
// outside the clip rectangle.
TEST(RasterizeTriangles, EveryEntryStaysInsideTheClipRectangle)
{
    TableGuard table;
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> far(-400.0f, 500.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> tiny(-0.002f, 0.002f);
    std::uniform_int_distribution<std::uint32_t> word(0, 0xFFFFFFFFu);
    constexpr int kWidth = 120, kHeight = 90, kGuard = 8;
    const Rect clip(7, 5, kWidth - 13, kHeight - 11);

    std::vector<std::uint32_t> texels(16 * 12);
    for (std::uint32_t& t : texels)
        t = word(rng);
    Wren::RasterTexture texture;
    texture.bits = texels.data();
    texture.width = 16;
    texture.height = 12;

    // Each of the 128 entries is decoded into the features it stands for: format row from bits 5
    // and 6, 16 textured, 8 translucent texture, 4 vertex colours, 2 a non-white colour, 1
    // bilinear.
    for (int entry = 0; entry < 128; ++entry) {
        const int format = entry >> 5;
        const bool textured = (entry & 16) != 0;
        const bool bilinear = (entry & 1) != 0;
        const bool vertexColors = (entry & 4) != 0;
        const Color color = (entry & 2) != 0 ? Color(200, 150, 100, 180) : Color(255, 255, 255, 255);
        texture.hasTransparency = (entry & 8) != 0;
        // Put this entry's filler where the driver's choice for these features points.
        const int chosen = Wren::SpanSelectorIndex(textured, texture.hasTransparency, color,
                                                   rastertest::kFormatWords[format], bilinear, vertexColors);
        Wren::InitTriangleSpanTable();
        Wren::TriangleSpanTable[chosen] = table.Original(entry);

        Canvas canvas(format, kWidth, kHeight, kGuard);
        const std::uint32_t background = format < 2 ? 0x5A5A5A5Au : 0x5A5A;
        canvas.Fill(background);
        for (int n = 0; n < 12; ++n) {
            const std::vector<TexturedVertex> tri = {
                Vert(far(rng), far(rng), word(rng), unit(rng) * 1.5f - 0.25f, unit(rng)),
                Vert(far(rng), far(rng), word(rng), unit(rng), unit(rng) * 1.5f - 0.25f),
                Vert(far(rng), far(rng), word(rng), unit(rng), unit(rng))};
            Draw(canvas, tri, textured ? &texture : nullptr, color, clip, bilinear, vertexColors);
        }
        // A slightly rotated 800 x 600 image whose top or bottom edge crosses a pixel row inside the clip
        // rectangle: a nearly level edge spanning the whole rectangle within a fraction of a row.
        for (int n = 0; n < 6; ++n) {
            // Below about 3e-5 radians the long edges run more than 32768 columns per row.
            const float angle = n % 3 == 0 ? tiny(rng) : (unit(rng) * 3e-5f + 1e-6f) * (n % 2 != 0 ? 1.0f : -1.0f);
            const float c = std::cos(angle), s = std::sin(angle);
            // crossX stays 2 pixels inside the rectangle's sides, and crossY is a whole row from
            // the rectangle's second row to its second-to-last.
            const float crossX = clip.mX + 2.0f + unit(rng) * (clip.mWidth - 4);
            const float crossY = static_cast<float>(clip.mY + 1 + static_cast<int>(unit(rng) * (clip.mHeight - 2)));
            const float along = 100.0f + 600.0f * unit(rng);
            // The crossing point lies `along` pixels from the corner on the top edge (even n) or the bottom
            // edge (odd n).
            const float drop = n % 2 != 0 ? 600.0f : 0.0f;
            // The origin is set so the point `along` pixels down the chosen edge, (along, 0) or
            // (along, 600) in image space, lands exactly on (crossX, crossY).
            const float ox = crossX - along * c + drop * s, oy = crossY - along * s - drop * c;
            auto corner = [&](float x, float y, float u, float v) {
                // The image is a two-triangle strip with u and v running from 0 to 1 across it.
                return Vert(ox + x * c - y * s, oy + x * s + y * c, 0xFFFFFFFFu, u, v);
            };
            Draw(canvas, {corner(0, 0, 0, 0), corner(800, 0, 1, 0), corner(0, 600, 0, 1), corner(800, 600, 1, 1)},
                 textured ? &texture : nullptr, color, clip, bilinear, vertexColors);
        }
        // Slivers whose edge crosses a row boundary within a fraction of a pixel.
        for (int n = 0; n < 8; ++n) {
            const float row = static_cast<float>(clip.mY + static_cast<int>(unit(rng) * clip.mHeight));
            // eps from 1e-5 to 1.01e-3 puts the first two vertices on either side of the row by
            // less than a pixel. The third sits on the side chosen by n.
            const float eps = (unit(rng) + 0.01f) * 1e-3f;
            const std::vector<TexturedVertex> sliver = {
                Vert(far(rng), row - eps, word(rng), unit(rng), unit(rng)),
                Vert(far(rng), row + eps, word(rng), unit(rng), unit(rng)),
                Vert(far(rng), row + (n % 2 != 0 ? 1.0f : -1.0f) * eps * unit(rng), word(rng), unit(rng), unit(rng))};
            Draw(canvas, sliver, textured ? &texture : nullptr, color, clip, bilinear, vertexColors);
        }
        // The guard band is scanned too. inside excludes the clip rectangle's last column and row,
        // which the clip-rectangle test expects never to be painted.
        for (int y = -kGuard; y < kHeight + kGuard; ++y)
            for (int x = -kGuard; x < kWidth + kGuard; ++x) {
                const bool inside =
                    x >= clip.mX && x < clip.mX + clip.mWidth - 1 && y >= clip.mY && y < clip.mY + clip.mHeight - 1;
                if (!inside) {
                    ASSERT_EQ(canvas.Get(x, y), background) << "entry " << entry << " wrote (" << x << ", " << y << ")";
                }
            }
    }
}

} // namespace
