// Decoding cost of our PNG and JPEG readers against libpng's simplified API and TurboJPEG on the
// same files, in the same run. Prints the ratio ours / theirs for each format (medians of the
// repetitions).
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"
#include "ratio_reporter.h"

namespace {

// Side of the square test picture; each reference decode writes into a buffer of kSide * kSide * 4
// bytes, that is 512 * 512 * 4 = 1,048,576 bytes of BGRA.
constexpr int kSide = 512;

struct Files {
    std::filesystem::path dir;
    std::string png, jpg;
    std::vector<unsigned char> jpgBytes;

    Files()
    {
        // A random suffix gives each run its own folder under the system's temporary directory.
        dir = std::filesystem::temp_directory_path() / ("gloam-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        ImageLib::Image img(kSide, kSide, new std::uint32_t[kSide * kSide]);
        // The fixed seed makes the low-bit noise, and so both encoded files, the same in every
        // run.
        std::mt19937 rng(7);
        // Pixel (x, y) packs (x + y), x and y into the top three bytes and 5 random bits into the
        // lowest; for x = 3, y = 2 that is 0x05030200 plus noise 0..0x1F.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                img.bits[y * kSide + x] = (std::uint32_t((x + y) & 0xFF) << 24) | (std::uint32_t(x & 0xFF) << 16) |
                                          (std::uint32_t(y & 0xFF) << 8) | (rng() & 0x1F);
        png = (dir / "bench.png").string();
        jpg = (dir / "bench.jpg").string();
        ImageLib::WritePNGImage(png, img);
        ImageLib::WriteJPEGImage(jpg, img);
        std::ifstream f(jpg, std::ios::binary);
        jpgBytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The folder and both files are removed when the static instance is destroyed at program exit.
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& files()
{
    // Function-local static: the files are written once, at the first call, and shared by all four
    // benchmarks.
    static Files f;
    return f;
}

// Items are pixels: iterations times 262,144, so the report shows pixels per second; the name
// argument is not used.
void Record(benchmark::State& state, const char*) { state.SetItemsProcessed(state.iterations() * kSide * kSide); }

void BM_OursPng(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration allocates and frees a decoded image, so that cost is part of our timing.
        std::unique_ptr<ImageLib::Image> img(ImageLib::ReadPNGImage(files().png));
        benchmark::DoNotOptimize(img->bits);
    }
    Record(state, "ours_png");
}

void BM_LibpngSimplified(benchmark::State& state)
{
    std::vector<png_byte> buffer(kSide * kSide * 4);
    for (auto _ : state) {
        // Zero-initialised with the version set, as libpng's simplified reader requires before
        // begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, files().png.c_str());
        // The format is chosen after begin_read; a row stride of 0 asks for tightly packed rows.
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    Record(state, "libpng_png");
}

void BM_OursJpeg(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<ImageLib::Image> img(ImageLib::ReadJPEGImage(files().jpg));
        benchmark::DoNotOptimize(img->bits);
    }
    Record(state, "ours_jpeg");
}

void BM_TurboJpeg(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kSide * kSide * 4);
    // The handle is made once, outside the loop, so only reading and decoding are timed.
    tjhandle h = tjInitDecompress();
    for (auto _ : state) {
        // Read the file each time, as our reader does.
        std::ifstream f(files().jpg, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), {});
        tjDecompress2(h, data.data(), data.size(), buffer.data(), kSide, 0, kSide, TJPF_BGRA, 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    tjDestroy(h);
    Record(state, "turbojpeg_jpeg");
}

BENCHMARK(BM_OursPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each pair lists our benchmark first and the reference second; the names must match those
    // registered above.
    return benchratio::RunAndPrintRatios(argc, argv, "PNG and JPEG decoding time ratios, 512 x 512 pictures",
                                         {{"PNG / libpng simplified", "BM_OursPng", "BM_LibpngSimplified"},
                                          {"JPEG / TurboJPEG", "BM_OursJpeg", "BM_TurboJpeg"}});
}
