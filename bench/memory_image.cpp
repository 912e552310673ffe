// Software blits of Wren::MemoryImage against the same composites done by pixman.
//
// Pairs measured in one run: a full 800 x 600 alpha-blended blit onto an opaque destination (the
// screen's case) and onto a destination with alpha, a 64 x 64 sprite, and an additive blit. pixman
// works on premultiplied pixels, so its sources are premultiplied copies of ours. At the end the
// program prints, per pair, our median time divided by pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "ratio_reporter.h"
#include "sprite_pixels.h"

namespace {

struct Fixture {
    int w, h;
    bool destAlpha;
    std::unique_ptr<Wren::MemoryImage> src;
    std::unique_ptr<Wren::MemoryImage> dest;
    std::vector<std::uint32_t> pmSrcPixels;
    std::vector<std::uint32_t> pmDestPixels;
    pixman_image_t* pmSrc = nullptr;
    pixman_image_t* pmDest = nullptr;

    Fixture(int width, int height, bool withDestAlpha) : w(width), h(height), destAlpha(withDestAlpha)
    {
        const auto pixels = MakeSource(w, h);
        src = std::make_unique<Wren::MemoryImage>();
        src->SetBits(pixels.data(), w, h, true);
        dest = std::make_unique<Wren::MemoryImage>();
        std::vector<std::uint32_t> background(static_cast<std::size_t>(800) * 600,
                                              destAlpha ? 0x80406080u : 0xFF406080u);
        dest->SetBits(background.data(), 800, 600, true);
        if (!destAlpha)
            dest->ForceTransparencyFlags(false, false); // like the screen image

        pmSrcPixels = Premultiply(pixels);
        pmDestPixels = Premultiply(background);
        pmSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pmSrcPixels.data(), w * 4);
        pmDest = pixman_image_create_bits(destAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, 800, 600, pmDestPixels.data(),
                                          800 * 4);
    }
    ~Fixture()
    {
        pixman_image_unref(pmSrc);
        pixman_image_unref(pmDest);
    }
};

void WrenBlit(benchmark::State& state, int w, int h, bool destAlpha, int mode)
{
    Fixture f(w, h, destAlpha);
    const Wren::Rect srcRect(0, 0, w, h);
    for (auto _ : state) {
        f.dest->Blit(f.src.get(), (800 - w) / 2, (600 - h) / 2, srcRect, Wren::Color::White, mode);
        benchmark::DoNotOptimize(f.dest->mBits);
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void PixmanBlit(benchmark::State& state, int w, int h, bool destAlpha, pixman_op_t op)
{
    Fixture f(w, h, destAlpha);
    for (auto _ : state) {
        pixman_image_composite32(op, f.pmSrc, nullptr, f.pmDest, 0, 0, 0, 0, (800 - w) / 2, (600 - h) / 2, w, h);
        benchmark::DoNotOptimize(f.pmDestPixels.data());
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Wren/FullScreenOverOpaque", WrenBlit, 800, 600, false, 0);
    benchmark::RegisterBenchmark("Pixman/FullScreenOverOpaque", PixmanBlit, 800, 600, false, PIXMAN_OP_OVER);
    benchmark::RegisterBenchmark("Wren/FullScreenOverAlpha", WrenBlit, 800, 600, true, 0);
    benchmark::RegisterBenchmark("Pixman/FullScreenOverAlpha", PixmanBlit, 800, 600, true, PIXMAN_OP_OVER);
    benchmark::RegisterBenchmark("Wren/Sprite64OverOpaque", WrenBlit, 64, 64, false, 0);
    benchmark::RegisterBenchmark("Pixman/Sprite64OverOpaque", PixmanBlit, 64, 64, false, PIXMAN_OP_OVER);
    benchmark::RegisterBenchmark("Wren/FullScreenAdditive", WrenBlit, 800, 600, false, 1);
    benchmark::RegisterBenchmark("Pixman/FullScreenAdditive", PixmanBlit, 800, 600, false, PIXMAN_OP_ADD);

    return benchratio::RunAndPrintRatios(
        argc, argv, "Time ratio, Wren / pixman",
        {{"FullScreenOverOpaque", "Wren/FullScreenOverOpaque", "Pixman/FullScreenOverOpaque"},
         {"FullScreenOverAlpha", "Wren/FullScreenOverAlpha", "Pixman/FullScreenOverAlpha"},
         {"Sprite64OverOpaque", "Wren/Sprite64OverOpaque", "Pixman/Sprite64OverOpaque"},
         {"FullScreenAdditive", "Wren/FullScreenAdditive", "Pixman/FullScreenAdditive"}});
}
