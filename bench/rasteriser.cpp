// The software rasteriser against pixman: a rotated, bilinear-filtered, alpha-blended 800 x 600 image
// drawn into ARGB, 0x888 and 0x565 destinations, and the same quad through pixman's affine bilinear
// OVER composite into the matching pixman formats. pixman gets a clip region of the quad's rows, so
// that both sides composite the same pixels (without it pixman would also work through the rest of
// the quad's bounding box). Prints Mpixel/s (pixels of the quad) and, per destination, our median
// time divided by pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/rasteriser/rasterize_triangles.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSrcW = 800, kSrcH = 600;
constexpr int kDstW = 1024, kDstH = 900;
constexpr double kAngle = 0.2; // radians
constexpr double kQuadPixels = double(kSrcW) * kSrcH;

struct Setup {
    std::vector<std::uint32_t> texels;
    double cx = kDstW / 2.0, cy = kDstH / 2.0;
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0; // bounding box of the rotated quad

    Setup()
    {
        // Translucent texels, colour never above alpha, so that pixman's premultiplied reading and ours
        // see valid data.
        texels.resize(std::size_t(kSrcW) * kSrcH);
        for (int y = 0; y < kSrcH; ++y)
            for (int x = 0; x < kSrcW; ++x) {
                const std::uint32_t a = 128 + ((x ^ y) & 127);
                const std::uint32_t r = (x * a) / kSrcW, g = (y * a) / kSrcH, b = ((x + y) & 255) * a / 255;
                texels[std::size_t(y) * kSrcW + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (int i = 0; i < 4; ++i) {
            double x, y;
            Corner(i, x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        boxX = int(std::floor(minX));
        boxY = int(std::floor(minY));
        boxW = int(std::ceil(maxX)) - boxX;
        boxH = int(std::ceil(maxY)) - boxY;
    }

    // The quad's pixels as one box per destination row: those whose centre lies inside it.
    std::vector<pixman_box32_t> RowBoxes() const
    {
        double x[4], y[4];
        const int order[4] = {0, 1, 3, 2}; // around the quad
        for (int i = 0; i < 4; ++i)
            Corner(order[i], x[i], y[i]);
        std::vector<pixman_box32_t> boxes;
        for (int row = std::max(boxY, 0); row < std::min(boxY + boxH, kDstH); ++row) {
            const double yc = row + 0.5;
            double lo = 1e9, hi = -1e9;
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 1) % 4;
                if ((y[i] <= yc) == (y[j] <= yc))
                    continue;
                const double xc = x[i] + (yc - y[i]) * (x[j] - x[i]) / (y[j] - y[i]);
                lo = std::min(lo, xc);
                hi = std::max(hi, xc);
            }
            const int x0 = std::max(0, int(std::ceil(lo - 0.5)));
            const int x1 = std::min(kDstW, int(std::ceil(hi - 0.5)));
            if (x1 > x0)
                boxes.push_back(pixman_box32_t{x0, row, x1, row + 1});
        }
        return boxes;
    }

    // Corners in strip order: top-left, top-right, bottom-left, bottom-right.
    void Corner(int i, double& x, double& y) const
    {
        const double sx = (i & 1) != 0 ? kSrcW / 2.0 : -kSrcW / 2.0;
        const double sy = (i & 2) != 0 ? kSrcH / 2.0 : -kSrcH / 2.0;
        x = cx + sx * std::cos(kAngle) - sy * std::sin(kAngle);
        y = cy + sx * std::sin(kAngle) + sy * std::cos(kAngle);
    }
};

const Setup& TheSetup()
{
    static const Setup setup;
    return setup;
}

// Share of the quad's pixels that the draw changed (about 1 when both sides draw the same area).
template <typename Pixel>
double Coverage(const std::vector<Pixel>& dst, Pixel background)
{
    std::size_t changed = 0;
    for (Pixel p : dst)
        changed += p != background;
    return double(changed) / kQuadPixels;
}

template <typename Pixel>
void RunOurs(benchmark::State& state, int format)
{
    const Setup& s = TheSetup();
    std::vector<Pixel> dst(std::size_t(kDstW) * kDstH, Pixel(0x55555555u));
    std::vector<Wren::TexturedVertex> strip(4);
    for (int i = 0; i < 4; ++i) {
        double x, y;
        s.Corner(i, x, y);
        strip[i].x = float(x);
        strip[i].y = float(y);
        strip[i].u = (i & 1) != 0 ? 1.0f : 0.0f;
        strip[i].v = (i & 2) != 0 ? 1.0f : 0.0f;
        strip[i].color = 0;
    }
    Wren::RasterTexture texture;
    texture.bits = s.texels.data();
    texture.width = kSrcW;
    texture.height = kSrcH;
    texture.hasTransparency = true;
    const Wren::Rect clip(0, 0, kDstW, kDstH);
    for (auto _ : state) {
        Wren::RasterizeTriangleStrip(strip.data(), 4, &texture, Wren::Color(255, 255, 255, 255), clip, dst.data(),
                                     kDstW * int(sizeof(Pixel)), format, true, false);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(kQuadPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["coverage"] = Coverage(dst, Pixel(0x55555555u));
}

void RunPixman(benchmark::State& state, pixman_format_code_t format, int bytesPerPixel)
{
    const Setup& s = TheSetup();
    std::vector<std::uint32_t> src(s.texels);
    std::vector<std::uint8_t> dst(std::size_t(kDstW) * kDstH * bytesPerPixel, 0x55);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSrcW, kSrcH, src.data(), kSrcW * 4);
    pixman_image_t* dstImage = pixman_image_create_bits(
        format, kDstW, kDstH, reinterpret_cast<std::uint32_t*>(dst.data()), kDstW * bytesPerPixel);
    // Destination to source: rotate back about the quad's centre. Pixel centres map to pixel centres in
    // pixman; the small half-pixel difference to our corner sampling does not matter for speed.
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    pixman_f_transform_translate(&f, nullptr, -s.cx, -s.cy);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
    pixman_f_transform_translate(&f, nullptr, kSrcW / 2.0, kSrcH / 2.0);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(srcImage, &t);
    pixman_image_set_filter(srcImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<pixman_box32_t> boxes = s.RowBoxes();
    pixman_region32_t clip;
    pixman_region32_init_rects(&clip, boxes.data(), int(boxes.size()));
    pixman_image_set_clip_region32(dstImage, &clip);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, srcImage, nullptr, dstImage, s.boxX, s.boxY, 0, 0, s.boxX, s.boxY,
                                 s.boxW, s.boxH);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(kQuadPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    if (bytesPerPixel == 4) {
        std::vector<std::uint32_t> words(dst.size() / 4);
        std::memcpy(words.data(), dst.data(), dst.size());
        state.counters["coverage"] = Coverage(words, 0x55555555u);
    } else {
        std::vector<std::uint16_t> halves(dst.size() / 2);
        std::memcpy(halves.data(), dst.data(), dst.size());
        state.counters["coverage"] = Coverage(halves, std::uint16_t(0x5555));
    }
    pixman_image_unref(srcImage);
    pixman_image_unref(dstImage);
    pixman_region32_fini(&clip);
}

void BM_Rasteriser_ARGB(benchmark::State& state) { RunOurs<std::uint32_t>(state, Wren::kRasterFormatArgb); }
void BM_Rasteriser_888(benchmark::State& state) { RunOurs<std::uint32_t>(state, Wren::kRasterFormat888); }
void BM_Rasteriser_565(benchmark::State& state) { RunOurs<std::uint16_t>(state, Wren::kRasterFormat565); }
void BM_Pixman_a8r8g8b8(benchmark::State& state) { RunPixman(state, PIXMAN_a8r8g8b8, 4); }
void BM_Pixman_x8r8g8b8(benchmark::State& state) { RunPixman(state, PIXMAN_x8r8g8b8, 4); }
void BM_Pixman_r5g6b5(benchmark::State& state) { RunPixman(state, PIXMAN_r5g6b5, 2); }

// Timed by the wall clock, as the ratios and the closing line read the runs, so that the Mpixel/s
// counters in the table are the closing line's figures too (a rate counter divides by the CPU time
// otherwise, which a busy machine sets apart). The runs' names end in "/real_time".
BENCHMARK(BM_Rasteriser_ARGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pixman_a8r8g8b8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rasteriser_888)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pixman_x8r8g8b8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rasteriser_565)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pixman_r5g6b5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Wren::InitTriangleSpanTable();
    RatioReporter reporter;
    const int result =
        benchratio::RunAndPrintRatios(argc, argv, "Time ratio, ours / pixman, rotated bilinear blended quad",
                                      {{"ARGB", "BM_Rasteriser_ARGB/real_time", "BM_Pixman_a8r8g8b8/real_time"},
                                       {"0x888", "BM_Rasteriser_888/real_time", "BM_Pixman_x8r8g8b8/real_time"},
                                       {"0x565", "BM_Rasteriser_565/real_time", "BM_Pixman_r5g6b5/real_time"}},
                                      &reporter);
    // Millions of the quad's pixels a second, as the Mpixel/s counters count them.
    const auto rate = [&](const char* name) { return reporter.PerSecond(name, kQuadPixels / 1e6); };
    std::printf(
        "Mpixel/s of the %.0f-pixel quad: ARGB %.1f / %.1f, 0x888 %.1f / %.1f, 0x565 %.1f / %.1f (ours / pixman)\n",
        kQuadPixels, rate("BM_Rasteriser_ARGB/real_time"), rate("BM_Pixman_a8r8g8b8/real_time"),
        rate("BM_Rasteriser_888/real_time"), rate("BM_Pixman_x8r8g8b8/real_time"), rate("BM_Rasteriser_565/real_time"),
        rate("BM_Pixman_r5g6b5/real_time"));
    return result;
}
