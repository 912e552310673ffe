// One 512 x 512 object picture built by the object drawer onto a quad turned by 0.5 rad (colour
// pass, then the quad cut into area-sampled triangles), against pixman's affine transform of the
// same picture with its GOOD filter into a transparent picture of the same size. Prints the time
// ratio and the largest channel difference between the two results (premultiplied), over all
// pixels and over the pixels both sides draw fully opaque (the edges differ by filter: exact area
// coverage against pixman's sampling).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "gui/renderers/obj_drawer.h"
#include "gui/renderers/fixture_host.h"
#include "logic/quad_transform.h"
#include "ratio_reporter.h"

namespace {

using fixture::Vector2f;

constexpr int kSize = 512;
constexpr float kAngle = 0.5f;

struct Setup {
    fixture::Host host;
    boost::shared_ptr<Wren::MemoryImage> picture = boost::make_shared<Wren::MemoryImage>();
    ravel::gloam::logic::QuadTransform transform = fixture::quad(kSize, kSize, Vector2f(kSize / 2.0f, kSize / 2.0f));
    int width = 0, height = 0;
    // Source point (pixels) to destination: origin + x * ax + y * ay.
    Vector2f origin, ax, ay;

    Setup()
    {
        // Opaque, with smooth gradients and fine stripes, so that filtering shows.
        std::vector<std::uint32_t> bits(std::size_t(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const std::uint32_t r = std::uint32_t(x / 2), g = std::uint32_t(y / 2);
                const std::uint32_t b = ((x / 3 + y / 5) & 1) ? 230u : 20u;
                bits[std::size_t(y) * kSize + x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        picture->SetBits(bits.data(), kSize, kSize);
        host.add_presentation("big.png", picture, Vector2f(kSize / 2.0f, kSize / 2.0f));
        transform.size = Vector2f(kSize, kSize);
        transform.set_angle(kAngle);
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vector2f& c : transform.corners) {
            minX = std::min(minX, c.x), minY = std::min(minY, c.y);
            maxX = std::max(maxX, c.x), maxY = std::max(maxY, c.y);
        }
        width = int(maxX - minX) + 1;
        height = int(maxY - minY) + 1;
        const Vector2f min(minX, minY);
        origin = transform.map_point(Vector2f(0, 0), kSize, kSize) - min;
        ax = (transform.map_point(Vector2f(1, 0), kSize, kSize) - min - origin) / float(kSize);
        ay = (transform.map_point(Vector2f(0, 1), kSize, kSize) - min - origin) / float(kSize);
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

std::vector<std::uint32_t> gOurs, gPixman;

void BM_ObjDrawer(benchmark::State& state)
{
    Setup& s = TheSetup();
    ravel::gloam::gui::ObjDrawer drawer(s.host);
    for (auto _ : state) {
        drawer.clear_caches();
        const auto cache = drawer.presentation_cache("big.png", s.transform);
        benchmark::DoNotOptimize(cache->drawn->GetBits());
    }
    const auto cache = drawer.presentation_cache("big.png", s.transform);
    Wren::MemoryImage& drawn = *cache->drawn;
    gOurs.assign(drawn.GetBits(), drawn.GetBits() + std::size_t(drawn.GetWidth()) * drawn.GetHeight());
    if (drawn.GetWidth() != s.width || drawn.GetHeight() != s.height)
        state.SkipWithError("drawn picture of an unexpected size");
}

void BM_Pixman(benchmark::State& state)
{
    Setup& s = TheSetup();
    std::vector<std::uint32_t> src(s.picture->GetBits(), s.picture->GetBits() + std::size_t(kSize) * kSize);
    std::vector<std::uint32_t> dst(std::size_t(s.width) * s.height, 0u);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
    pixman_image_t* dstImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, dst.data(), s.width * 4);
    // Destination to source: the inverse of d = origin + M s with M = (ax ay).
    const double det = double(s.ax.x) * s.ay.y - double(s.ay.x) * s.ax.y;
    pixman_f_transform_t f;
    f.m[0][0] = s.ay.y / det, f.m[0][1] = -s.ay.x / det;
    f.m[1][0] = -s.ax.y / det, f.m[1][1] = s.ax.x / det;
    f.m[0][2] = -(f.m[0][0] * s.origin.x + f.m[0][1] * s.origin.y);
    f.m[1][2] = -(f.m[1][0] * s.origin.x + f.m[1][1] * s.origin.y);
    f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(srcImage, &t);
    pixman_image_set_filter(srcImage, PIXMAN_FILTER_GOOD, nullptr, 0);
    for (auto _ : state) {
        std::fill(dst.begin(), dst.end(), 0u);
        pixman_image_composite32(PIXMAN_OP_SRC, srcImage, nullptr, dstImage, 0, 0, 0, 0, 0, 0, s.width, s.height);
        benchmark::ClobberMemory();
    }
    gPixman = dst;
    pixman_image_unref(srcImage);
    pixman_image_unref(dstImage);
}

BENCHMARK(BM_ObjDrawer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond);

// Premultiplied channel c of a straight-alpha pixel.
int Premultiplied(std::uint32_t p, int shift)
{
    const int a = int(p >> 24);
    const int c = int((p >> shift) & 0xffu);
    return shift == 24 ? a : (c * a + 127) / 255;
}

} // namespace

int main(int argc, char** argv)
{
    const int result =
        benchratio::RunAndPrintRatios(argc, argv, "Time ratio, ours / pixman, 512 x 512 object on a turned quad",
                                      {{"object drawer / pixman GOOD", "BM_ObjDrawer", "BM_Pixman"}});
    if (gOurs.size() == gPixman.size() && !gOurs.empty()) {
        int all = 0, inside = 0;
        for (std::size_t i = 0; i < gOurs.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(Premultiplied(gOurs[i], shift) - int((gPixman[i] >> shift) & 0xffu));
                all = std::max(all, d);
                if ((gOurs[i] >> 24) == 255 && (gPixman[i] >> 24) == 255)
                    inside = std::max(inside, d);
            }
        std::printf("Largest channel difference to pixman: %d over all pixels, %d where both are opaque\n", all,
                    inside);
    }
    return result;
}
