// A game frame's star effects on the software path: 600 turned, scaled, additive 16 x 16 stars
// (the particles of the take, open and tip effects) updated and drawn over an 800 x 600 scene
// copied into the frame, against the plain copy of that scene alone and against the game's 33 ms
// step. The stars never end (endless particles), so every iteration is the same full load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/obj_image_cache.h"
#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "gui/renderers/effect_renderers.h"
#include "gui/app/game_random.h"
#include "gui/renderers/renderer_host.h"
#include "gui/renderers/spot_renderer.h"
#include "logic/game.h"
#include "ratio_reporter.h"
#include "step_budget.h"

namespace {

namespace gui = ravel::gloam::gui;
using V = ravel::math::Vector2f;

class BenchHost : public gui::RendererHost {
public:
    ravel::gloam::logic::Game& game() override { return game_; }
    ravel::gloam::core::ObjImagesCache& images_cache() override { return images_; }
    ravel::gloam::core::ImagePtr presentation_image(const std::string&) override { return {}; }
    void add_renderer(const std::shared_ptr<gui::BasicRenderer>&) override {}
    void show_tip(ravel::gloam::logic::MaterialObj*) override {}
    void hold_level_complete() override {}
    void release_level_complete() override {}

private:
    ravel::gloam::logic::Game game_;
    ravel::gloam::core::ObjImagesCache images_;
};

std::unique_ptr<Wren::MemoryImage> picture(int w, int h, std::uint32_t (*colour)(int x, int y))
{
    auto image = std::make_unique<Wren::MemoryImage>();
    image->Create(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = colour(x, y);
    return image;
}

std::unique_ptr<Wren::MemoryImage> scene()
{
    return picture(800, 600, [](int x, int y) {
        return 0xff000000u | static_cast<std::uint32_t>((x * 7) & 0xff) << 16 |
               static_cast<std::uint32_t>((y * 5) & 0xff) << 8 | static_cast<std::uint32_t>((x + y) & 0xff);
    });
}

// A soft round star.
std::unique_ptr<Wren::MemoryImage> star()
{
    return picture(16, 16, [](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
        const auto a = static_cast<std::uint32_t>(std::max(0.0f, 255.0f - d * 32.0f));
        return a << 24 | 0xfff0c0u;
    });
}

// 600 endless stars spread over the screen, each turned and scaled; they stay where they are, so
// every iteration draws all of them.
std::shared_ptr<gui::EffectRendererSimple> stars(BenchHost& host, Wren::MemoryImage* image)
{
    ravel::gloam::seed_game_random(3);
    gui::EffectRendererSimple::Particles particles;
    for (int i = 0; i < 600; ++i) {
        const V at(ravel::gloam::random_float(0, 800), ravel::gloam::random_float(0, 600));
        auto s = std::make_shared<gui::SpotRenderer>(
            host, image, gui::SpotRenderer::Motion{at, ravel::gloam::random_float(0, 6.28f), V(), V()},
            gui::SpotRenderer::Timing{0.0f, 1.0f, 1.0f}, true, 5000, true, true);
        s->set_scale(ravel::gloam::random_float(0.9f, 1.1f));
        particles.push_back({0.0f, std::move(s)});
    }
    return std::make_shared<gui::EffectRendererSimple>(host, std::move(particles));
}

void BM_FrameWith600Stars(benchmark::State& state)
{
    Wren::WrenAppBase app;
    Wren::InitTriangleSpanTable();
    BenchHost host;
    const auto background = scene();
    const auto image = star();
    const auto effect = stars(host, image.get());
    Wren::MemoryImage frame;
    frame.Create(800, 600);
    for (auto _ : state) {
        Wren::Graphics g(&frame);
        g.DrawImage(background.get(), 0, 0);
        effect->update(0.033f);
        effect->draw(g);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    state.counters["stars"] = static_cast<double>(effect->particles().size());
    // The share of the frame the stars changed (a frame that drew no star is no measure).
    Wren::MemoryImage plain;
    plain.Create(800, 600);
    Wren::Graphics(&plain).DrawImage(background.get(), 0, 0);
    std::size_t changed = 0;
    for (int i = 0; i < 800 * 600; ++i)
        changed += frame.GetBits()[i] != plain.GetBits()[i];
    state.counters["changed"] = static_cast<double>(changed) / (800.0 * 600.0);
}
BENCHMARK(BM_FrameWith600Stars)->Unit(benchmark::kMicrosecond);

void BM_PlainFrameCopy(benchmark::State& state)
{
    Wren::WrenAppBase app;
    const auto background = scene();
    Wren::MemoryImage frame;
    frame.Create(800, 600);
    for (auto _ : state) {
        Wren::Graphics g(&frame);
        g.DrawImage(background.get(), 0, 0);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Star effects in a software frame",
        {{"frame with 600 stars / plain copy of the frame", "BM_FrameWith600Stars", "BM_PlainFrameCopy"},
         {"frame with 600 stars / step", "BM_FrameWith600Stars", "BM_Step33ms/manual_time"}});
}
