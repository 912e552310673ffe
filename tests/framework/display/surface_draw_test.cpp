// The locked-surface routines against a plain per-pixel reference of their
// formulas, on 5-6-5, 5-5-5 and 32-bit surfaces. Every case draws inside a
// destination that is larger than the drawing, so that the band around it
// shows any write outside.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "framework/graphics/display/dd_image.h"

namespace {

using namespace Wren;
using namespace displaytest;

constexpr int kW = 12;
constexpr int kH = 8;

struct Layout {
    const char* name;
    pd::PixelFormat format;
};

// The reference's view of the screen format.
struct Fmt {
    int depth;
    std::uint32_t m[3]; // blue, green, red
    int bits[3];
    int shift[3];
    std::uint32_t Max(int c) const { return (1u << bits[c]) - 1; }
    bool Spread565() const { return depth == 16 && m[1] == 0x07E0; }
    bool Spread555() const { return depth == 16 && m[1] == 0x03E0; }
};

std::uint32_t Spread(const Fmt& f, std::uint32_t p)
{
    return (p | p << 16) & (f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu);
}
std::uint32_t Fold(std::uint32_t w) { return (w | w >> 16) & 0xFFFF; }
std::uint32_t Ch(const Color& c, int i)
{
    return static_cast<std::uint32_t>(i == 0 ? c.mBlue : i == 1 ? c.mGreen : c.mRed);
}

// Reference pixel operations, written out per formula.
std::uint32_t RefFill(const Fmt& f, std::uint32_t d, const Color& col)
{
    const std::uint32_t a = static_cast<std::uint32_t>(col.mAlpha);
    std::uint32_t k = 0;
    if (a == 255) {
        for (int c = 0; c < 3; ++c)
            k |= ((f.depth == 16 ? Ch(col, c) + 1 : Ch(col, c)) * f.m[c] >> 8) & f.m[c];
        return k;
    }
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t bias = f.depth == 16 ? 128 : 127;
        k += (((((Ch(col, c) * a + bias) >> 8) + 1) * f.m[c]) >> 8) & f.m[c];
    }
    for (int c = 0; c < 3; ++c)
        k += (((d & f.m[c]) * (256 - a) + (f.depth == 16 ? f.m[c] : 0)) >> 8) & f.m[c];
    return k;
}

std::uint32_t RefAdd(const Fmt& f, std::uint32_t d, const Color& col)
{
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t e = (Ch(col, c) * static_cast<std::uint32_t>(col.mAlpha) / 255) >> (8 - f.bits[c]);
        out |= std::min(((d & f.m[c]) >> f.shift[c]) + e, f.Max(c)) << f.shift[c];
    }
    return out;
}

std::uint32_t RefLine(const Fmt& f, std::uint32_t, const Color& col)
{
    std::uint32_t k = 0;
    for (int c = 0; c < 3; ++c)
        k |= (((f.m[c] >> 1) + f.m[c] * Ch(col, c)) >> 8) & f.m[c];
    return k;
}

// Blits: n is the source's native word, first the native word of its run's first pixel.
std::uint32_t RefBlit(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color& col)
{
    const std::uint32_t a = n >> 24;
    if ((first >> 24) == 0)
        return d;
    const std::uint32_t ca = static_cast<std::uint32_t>(col.mAlpha);
    if (col == Color::White) {
        if ((first >> 24) == 255)
            return f.depth == 16 ? n & 0xFFFF : n;
        if (f.Spread565() || f.Spread555())
            return (Fold(((Spread(f, d) * ((256 - a) >> 3)) >> 5) & (f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu)) + n) &
                   0xFFFF;
        if (f.depth == 32)
            return n + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00);
    }
    std::uint32_t fc[3];
    for (int c = 0; c < 3; ++c)
        fc[c] = Ch(col, c) * ca / 255;
    const bool opaque = (first >> 24) == 255 && ca == 255;
    const std::uint32_t dw = 256 - a * ca / 255;
    const bool grey = fc[0] == fc[1] && fc[1] == fc[2];
    if (grey && (f.Spread565() || f.Spread555())) {
        const std::uint32_t mask = f.Spread565() ? 0x07E0F81Fu : 0x03E07C1Fu;
        const std::uint32_t sn = f.Spread565() ? ((n << 16) | (n & 0xF81F)) & mask : ((n << 16) | (n & 0x7C1F)) & mask;
        const std::uint32_t q = fc[0] >> 3;
        return opaque ? Fold(((sn * q) >> 5) & mask) : Fold(((sn * q + Spread(f, d) * (dw >> 3)) >> 5) & mask);
    }
    if (grey && f.depth == 32) {
        const std::uint32_t g = fc[0];
        if (opaque)
            return ((((n & 0xFF00) * g) >> 8) & 0xFF00) | ((((n & 0xFF00FF) * g) >> 8) & 0xFF00FF);
        return ((((d & 0xFF00) * dw + (n & 0xFF00) * g) >> 8) & 0xFF00) |
               ((((d & 0xFF00FF) * dw + (n & 0xFF00FF) * g) >> 8) & 0xFF00FF);
    }
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out += opaque ? (((n & f.m[c]) * fc[c]) >> 8) & f.m[c]
                      : (((d & f.m[c]) * dw + (n & f.m[c]) * fc[c]) >> 8) & f.m[c];
    return out;
}

std::uint32_t RefAddBlit(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color& col)
{
    if ((first & 0xFFFFFF) == 0)
        return d;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int s = f.shift[c];
        std::uint32_t sum;
        if (col == Color::White)
            sum = ((d & f.m[c]) + (n & f.m[c])) >> s;
        else
            sum = ((d & f.m[c]) >> s) +
                  ((((n & f.m[c]) >> s) * (Ch(col, c) * static_cast<std::uint32_t>(col.mAlpha) / 255)) >> 8);
        out |= std::min(sum, f.Max(c)) << s;
    }
    return out;
}

std::uint32_t RefMultiply(const Fmt& f, std::uint32_t d, std::uint32_t n, std::uint32_t first, const Color&)
{
    if ((first & 0xFFFFFF) == 0)
        return d;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int s = f.shift[c];
        out |= ((((d & f.m[c]) >> s) * ((n & f.m[c]) >> s)) >> f.bits[c]) << s;
    }
    return out;
}

class SurfaceDrawTest : public DisplayFixture {
protected:
    std::vector<std::uint32_t> Read(DDImage& image)
    {
        std::vector<std::uint32_t> out(kW * kH);
        pd::Locked l;
        pd::lock(image.GetSurface(), l);
        const int depth = pd::info(image.GetSurface()).format.bits;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto* p = static_cast<const std::uint8_t*>(l.pixels) + y * l.pitch + x * (depth / 8);
                std::uint32_t v = 0;
                std::memcpy(&v, p, depth / 8);
                out[y * kW + x] = v;
            }
        pd::unlock(image.GetSurface());
        return out;
    }
};

TEST_F(SurfaceDrawTest, RoutinesMatchTheReferenceOnEveryLayout)
{
    // The source: 6 x 3, a row of opaque, transparent and translucent runs, and two more rows.
    const std::uint32_t sourcePixels[] = {
        0xFFFF8040, 0xFF20C0E0, 0x00000000, 0x00000000, 0x80FF0000, 0x40FFFFFF, 0xFF000000, 0xFFFFFFFF, 0xC0102030,
        0xFF808080, 0x00FF00FF, 0xFF00FF00, 0x20406080, 0xFF123456, 0xFF654321, 0x00000000, 0xFFABCDEF, 0xFF000000,
    };
    const Color colours[] = {Color::White, Color(128, 128, 128, 255), Color(255, 128, 0, 255),
                             Color(200, 100, 50, 128)};
    const Layout layouts[] = {
        {"565", pd::format_rgb565()}, {"555", pd::format_rgb555()}, {"8888", pd::format_xrgb8888()}};
    for (const Layout& layout : layouts) {
        SimulatedDesktop desktop(Desktop(1024, 768, layout.format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        const Fmt f{layout.format.bits,
                    {layout.format.blue_mask, layout.format.green_mask, layout.format.red_mask},
                    {display.mBlueBits, display.mGreenBits, display.mRedBits},
                    {display.mBlueShift, display.mGreenShift, display.mRedShift}};
        MemoryImage source;
        source.SetBits(sourcePixels, 6, 3);
        const std::uint32_t* native = source.GetPremultipliedNativeData(&display);
        auto nativeAt = [&](int u, int v) { return native[v * 6 + u]; };
        // The first pixel of (u, v)'s run of one alpha class, or of one colour class.
        auto runStart = [&](int u, int v, bool byColour) {
            auto cls = [&](std::uint32_t n) {
                return byColour ? ((n & 0xFFFFFF) != 0 ? 1 : 0) : ((n >> 24) == 0 ? 0 : (n >> 24) == 255 ? 1 : 2);
            };
            int s = u;
            while (s > 1 && cls(nativeAt(s - 1, v)) == cls(nativeAt(u, v)))
                --s;
            return nativeAt(std::max(s, 1), v);
        };

        using Draw = std::function<void(DDImage&, const Color&)>;
        using Ref = std::function<std::uint32_t(int x, int y, std::uint32_t d, const Color&)>;
        const Rect fillRect(2, 1, 7, 5);
        auto insideFill = [&](int x, int y) { return x >= 2 && x < 9 && y >= 1 && y < 6; };
        // Blits copy the source's columns 1..5 of all rows to (3, 2).
        auto blitPixel = [&](int x, int y, bool mirrored, int& u, int& v) {
            if (x < 3 || x >= 8 || y < 2 || y >= 5)
                return false;
            u = mirrored ? 1 + (7 - x) : 1 + (x - 3);
            v = y - 2;
            return true;
        };
        struct Case {
            const char* name;
            Draw draw;
            Ref ref;
        };
        const std::vector<Case> cases = {
            {"fill", [&](DDImage& d, const Color& c) { d.NormalFillRect(fillRect, c); },
             [&](int x, int y, std::uint32_t d, const Color& c) { return insideFill(x, y) ? RefFill(f, d, c) : d; }},
            {"additive fill", [&](DDImage& d, const Color& c) { d.AdditiveFillRect(fillRect, c); },
             [&](int x, int y, std::uint32_t d, const Color& c) { return insideFill(x, y) ? RefAdd(f, d, c) : d; }},
            {"line",
             [&](DDImage& d, const Color& c) {
                 d.NormalDrawLine(2.5, 3.0, 6.0, 5.0, Color(c.mRed, c.mGreen, c.mBlue));
             },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 // Start pixel (2, 3), then columns 3..6 rising by the error term.
                 const bool on = (x == 2 && y == 3) || (x == 3 && y == 3) || (x == 4 && y == 4) || (x == 5 && y == 5) ||
                                 (x == 6 && y == 5);
                 return on ? RefLine(f, d, Color(c.mRed, c.mGreen, c.mBlue)) : d;
             }},
            {"blit", [&](DDImage& d, const Color& c) { d.NormalBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, false, u, v) ? RefBlit(f, d, nativeAt(u, v), runStart(u, v, false), c) : d;
             }},
            {"mirrored blit",
             [&](DDImage& d, const Color& c) { d.NormalBlitMirrored(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, true, u, v) ? RefBlit(f, d, nativeAt(u, v), runStart(u, v, false), c) : d;
             }},
            {"additive blit", [&](DDImage& d, const Color& c) { d.AdditiveBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, false, u, v) ? RefAddBlit(f, d, nativeAt(u, v), runStart(u, v, true), c) : d;
             }},
            {"multiply blit", [&](DDImage& d, const Color& c) { d.MultiplyBlit(&source, 3, 2, Rect(1, 0, 5, 3), c); },
             [&](int x, int y, std::uint32_t d, const Color& c) {
                 int u, v;
                 return blitPixel(x, y, false, u, v) ? RefMultiply(f, d, nativeAt(u, v), runStart(u, v, true), c) : d;
             }},
        };
        for (const Case& test : cases)
            for (const Color& colour : colours) {
                SCOPED_TRACE(std::string(layout.name) + " " + test.name + " colour " + std::to_string(colour.ToInt()));
                // A destination with a varied opaque pattern.
                std::vector<std::uint32_t> pattern(kW * kH);
                for (int i = 0; i < kW * kH; ++i)
                    pattern[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A1B2C % 0xFFFFFF);
                DDImage dest(&display);
                dest.SetBits(pattern.data(), kW, kH);
                ASSERT_TRUE(dest.GenerateSurface());
                const std::vector<std::uint32_t> before = Read(dest);
                test.draw(dest, colour);
                const std::vector<std::uint32_t> after = Read(dest);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const std::uint32_t expected = test.ref(x, y, before[y * kW + x], colour);
                        if (after[y * kW + x] != expected && ++wrong <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << after[y * kW + x]
                                          << " expected " << expected << " (was " << before[y * kW + x] << ")";
                    }
            }
    }
}

TEST_F(SurfaceDrawTest, OpaqueWhiteFillsAndSaturation)
{
    const struct {
        pd::PixelFormat format;
        std::uint32_t white;
    } cases[] = {{pd::format_rgb565(), 0xFFFF}, {pd::format_rgb555(), 0x7FFF}, {pd::format_xrgb8888(), 0x00FEFEFE}};
    for (const auto& c : cases) {
        SimulatedDesktop desktop(Desktop(1024, 768, c.format));
        DDInterface& display = app->mDisplay != nullptr ? *app->mDisplay : Make(32, 32, true);
        ASSERT_EQ(display.Init(window, true), RESULT_OK);
        DDImage image(&display);
        std::vector<std::uint32_t> black(4 * 2, 0xFF000000u);
        image.SetBits(black.data(), 4, 2);
        ASSERT_TRUE(image.NormalFillRect(Rect(0, 0, 2, 2), Color::White));
        ASSERT_TRUE(image.AdditiveFillRect(Rect(2, 0, 2, 1), Color(255, 255, 255, 255)));
        ASSERT_TRUE(image.AdditiveFillRect(Rect(2, 1, 2, 1), Color(255, 255, 255, 0)));
        pd::Locked l;
        pd::lock(image.GetSurface(), l);
        auto at = [&](int x, int y) {
            std::uint32_t v = 0;
            std::memcpy(&v, static_cast<const std::uint8_t*>(l.pixels) + y * l.pitch + x * (c.format.bits / 8),
                        c.format.bits / 8);
            return v;
        };
        EXPECT_EQ(at(0, 0), c.white);
        EXPECT_EQ(at(1, 1), c.white);
        EXPECT_EQ(at(2, 0), c.format.red_mask | c.format.green_mask | c.format.blue_mask);
        EXPECT_EQ(at(3, 1), 0u);
        pd::unlock(image.GetSurface());
    }
}

} // namespace

namespace {

using namespace Wren;
using namespace displaytest;

class SurfaceDispatchTest : public DisplayFixture {
protected:
    DDInterface& Start()
    {
        desktop = std::make_unique<SimulatedDesktop>(Desktop(1024, 768, pd::format_rgb565()));
        DDInterface& display = Make(32, 32, true);
        EXPECT_EQ(display.Init(window, true), RESULT_OK);
        return display;
    }
    std::unique_ptr<SimulatedDesktop> desktop;
};

// A draw that draws nothing keeps the image's only pixels, with or without a surface.
TEST_F(SurfaceDispatchTest, DrawsThatDrawNothingKeepThePixels)
{
    DDInterface& display = Start();
    const std::uint32_t pixels[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (bool withSurface : {false, true}) {
        SCOPED_TRACE(withSurface);
        DDImage image(&display);
        image.SetBits(pixels, 2, 2);
        if (withSurface) {
            ASSERT_TRUE(image.GenerateSurface());
        }
        image.FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0), 3);
        image.Blit(nullptr, 0, 0, Rect(0, 0, 1, 1), Color::White, DRAWMODE_NORMAL);
        image.Blit(&image, 0, 0, Rect(0, 0, 1, 1), Color::White, 3);
        ASSERT_NE(image.mBits, nullptr);
        EXPECT_EQ(image.mBits[3], 0xFFA0B0C0u);
    }
}

TEST_F(SurfaceDispatchTest, OpaqueImagesDrawOnTheirSurfaceAndReadBackOpaque)
{
    DDInterface& display = Start();
    DDImage image(&display);
    std::vector<std::uint32_t> grey(8 * 6, 0xFF808080u);
    image.SetBits(grey.data(), 8, 6);
    const std::int32_t changes = image.mBitsChangedCount;
    // A horizontal line becomes the fill of (1, 3, 5, 1).
    image.DrawLine(5.7, 3.0, 1.2, 3.0, Color(255, 0, 0), DRAWMODE_NORMAL);
    ASSERT_NE(image.GetSurface(), nullptr);
    EXPECT_EQ(image.mBits, nullptr) << "the surface holds the only copy";
    const std::uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(image.mBitsChangedCount, changes);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bits[3 * 8 + x], (x >= 1 && x <= 5) ? 0xFFF80000u : 0xFF808080u) << x;
    for (int i = 0; i < 8 * 6; ++i)
        EXPECT_EQ(bits[i] >> 24, 0xFFu);

    // Draw mode 2 multiplies on the surface: black source pixels leave the destination as it is.
    DDImage source(&display);
    const std::uint32_t sourcePixels[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080};
    source.SetBits(sourcePixels, 3, 1);
    image.Blit(&source, 0, 0, Rect(0, 0, 3, 1), Color::White, DRAWMODE_MULTIPLY);
    bits = image.GetBits();
    EXPECT_EQ(bits[0], 0xFF808080u);
    // White scales each channel by (2^bits - 1) / 2^bits: 5-bit 16 becomes 15, 6-bit 32 becomes 31.
    EXPECT_EQ(bits[1], 0xFF787C78u);
    EXPECT_NE(bits[2], 0xFF808080u);
}

} // namespace
