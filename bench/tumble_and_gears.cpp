// One step of the Tumble and gears mini-games, and the gears' engagement search, against the
// game's 33 ms step.
//
// Timed:
// - the gears' engagement search with 64 axis points (an 8 x 8 grid 70 pixels apart, so that every
//   neighbour in a row or column meshes), 24 gears attached in chains and 16 free gears, with an
//   attach distance that reaches every axis, so that every free axis goes through the room and
//   loop rules: the target axis of every gear (what a frame draws) and the win test. Peer: the
//   same search done the literal way, a connection search for every pair of meshing gears;
// - one update and one draw at 800 x 600 of an 8 x 8 Tumble board with a row being dragged;
// - one update and one draw of the 64-point gears game with 64 x 64 gear pictures;
// - the peer of all three: the game's fixed 33 ms step (a manual time of 33 ms).
// The ratios (median times of this run) are printed at the end: the share of a step each takes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gears/gears.h"
#include "ratio_reporter.h"
#include "step_budget.h"
#include "tumble/tumble.h"
#include "wren/mini_game_random.h"
#include "wren/xml_attributes_file.h"

namespace {

using ravel::math::Point2i;
using ravel::math::Vector2f;

std::string temp_file(const std::string& name, const std::string& text)
{
    static const std::string run = std::to_string(std::random_device()());
    const auto path = std::filesystem::temp_directory_path() / ("gloam-bench-" + run + "-" + name);
    std::ofstream(path) << text;
    return path.string();
}

ravel::wren::SkinImagePtr picture(int w, int h, bool round)
{
    ravel::wren::SkinImagePtr image(new Wren::MemoryImage());
    image->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x - w / 2), dy = static_cast<float>(y - h / 2);
            const bool in = !round || dx * dx + dy * dy <= static_cast<float>(w * w / 4);
            image->GetBits()[y * w + x] = in ? 0xFF000000u | static_cast<std::uint32_t>(x * 4 << 8 | y * 4) : 0u;
        }
    image->MarkBitsChanged();
    return image;
}

struct GearsScene {
    Point2i pointer;
    ravel::gears::Gears game;

    GearsScene()
    {
        std::string points;
        for (int i = 0; i < 64; ++i)
            points += " point" + std::to_string(i) + "=\"" + std::to_string(100 + 70 * (i % 8)) + ";" +
                      std::to_string(40 + 70 * (i / 8)) + "\"";
        const std::string xml =
            "<m><g gears_images_dir=\"p\"><gear_attach distance=\"2000\" initial_speed=\"5\" speed_max=\"10\" "
            "acceleration=\"20\" back_acceleration=\"20\"/><gear_shadow_shift free=\"6;6\" attached=\"2;2\"/>"
            "<gears alpha_min=\"100\"><tooth h=\"4\" l0=\"5\" l1=\"3\" d=\"5\"/><gear0 image=\"big\" n=\"20\" "
            "num=\"40\"/></gears><game_field min=\"700;20\" max=\"790;580\"/><points" +
            points +
            "/><ends><start point=\"0\" gear=\"0\" speed=\"1\"/><finish point=\"63\" gear=\"0\"/></ends></g></m>";
        game.set_image_loader([](const std::string& path, bool) {
            return path == "p/big" ? picture(64, 64, true) : picture(8, 8, false);
        });
        game.set_sound_player([](const std::string&, bool) { return 0; }, [](std::int32_t) {});
        const std::string path = temp_file("gears.xml", xml);
        game.create(std::make_shared<ravel::gears::GearsSettings>(
            path, "g", [this] { return pointer; }, ravel::wren::MiniGameEvent()));
        std::filesystem::remove(path);
        // Attach 24 gears, each on the first axis that takes it.
        for (int placed = 0; placed < 24; ++placed) {
            ravel::gears::GearPtr gear;
            for (const auto& g : game.gears())
                if (g->state == ravel::gears::Gear::free_gear)
                    gear = g;
            const int axis = game.target_axis(*gear);
            if (axis < 0)
                break;
            pointer = Point2i(static_cast<int>(gear->position.x), static_cast<int>(gear->position.y));
            game.on_left_press();
            const Vector2f to = game.axes()[static_cast<std::size_t>(axis)].position;
            pointer = Point2i(static_cast<int>(to.x), static_cast<int>(to.y));
            game.update(0.01f);
            game.on_left_release();
            for (int i = 0; i < 100; ++i)
                game.update(0.05f);
        }
        pointer = Point2i(400, 300);
    }
};

GearsScene& gears_scene()
{
    static GearsScene scene;
    return scene;
}

// The target axis of the gear found the literal way: the loop rule searches the connection of
// every pair of meshing gears.
int literal_target_axis(const ravel::gears::Gears& game, const ravel::gears::Gear& gear)
{
    const auto& s = game.settings();
    const auto& axes = game.axes();
    const std::uint32_t t = gear.type();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (!axes[i].gear.expired())
            continue;
        if (!((gear.position - axes[i].position).length() <= s.attach_distance) &&
            !((gear.shadow_position() - axes[i].position).length() <= s.attach_distance))
            continue;
        bool ok = true;
        for (std::size_t k = 0; k < axes.size() && ok; ++k) {
            if (k == i)
                continue;
            const float d = (axes[i].position - axes[k].position).length();
            if (d < s.outer_radius(t))
                ok = false;
            else if (const auto other = axes[k].gear.lock())
                ok = d >= s.base_radius(t) + s.base_radius(other->type()) + s.tooth_height;
        }
        for (std::size_t m = 0; m < axes.size() && ok; ++m)
            for (std::size_t n = 0; n < axes.size() && ok; ++n) {
                if (m == n || m == i || n == i)
                    continue;
                const auto gm = axes[m].gear.lock(), gn = axes[n].gear.lock();
                if (!gm || !gn)
                    continue;
                if (game.mesh(t, axes[i].position, gm->type(), axes[m].position) &&
                    game.mesh(t, axes[i].position, gn->type(), axes[n].position) &&
                    game.connected(static_cast<int>(m), static_cast<int>(n), false))
                    ok = false;
            }
        if (ok)
            return static_cast<int>(i);
    }
    return -1;
}

void BM_GearsEngagementSearch(benchmark::State& state)
{
    auto& game = gears_scene().game;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.targeted_axes());
        benchmark::DoNotOptimize(game.is_finished());
    }
    int attached = 0;
    for (const auto& g : game.gears())
        attached += g->state == ravel::gears::Gear::attached ? 1 : 0;
    state.counters["attached"] = attached;
}
BENCHMARK(BM_GearsEngagementSearch)->Unit(benchmark::kMicrosecond);

void BM_GearsEngagementSearchLiteral(benchmark::State& state)
{
    auto& game = gears_scene().game;
    for (auto _ : state) {
        int sum = 0;
        for (const auto& g : game.gears())
            sum += literal_target_axis(game, *g);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(game.is_finished());
    }
}
BENCHMARK(BM_GearsEngagementSearchLiteral)->Unit(benchmark::kMicrosecond);

void BM_GearsStep(benchmark::State& state)
{
    auto& game = gears_scene().game;
    Wren::MemoryImage screen;
    screen.Create(800, 600);
    for (auto _ : state) {
        game.update(0.033f);
        Wren::Graphics g(&screen);
        game.draw(g);
    }
}
BENCHMARK(BM_GearsStep)->Unit(benchmark::kMicrosecond);

void BM_TumbleStep(benchmark::State& state)
{
    std::string kinds;
    for (int n = 0; n < 6; ++n) {
        kinds += "<element" + std::to_string(n) + " id=\"k" + std::to_string(n) + "\"><states>";
        for (const char* s : {"normal0", "normal1", "active", "disappear", "hint"})
            kinds += std::string("<") + s + " rows_in_animation=\"8\" animation_time=\"1\"/>";
        kinds += "</states></element" + std::to_string(n) + ">";
    }
    const std::string xml = "<m><t cells_images_dir=\"c\" num_consume_for_complete=\"1000\"><board pos=\"160;60\" "
                            "rows_cols=\"8;8\"/><consume num=\"3\" dist_start=\"5\" dist_finish=\"10\"/><line "
                            "initial_speed=\"100\" acceleration=\"2000\" speed_max=\"600\" back_accel_path=\"30\"/>"
                            "<elements><states><normal1 time_interval=\"2;5\"/></states></elements>" +
                            kinds + "</t></m>";
    ravel::wren::XmlAttributesFile file;
    const std::string path = temp_file("tumble.xml", xml);
    file.load(path);
    std::filesystem::remove(path);
    Point2i pointer(190, 90);
    ravel::wren::mini_game_random().seed(3);
    ravel::tumble::Tumble game;
    game.set_image_loader([](const std::string&) { return picture(60, 480, false); }); // 8 cels of 60 x 60
    game.set_sound_player([](const std::string&) {});
    game.create(std::make_shared<ravel::tumble::TumbleSettings>(
        file, "t", [&pointer] { return pointer; }, ravel::wren::MiniGameEvent()));
    game.on_left_press();
    pointer = Point2i(220, 90);
    game.update(0.033f);
    Wren::MemoryImage screen;
    screen.Create(800, 600);
    int dx = 1;
    for (auto _ : state) {
        pointer.x += dx;
        dx = -dx;
        game.update(0.033f);
        Wren::Graphics g(&screen);
        game.draw(g);
    }
}
BENCHMARK(BM_TumbleStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Time ratio, mini-game work / 33 ms step",
        {{"gears engagement search, 64 points", "BM_GearsEngagementSearch", "BM_Step33ms/manual_time"},
         {"  the same, literal pair search", "BM_GearsEngagementSearchLiteral", "BM_Step33ms/manual_time"},
         {"gears update and draw", "BM_GearsStep", "BM_Step33ms/manual_time"},
         {"Tumble update and draw (row dragged)", "BM_TumbleStep", "BM_Step33ms/manual_time"},
         {"engagement search / literal search", "BM_GearsEngagementSearch", "BM_GearsEngagementSearchLiteral"}});
}
