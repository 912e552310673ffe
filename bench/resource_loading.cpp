// Loading a manifest's group of pictures through the resource manager (shared-image table, alpha
// masks, palettising attempt, registration) against decoding the same files straight through
// libpng's simplified API and TurboJPEG, in the same run. Prints the ratio ours / theirs.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/resources/resource_manager.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "ratio_reporter.h"

namespace {

// Counts work out as follows: every fourth sprite (i = 0, 4, …, 20) also gets a mask, so 24
// sprites plus 6 masks make 30 PNG files; adding 8 JPEGs gives 38 files and 32 manifest entries,
// as the heading in main says.
constexpr int kPngCount = 24;
constexpr int kJpegCount = 8;
// Every picture is kSide x kSide, and BM_StraightDecoding's single buffer of kSide * kSide * 4
// bytes holds exactly one decoded BGRA picture.
constexpr int kSide = 160;

// A group "Bench" of sprites with alpha (PNG, some with an alpha mask image) and backgrounds
// (JPEG), in a folder of their own; the application's settings go there too.
struct Fixture {
    std::filesystem::path dir;
    std::vector<std::string> pngs;
    std::vector<std::string> jpegs;
    std::string manifest;

    Fixture()
    {
        // The random suffix gives each process its own folder, so two benchmark runs at once do
        // not share files or settings.
        dir = std::filesystem::temp_directory_path() / ("gloam-bench-res-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        platform::settings::set_root_folder(dir.string());
        platform::instance_lock::set_folder(dir.string());
        // The fixed seed makes the noise, and so the file contents and sizes, the same from run to
        // run.
        std::mt19937 rng(11);
        std::vector<std::uint32_t> pixels(kSide * kSide);
        std::string body;
        auto write = [&](const std::string& name, bool jpeg, int seed) {
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const int dx = x - kSide / 2;
                    const int dy = y - kSide / 2;
                    // Opaque inside the disc of radius kSide / 2 = 80 centred on the picture and
                    // transparent outside it; for example, corner (0, 0) gives 80² + 80² = 12800 ≥
                    // 6400, so its alpha is 0.
                    const std::uint32_t alpha = dx * dx + dy * dy < (kSide / 2) * (kSide / 2) ? 0xFF : 0x00;
                    // Packed as alpha, red, green, blue from the top byte down; blue takes only 6
                    // random bits (0..63).
                    pixels[y * kSide + x] = (alpha << 24) | (std::uint32_t((x * seed) & 0xFF) << 16) |
                                            (std::uint32_t((y + seed) & 0xFF) << 8) | (rng() & 0x3F);
                }
            ImageLib::Image image(kSide, kSide, pixels.data());
            const std::string path = (dir / name).string();
            jpeg ? ImageLib::WriteJPEGImage(path, image) : ImageLib::WritePNGImage(path, image);
            // The pixels belong to the vector reused for every file, so the Image is detached from
            // them before it goes away.
            image.bits = nullptr;
            return path;
        };
        for (int i = 0; i < kPngCount; ++i) {
            pngs.push_back(write("sprite" + std::to_string(i) + ".png", false, i + 3));
            body += " <Image id=\"S" + std::to_string(i) + "\" path=\"" + pngs.back() + "\"";
            if (i % 4 == 0) {
                const std::string mask = write("mask" + std::to_string(i) + ".png", false, i + 5);
                pngs.push_back(mask);
                body += " alphaimage=\"" + mask + "\"";
            }
            body += "/>\n";
        }
        for (int i = 0; i < kJpegCount; ++i) {
            jpegs.push_back(write("back" + std::to_string(i) + ".jpg", true, i + 7));
            body += " <Image id=\"B" + std::to_string(i) + "\" path=\"" + jpegs.back() + "\" nopal=\"\"/>\n";
        }
        // All entries sit in the single group "Bench", the name BM_LoadGroup loads and unloads.
        manifest = (dir / "resources.xml").string();
        std::ofstream(manifest) << "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Bench\">\n"
                                << body << "</Resources>\n</ResourceManifest>\n";
    }
    ~Fixture()
    {
        platform::settings::set_root_folder("");
        platform::instance_lock::set_folder("");
        std::filesystem::remove_all(dir);
    }
};

// A function-local static: the files are written on the first call, shared by both benchmarks, and
// removed at program exit.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadGroup(benchmark::State& state)
{
    // Each benchmark invocation gets a fresh application, and the manifest is parsed once, before
    // the timed loop.
    Wren::WrenAppBase app;
    Wren::ResourceManager& rm = *app.mResourceManager;
    if (!rm.ParseManifestFile(fixture().manifest)) {
        state.SkipWithError(rm.GetErrorText().c_str());
        return;
    }
    // Each timed iteration covers the load, the unload and the cleaning of the shared images.
    for (auto _ : state) {
        if (!rm.LoadGroup("Bench")) {
            state.SkipWithError(rm.GetErrorText().c_str());
            break;
        }
        // Released and dropped from the shared table, so the next iteration decodes again.
        rm.UnloadGroup("Bench");
        app.CleanSharedImages();
    }
}

void BM_StraightDecoding(benchmark::State& state)
{
    std::vector<png_byte> buffer(kSide * kSide * 4);
    // One decompressor handle serves every iteration and is destroyed after the loop.
    tjhandle jpeg = tjInitDecompress();
    for (auto _ : state) {
        for (const std::string& path : fixture().pngs) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            // The image must be zeroed with its version set before begin_read; the format is
            // chosen after it, and a row stride of 0 means rows packed at width * 4 bytes.
            png_image_begin_read_from_file(&image, path.c_str());
            image.format = PNG_FORMAT_BGRA;
            png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
            benchmark::DoNotOptimize(buffer.data());
        }
        for (const std::string& path : fixture().jpegs) {
            std::ifstream f(path, std::ios::binary);
            // The JPEG file is read into memory inside the timed loop, so file reading is part of
            // the peer's time too.
            std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), {});
            // Pitch 0 lets TurboJPEG use width * 4 bytes per row, the same layout as the PNG
            // output.
            tjDecompress2(jpeg, data.data(), data.size(), buffer.data(), kSide, 0, kSide, TJPF_BGRA, 0);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    tjDestroy(jpeg);
}

BENCHMARK(BM_LoadGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightDecoding)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Loading a group of 32 pictures (6 with alpha masks) against decoding the 38 files",
        {{"LoadGroup / libpng + TurboJPEG", "BM_LoadGroup", "BM_StraightDecoding"}});
}
