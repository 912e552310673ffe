// The display image's stretched and rotated draws on its surface against pixman's nearest and
// bilinear transforms of the same picture in the same run.
//
// A 256 x 256 sprite with soft edges and transparent holes is stretched to 512 x 384 (fast stretch:
// nearest samples) and turned by 0.5 radians about its middle (alpha-weighted bilinear), onto an
// opaque 800 x 600 surface of a 32-bit and of a 565 screen. pixman composites the same transform
// OVER an x8r8g8b8 or r5g6b5 picture of the same size, once with its nearest and once with its
// bilinear filter; its source is the premultiplied copy of ours. pixman works through the whole
// bounding box of the turned sprite, ours only through the spans that the source covers. At the end
// the program prints, per pair, our median time divided by pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/graphics/display/dd_image.h"
#include "framework/graphics/display/dd_interface.h"
#include "platform/display.h"
#include "platform/window.h"
#include "ratio_reporter.h"
#include "sprite_pixels.h"

namespace {

namespace pd = platform::display;

constexpr int kSrc = 256;
constexpr int kDstW = 800, kDstH = 600;
const Wren::Rect kStretchTo(144, 108, 512, 384);
constexpr double kAngle = 0.5;
constexpr float kTurnX = 272.0f, kTurnY = 172.0f; // the sprite's top-left before the turn: middle at (400, 300)

// A display of the dummy video driver on a simulated desktop of the format, with an opaque
// destination image on its surface and the sprite as a memory image.
struct Screen {
    pd::Desktop desktop;
    std::unique_ptr<Wren::WrenAppBase> app;
    platform::window::Handle window = nullptr;
    std::unique_ptr<Wren::MemoryImage> sprite;
    std::unique_ptr<Wren::DDImage> dest;

    explicit Screen(const pd::PixelFormat& format)
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        desktop.width = 1024;
        desktop.height = 768;
        desktop.format = format;
        desktop.refresh_hz = 60;
        pd::simulate_desktop(&desktop);
        platform::window::video_init();
        app = std::make_unique<Wren::WrenAppBase>();
        app->mScreenWidth = 64;
        app->mScreenHeight = 64;
        platform::window::CreateParams params;
        params.title = "surface transforms";
        params.width = 64;
        params.height = 64;
        window = platform::window::create(params);
        app->mMainWindow = window;
        app->mWindowedNow = true;
        app->mDisplay = std::make_unique<Wren::DDInterface>(app.get());
        app->mDisplay->Init(window, true);
        const std::vector<std::uint32_t> pixels = MakeSource(kSrc, kSrc);
        sprite = std::make_unique<Wren::MemoryImage>(app.get());
        sprite->SetBits(pixels.data(), kSrc, kSrc);
        dest = std::make_unique<Wren::DDImage>(app->mDisplay.get());
        const std::vector<std::uint32_t> background(static_cast<std::size_t>(kDstW) * kDstH, 0xFF406080u);
        dest->SetBits(background.data(), kDstW, kDstH);
        dest->GenerateSurface();
    }
    ~Screen()
    {
        dest.reset();
        sprite.reset();
        app.reset();
        platform::window::destroy(window);
        platform::window::video_quit();
        pd::simulate_desktop(nullptr);
    }
    bool Ready() const { return dest->GetSurface() != nullptr; }
};

void OursStretch(benchmark::State& state, pd::PixelFormat format)
{
    Screen s(format);
    if (!s.Ready()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        s.dest->BlitStretched(s.sprite.get(), kStretchTo, Wren::Rect(0, 0, kSrc, kSrc), Wren::Rect(0, 0, kDstW, kDstH),
                              Wren::Color::White, Wren::DRAWMODE_NORMAL, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStretchTo.mWidth * kStretchTo.mHeight);
}

void OursRotate(benchmark::State& state, pd::PixelFormat format)
{
    Screen s(format);
    if (!s.Ready()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        s.dest->BlitRotated(s.sprite.get(), kTurnX, kTurnY, Wren::Rect(0, 0, kSrc, kSrc),
                            Wren::Rect(0, 0, kDstW, kDstH), Wren::Color::White, Wren::DRAWMODE_NORMAL, kAngle,
                            kSrc / 2.0f, kSrc / 2.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSrc * kSrc);
}

// pixman: the same picture and placement; `rotate` chooses the turn, else the stretch.
void Pixman(benchmark::State& state, pixman_format_code_t format, int bytes, pixman_filter_t filter, bool rotate)
{
    std::vector<std::uint32_t> src = Premultiply(MakeSource(kSrc, kSrc));
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(kDstW) * kDstH * bytes, 0x55);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSrc, kSrc, src.data(), kSrc * 4);
    pixman_image_t* dstImage =
        pixman_image_create_bits(format, kDstW, kDstH, reinterpret_cast<std::uint32_t*>(dst.data()), kDstW * bytes);
    // Destination to source.
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    int boxX, boxY, boxW, boxH;
    if (rotate) {
        const double half = kSrc / 2.0;
        const double reach = half * (std::fabs(std::cos(kAngle)) + std::fabs(std::sin(kAngle)));
        boxX = static_cast<int>(std::floor(400 - reach));
        boxY = static_cast<int>(std::floor(300 - reach));
        boxW = boxH = static_cast<int>(std::ceil(2 * reach));
        pixman_f_transform_translate(&f, nullptr, -400.0, -300.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
        pixman_f_transform_translate(&f, nullptr, half, half);
    } else {
        boxX = kStretchTo.mX;
        boxY = kStretchTo.mY;
        boxW = kStretchTo.mWidth;
        boxH = kStretchTo.mHeight;
        pixman_f_transform_translate(&f, nullptr, -boxX, -boxY);
        pixman_f_transform_scale(&f, nullptr, double(kSrc) / boxW, double(kSrc) / boxH);
    }
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(srcImage, &t);
    pixman_image_set_filter(srcImage, filter, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, srcImage, nullptr, dstImage, boxX, boxY, 0, 0, boxX, boxY, boxW, boxH);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (rotate ? kSrc * kSrc : kStretchTo.mWidth * kStretchTo.mHeight));
    pixman_image_unref(srcImage);
    pixman_image_unref(dstImage);
}

} // namespace

int main(int argc, char** argv)
{
    const struct {
        const char* name;
        pd::PixelFormat ours;
        pixman_format_code_t peer;
        int bytes;
    } screens[] = {{"32", pd::format_xrgb8888(), PIXMAN_x8r8g8b8, 4}, {"565", pd::format_rgb565(), PIXMAN_r5g6b5, 2}};
    std::vector<benchratio::Pair> pairs;
    for (const auto& screen : screens) {
        const std::string n = screen.name;
        benchmark::RegisterBenchmark(("Wren/Stretch" + n).c_str(), OursStretch, screen.ours)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Pixman/StretchNearest" + n).c_str(), Pixman, screen.peer, screen.bytes,
                                     PIXMAN_FILTER_NEAREST, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Pixman/StretchBilinear" + n).c_str(), Pixman, screen.peer, screen.bytes,
                                     PIXMAN_FILTER_BILINEAR, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Wren/Rotate" + n).c_str(), OursRotate, screen.ours)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Pixman/RotateNearest" + n).c_str(), Pixman, screen.peer, screen.bytes,
                                     PIXMAN_FILTER_NEAREST, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Pixman/RotateBilinear" + n).c_str(), Pixman, screen.peer, screen.bytes,
                                     PIXMAN_FILTER_BILINEAR, true)
            ->Unit(benchmark::kMicrosecond);
        pairs.push_back({"stretch " + n + " / pixman nearest", "Wren/Stretch" + n, "Pixman/StretchNearest" + n});
        pairs.push_back({"stretch " + n + " / pixman bilinear", "Wren/Stretch" + n, "Pixman/StretchBilinear" + n});
        pairs.push_back({"rotated " + n + " / pixman nearest", "Wren/Rotate" + n, "Pixman/RotateNearest" + n});
        pairs.push_back({"rotated " + n + " / pixman bilinear", "Wren/Rotate" + n, "Pixman/RotateBilinear" + n});
    }
    return benchratio::RunAndPrintRatios(argc, argv, "Time ratio, Wren surface draws / pixman transforms", pairs);
}
