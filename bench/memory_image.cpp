// Software blits of Wren::MemoryImage against the same composites done by pixman.
//
// The pictures are like the game's: an 800 x 600 layer that is not premultiplied, in patches about
// 2/5 transparent, 2/5 opaque and 1/5 translucent (MakeLayer), and a 64 x 64 sprite, an opaque disc
// with a soft edge (MakeDisc). Pairs measured in one run: the layer over an opaque destination (the
// screen's case), over a destination with alpha, and added; the sprite drawn at 100 places, over and
// added. Each is
// drawn the way the game draws, through Wren::Graphics::DrawImage (the clip, the blit's dispatch,
// its run walk and row kernels); the layer pairs also straight through MemoryImage::Blit. pixman
// works on premultiplied pixels, so its sources are premultiplied copies of ours, and it is timed
// onto each destination format that holds the pair's bytes: the ratio is to its fastest path.
//
// One more pair times a legacy SSE2 row right after an AVX2 row, against the same rows with the
// upper halves of the vector registers cleared between them: a 256-bit row that returns with them
// dirty makes the SSE2 row pay the processor's transition penalty (large on some Intel processors,
// none on others), and the ratio shows it.
//
// At the start the program prints the processor (model, family, model number) and the form of
// rows each kind of blit runs; at the end, per pair, our median time divided by pixman's fastest.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/blend_rows.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "ratio_reporter.h"
#include "sprite_pixels.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// A layer in 40 x 20 patches: of every five, two transparent, two opaque, one translucent (its alpha
// sweeping 1..254 across the patch); colours hashed per pixel.
std::vector<std::uint32_t> MakeLayer(int w, int h)
{
    std::minstd_rand random(70);
    const int patchesAcross = (w + 39) / 40;
    std::vector<std::uint32_t> patches(static_cast<std::size_t>(patchesAcross) * ((h + 19) / 20));
    for (std::uint32_t& p : patches)
        p = static_cast<std::uint32_t>(random() % 5);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t patch = patches[static_cast<std::size_t>(y / 20 * patchesAcross + x / 40)];
            std::uint32_t a = patch < 2 ? 0u : patch < 4 ? 255u : 1u + static_cast<std::uint32_t>((x % 40) * 253 / 39);
            const std::uint32_t rgb = static_cast<std::uint32_t>(random()) & 0xFFFFFFu;
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | rgb;
        }
    return px;
}

// An opaque disc filling the square, its edge fading to transparent over three pixels.
std::vector<std::uint32_t> MakeDisc(int size)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(size) * size);
    const double c = (size - 1) / 2.0, radius = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double edge = (radius - std::hypot(x - c, y - c)) / 3.0;
            const double a = edge <= 0 ? 0 : edge >= 1 ? 255 : std::floor(edge * 255);
            const std::uint32_t rgb =
                0x203040u + static_cast<std::uint32_t>(x * 3) * 0x10000u + static_cast<std::uint32_t>(y * 3);
            px[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint32_t>(a) << 24 | rgb;
        }
    return px;
}

// Where the 100 sprites go: a 10 x 10 grid over the screen, shifted by odd steps so that their rows
// start at every alignment.
struct Place {
    int x, y;
};

std::vector<Place> SpritePlaces()
{
    std::vector<Place> places;
    for (int i = 0; i < 100; ++i)
        places.push_back({(i % 10) * 73 + i % 7, (i / 10) * 53 + i % 5});
    return places;
}

enum class Case { OverOpaque, OverAlpha, Additive, Sprite, SpriteAdditive };

bool IsSprite(Case c) { return c == Case::Sprite || c == Case::SpriteAdditive; }

struct Fixture {
    std::unique_ptr<Wren::MemoryImage> src;
    std::unique_ptr<Wren::MemoryImage> dest;
    std::vector<std::uint32_t> pmSrcPixels;
    std::vector<std::uint32_t> pmDestPixels;
    pixman_image_t* pmSrc = nullptr;
    pixman_image_t* pmDest = nullptr;
    bool destAlpha;

    Fixture(Case c, bool formerPicture, pixman_format_code_t pmDestFormat = PIXMAN_a8r8g8b8)
        : destAlpha(c == Case::OverAlpha)
    {
        const int size = IsSprite(c) ? 64 : 0;
        const int w = size ? size : kScreenW, h = size ? size : kScreenH;
        const auto pixels = formerPicture ? MakeSource(w, h) : size ? MakeDisc(size) : MakeLayer(w, h);
        src = std::make_unique<Wren::MemoryImage>();
        src->SetBits(pixels.data(), w, h, true);
        dest = std::make_unique<Wren::MemoryImage>();
        std::vector<std::uint32_t> background(static_cast<std::size_t>(kScreenW) * kScreenH,
                                              destAlpha ? 0x80406080u : 0xFF406080u);
        dest->SetBits(background.data(), kScreenW, kScreenH, true);
        if (!destAlpha)
            dest->ForceTransparencyFlags(false, false); // like the screen image

        pmSrcPixels = Premultiply(pixels);
        pmDestPixels = Premultiply(background);
        pmSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pmSrcPixels.data(), w * 4);
        pmDest = pixman_image_create_bits(pmDestFormat, kScreenW, kScreenH, pmDestPixels.data(), kScreenW * 4);
    }
    ~Fixture()
    {
        pixman_image_unref(pmSrc);
        pixman_image_unref(pmDest);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

bool IsAdditive(Case c) { return c == Case::Additive || c == Case::SpriteAdditive; }

int ModeOf(Case c) { return IsAdditive(c) ? Wren::DRAWMODE_ADDITIVE : Wren::DRAWMODE_NORMAL; }

std::vector<Place> PlacesOf(Case c, const Fixture& f, bool formerPicture = false)
{
    if (IsSprite(c) && !formerPicture)
        return SpritePlaces();
    return {{(kScreenW - f.src->mWidth) / 2, (kScreenH - f.src->mHeight) / 2}};
}

// Through the game's drawing path.
void WrenDraw(benchmark::State& state, Case c)
{
    Fixture f(c, false);
    const std::vector<Place> places = PlacesOf(c, f);
    Wren::Graphics g(f.dest.get());
    g.SetDrawMode(ModeOf(c));
    for (auto _ : state) {
        for (const Place& p : places)
            g.DrawImage(f.src.get(), p.x, p.y);
        benchmark::DoNotOptimize(f.dest->mBits);
    }
}

// Straight through the memory image's blit.
void WrenBlit(benchmark::State& state, Case c, bool formerPicture)
{
    Fixture f(c, formerPicture);
    const std::vector<Place> places = PlacesOf(c, f, formerPicture);
    const Wren::Rect srcRect(0, 0, f.src->mWidth, f.src->mHeight);
    for (auto _ : state) {
        for (const Place& p : places)
            f.dest->Blit(f.src.get(), p.x, p.y, srcRect, Wren::Color::White, ModeOf(c));
        benchmark::DoNotOptimize(f.dest->mBits);
    }
}

void PixmanBlit(benchmark::State& state, Case c, bool formerPicture, pixman_format_code_t destFormat)
{
    Fixture f(c, formerPicture, destFormat);
    const std::vector<Place> places = PlacesOf(c, f, formerPicture);
    const pixman_op_t op = IsAdditive(c) ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    const int w = f.src->mWidth, h = f.src->mHeight;
    for (auto _ : state) {
        for (const Place& p : places)
            pixman_image_composite32(op, f.pmSrc, nullptr, f.pmDest, 0, 0, 0, 0, p.x, p.y, w, h);
        benchmark::DoNotOptimize(f.pmDestPixels.data());
    }
}

// ---- a legacy SSE2 row after an AVX2 row ----

__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }

void RowsAfterAvx2(benchmark::State& state, bool clearBetween)
{
    using Wren::BlendRows::Level;
    constexpr int n = 256;
    std::vector<std::uint32_t> s(n), d(n, 0xFF406080u);
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(1 + i % 254) << 24 | (static_cast<std::uint32_t>(i) * 0x9E3779B1u >> 8);
    const bool avx2 = Wren::BlendRows::BestLevel() >= Level::Avx2;
    for (auto _ : state) {
        Wren::BlendRows::OverOpaque(d.data(), s.data(), n, Level::Avx2);
        if (clearBetween && avx2)
            ClearUpperHalves();
        Wren::BlendRows::OverOpaque(d.data(), s.data(), n, Level::Sse2);
        benchmark::DoNotOptimize(d.data());
    }
}

// The value of the first line of /proc/cpuinfo whose key is `key`.
std::string CpuInfoField(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.rfind(key, 0) != 0)
            continue;
        const std::string name = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        if (name == key)
            return colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    }
    return "unknown";
}

std::string ProcessorModel() { return CpuInfoField("model name"); }

} // namespace

int main(int argc, char** argv)
{
    namespace Rows = Wren::BlendRows;
    // --rows=scalar|sse2|avx2 fixes every kind of row to that form (capped at what the
    // processor has), to compare the forms; without it each kind runs the form timed
    // fastest at its first use.
    // The repetitions of ours and pixman's are interleaved unless the command line says otherwise,
    // so that a change of the machine's load falls on both sides of a pair.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool interleaveGiven = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        interleaveGiven = interleaveGiven || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
        const std::string arg = argv[i];
        if (arg.rfind("--rows=", 0) != 0) {
            args.push_back(argv[i]);
            continue;
        }
        const std::string form = arg.substr(7);
        const std::optional<Rows::Level> level = form == "scalar" ? Rows::Level::Scalar
                                                 : form == "sse2" ? Rows::Level::Sse2
                                                 : form == "avx2" ? std::optional(Rows::Level::Avx2)
                                                                  : std::nullopt;
        if (!level) {
            std::fprintf(stderr, "unknown form of rows: %s (scalar, sse2 or avx2)\n", form.c_str());
            return 2;
        }
        Rows::ForceLevel(level);
    }
    if (!interleaveGiven)
        args.push_back(interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    std::printf("Processor: %s (family %s, model %s); widest rows: %s\nRows each kind runs:", ProcessorModel().c_str(),
                CpuInfoField("cpu family").c_str(), CpuInfoField("model").c_str(),
                Rows::LevelName(Rows::BestLevel()));
    for (Rows::Rows kind : Rows::kAllRows)
        std::printf("%s %s: %s", kind == Rows::kAllRows[0] ? "" : ";", Rows::RowsName(kind),
                    Rows::LevelName(Rows::RowsLevel(kind)));
    std::printf("\n");
    struct Named {
        const char* name;
        Case c;
    };
    const Named cases[] = {{"LayerOverOpaque", Case::OverOpaque},
                           {"LayerOverAlpha", Case::OverAlpha},
                           {"LayerAdditive", Case::Additive},
                           {"Sprite64At100Places", Case::Sprite},
                           {"Sprite64At100PlacesAdded", Case::SpriteAdditive}};
    std::vector<benchratio::Pair> pairs;
    // pixman's peers of a pair, one per destination format that holds the same bytes: onto an
    // opaque destination both x8r8g8b8 and a8r8g8b8 (pixman's fast paths differ between them: its
    // SSE2 ADD is for a8r8g8b8 only), onto one with alpha a8r8g8b8. The ratio is to the fastest.
    const auto registerPixman = [](const std::string& name, Case c, bool formerPicture) {
        struct Format {
            pixman_format_code_t code;
            const char* name;
        };
        std::vector<std::string> peers;
        for (const Format format : {Format{PIXMAN_a8r8g8b8, "a8r8g8b8"}, Format{PIXMAN_x8r8g8b8, "x8r8g8b8"}}) {
            if (c == Case::OverAlpha && format.code != PIXMAN_a8r8g8b8)
                continue;
            peers.push_back("Pixman/" + name + "/" + format.name);
            benchmark::RegisterBenchmark(peers.back().c_str(), PixmanBlit, c, formerPicture, format.code);
        }
        return peers;
    };
    const auto pairOf = [](const std::string& label, const std::string& ours, const std::vector<std::string>& peers) {
        return benchratio::Pair{label, ours, peers.front(), {peers.begin() + 1, peers.end()}};
    };
    for (const Named& n : cases) {
        const std::string name = n.name;
        benchmark::RegisterBenchmark(("WrenDraw/" + name).c_str(), WrenDraw, n.c);
        if (!IsSprite(n.c))
            benchmark::RegisterBenchmark(("WrenBlit/" + name).c_str(), WrenBlit, n.c, false);
        const std::vector<std::string> peers = registerPixman(name, n.c, false);
        pairs.push_back(pairOf(name + " (DrawImage)", "WrenDraw/" + name, peers));
        if (!IsSprite(n.c))
            pairs.push_back(pairOf(name + " (Blit)", "WrenBlit/" + name, peers));
    }
    // The former picture (sprite_pixels.h), kept so that figures compare with the earlier ones.
    const char* formerNames[] = {"FormerOverOpaque", "FormerOverAlpha", "FormerAdditive", "FormerSprite64",
                                 "FormerSprite64Added"};
    for (const Named& n : cases) {
        const std::string name = formerNames[&n - cases];
        benchmark::RegisterBenchmark(("WrenBlit/" + name).c_str(), WrenBlit, n.c, true);
        pairs.push_back(pairOf(name, "WrenBlit/" + name, registerPixman(name, n.c, true)));
    }
    benchmark::RegisterBenchmark("Rows/Sse2AfterAvx2", RowsAfterAvx2, false);
    benchmark::RegisterBenchmark("Rows/Sse2AfterAvx2Cleared", RowsAfterAvx2, true);
    pairs.push_back(
        {"SSE2 row after AVX2 row / with upper cleared", "Rows/Sse2AfterAvx2", "Rows/Sse2AfterAvx2Cleared"});

    return benchratio::RunAndPrintRatios(argc, argv, "Time ratio, Wren / pixman", pairs);
}
