// One frame of a test scene drawn through the hardware renderer against the
// same frame drawn in software.
//
// The scene: an 800 x 600 opaque background and 200 rotated, alpha-blended
// 64 x 64 sprites. The renderer draws on an off-screen device (SDL's software
// renderer: the machine has no graphics card), then the frame is read back as
// the display does before it presents; the software side draws into an
// opaque 800 x 600 memory image as the 2-D screen image does. The program
// prints each frame time and the ratio renderer / software.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/d3d/d3d_interface.h"
#include "framework/graphics/memory_image.h"
#include "ratio_reporter.h"
#include "sprite_pixels.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSprites = 200;

struct Scene {
    Wren::MemoryImage background;
    Wren::MemoryImage sprite;

    Scene()
    {
        const auto pixels = MakeSource(kWidth, kHeight);
        std::vector<std::uint32_t> opaque(pixels);
        for (std::uint32_t& p : opaque)
            p |= 0xFF000000;
        background.SetBits(opaque.data(), kWidth, kHeight, true);
        const auto spritePixels = MakeSource(64, 64);
        sprite.SetBits(spritePixels.data(), 64, 64, true);
    }

    // Where sprite i goes and how far it is turned.
    static void Place(int i, float& x, float& y, double& angle)
    {
        x = static_cast<float>((i * 97) % (kWidth - 64));
        y = static_cast<float>((i * 61) % (kHeight - 64));
        angle = 0.03 * i;
    }
};

void Renderer(benchmark::State& state)
{
    Scene scene;
    Wren::D3DInterface renderer;
    if (!renderer.Init(platform::render::DevicePtr(platform::render::open_offscreen_device(kWidth, kHeight)), kWidth,
                       kHeight, true)) {
        state.SkipWithError(renderer.mLastError.c_str());
        return;
    }
    const Wren::Rect screen(0, 0, kWidth, kHeight);
    std::vector<std::uint32_t> frame;
    for (auto _ : state) {
        renderer.Blit(&scene.background, 0, 0, screen, Wren::Color::White, Wren::DRAWMODE_NORMAL, false);
        for (int i = 0; i < kSprites; ++i) {
            float x, y;
            double angle;
            Scene::Place(i, x, y, angle);
            renderer.BlitRotated(&scene.sprite, x, y, screen, Wren::Color::White, Wren::DRAWMODE_NORMAL, angle, 32, 32,
                                 Wren::Rect(0, 0, 64, 64));
        }
        renderer.EndScene();
        int w = 0, h = 0;
        renderer.ReadFrame(w, h, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    renderer.Cleanup();
}

void Software(benchmark::State& state)
{
    Scene scene;
    Wren::MemoryImage screenImage;
    std::vector<std::uint32_t> black(static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000);
    screenImage.SetBits(black.data(), kWidth, kHeight, true);
    screenImage.ForceTransparencyFlags(false, false); // like the screen image
    const Wren::Rect screen(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        screenImage.Blit(&scene.background, 0, 0, screen, Wren::Color::White, Wren::DRAWMODE_NORMAL);
        for (int i = 0; i < kSprites; ++i) {
            float x, y;
            double angle;
            Scene::Place(i, x, y, angle);
            screenImage.BlitRotated(&scene.sprite, x, y, Wren::Rect(0, 0, 64, 64), screen, Wren::Color::White,
                                    Wren::DRAWMODE_NORMAL, angle, 32, 32);
        }
        benchmark::DoNotOptimize(screenImage.mBits);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Renderer/Frame", Renderer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Software/Frame", Software)->Unit(benchmark::kMillisecond);
    return benchratio::RunAndPrintRatios(argc, argv, "Frame time ratio, renderer / software",
                                         {{"Frame", "Renderer/Frame", "Software/Frame"}});
}
