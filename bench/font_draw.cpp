// Drawing a 100-character string with a two-layer image font (face and shadow, made by the font
// page writer) against the same number of bare Graphics::DrawImagePart calls of the same glyph
// pictures. Prints the time ratio: what the font's queue, ordering and colour work cost on top of
// the blits themselves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/fonts/font_page_writer.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/text/helpers.h"
#include "ratio_reporter.h"

namespace {

// Shared images loaded from files, as the display's image table would give them.
class FileImageApp : public Wren::WrenAppBase {
public:
    // The key is the upper-cased path plus the variant, so paths differing only in case share one
    // entry. On the first request the file is decoded and its bits copied into a MemoryImage
    // stored in the table; if the file cannot be loaded, an empty reference is returned and
    // nothing is stored, so a later call tries again.
    Wren::SharedImageRef AcquireSharedImage(const std::string& path, const std::string& variant, bool* isNew,
                                            std::uint32_t) override
    {
        auto key = std::make_pair(Wren::UpperCase(path), variant);
        auto it = mSharedImages.find(key);
        if (isNew)
            *isNew = it == mSharedImages.end();
        if (it == mSharedImages.end()) {
            std::unique_ptr<ImageLib::Image> file(ImageLib::LoadImageFile(path, false));
            if (!file)
                return Wren::SharedImageRef();
            auto* image = new Wren::MemoryImage(this);
            image->SetBits(file->bits, file->width, file->height, true);
            it = mSharedImages.emplace(key, Wren::SharedImage{image, 0}).first;
        }
        return Wren::SharedImageRef(&it->second);
    }
};

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<FileImageApp> app;
    std::unique_ptr<Wren::ImageFont> font;
    std::unique_ptr<Wren::MemoryImage> target;
    std::wstring text;
    // The pictures the font draws for the text, in its drawing order.
    struct Picture {
        Wren::Image* image;
        int x, y;
        Wren::Rect src;
    };
    // Filled by the constructor from one real draw, so the bare benchmark blits exactly what
    // DrawString blits, in the same order.
    std::vector<Picture> pictures;

    Fixture()
    {
        folder =
            std::filesystem::temp_directory_path() / ("gloam-bench-font-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        Wren::FontPageOptions options;
        options.pointSize = 14;
        options.shadow = true;
        Wren::FontPageResult result;
        // On failure the constructor returns with font left null; both benchmarks check for that
        // and skip.
        if (!Wren::WriteFontPages(options, folder.string(), result)) {
            std::fprintf(stderr, "font page writer: %s\n", result.error.c_str());
            return;
        }
        app = std::make_unique<FileImageApp>();
        font = std::make_unique<Wren::ImageFont>(app.get(), result.descriptorPath);
        const std::wstring sample = L"The quick brown fox jumps over the lazy dog. ";
        // The 45-character sample is repeated three times (135 characters) and cut to 100.
        while (text.size() < 100)
            text += sample;
        text.resize(100);
        const int width = font->GetStringWidth(text);
        target = std::make_unique<Wren::MemoryImage>();
        // The target is 8 pixels wider than the string and 40 high, enough for the draw at (2, 24)
        // with its shadow.
        std::vector<std::uint32_t> px(static_cast<std::size_t>(width + 8) * 40, 0xFF203040);
        target->SetBits(px.data(), width + 8, 40, true);

        // The same pictures: shadow layer first, then the faces, as the font orders them.
        Wren::Graphics g(target.get());
        std::vector<Wren::Rect> areas;
        // One draw records a rectangle per character per layer into areas, which the loop below
        // reads with k.
        font->DrawStringWide(&g, 2, 24, text, Wren::Color::White, g.mClip, &areas, nullptr);
        const auto& layers = font->mActiveLayerList;
        // Pass 0 keeps shadow layers (negative base order), pass 1 the faces. k resets each pass
        // and counts every character–layer pair, found or not, so it indexes areas in step with
        // the draw.
        for (int pass = 0; pass < 2; ++pass) {
            std::size_t k = 0;
            for (std::size_t i = 0; i < text.size(); ++i)
                for (const Wren::ActiveFontLayer& layer : layers) {
                    const bool shadow = layer.mBaseLayer->mBaseOrder < 0;
                    const Wren::Rect* src = layer.FindRect(static_cast<std::uint32_t>(text[i]));
                    if (src && shadow == (pass == 0))
                        pictures.push_back({layer.mScaledImage, areas[k].mX, areas[k].mY, *src});
                    ++k;
                }
        }
    }
    ~Fixture()
    {
        // The font, made with the app's pointer, is released before the app; then the temporary
        // folder is removed, any error ignored through ec.
        font.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// One fixture, built on first use, serves both benchmarks, so they draw the same text into the
// same target.
Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_ImageFontDrawString(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.font) {
        state.SkipWithError("no font");
        return;
    }
    Wren::Graphics g(f.target.get());
    for (auto _ : state)
        f.font->DrawString(&g, 2, 24, f.text, Wren::Color::White, g.mClip);
    // Items are counted as blits per iteration in both benchmarks, so their rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.pictures.size()));
}
BENCHMARK(BM_ImageFontDrawString);

void BM_BareDrawImagePart(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.font) {
        state.SkipWithError("no font");
        return;
    }
    Wren::Graphics g(f.target.get());
    // Colorizing with white matches the colour DrawString is given, so the bare blits do the same
    // colour work per picture.
    g.SetColorizeImages(true);
    g.SetColor(Wren::Color::White);
    for (auto _ : state)
        for (const Fixture::Picture& p : f.pictures)
            g.DrawImagePart(p.image, p.x, p.y, p.src);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.pictures.size()));
}
BENCHMARK(BM_BareDrawImagePart);

} // namespace

int main(int argc, char** argv)
{
    // The ratio divides the first benchmark's time by the second's: the font's cost over its bare
    // blits.
    return benchratio::RunAndPrintRatios(
        argc, argv, "ImageFont::DrawString / bare DrawImagePart time ratio, 100 characters x 2 layers",
        {{"two-layer string vs its pictures", "BM_ImageFontDrawString", "BM_BareDrawImagePart"}});
}
