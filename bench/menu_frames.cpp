// The main menu on the game's generated data (the game_data target), on the software path, in three
// measures:
// - one main-menu frame at 800 x 600: the screen stack's step (the decorations' update) and the
//   whole screen drawn again (background, decorations, texts and buttons), against the game's
//   33 ms step;
// - one frame of the wave transition of a dialog pushed over it: the same menu frame beneath, then
//   the wave's step and drawing (the strips of the software path), against the 33 ms step;
// - the title's stars as the menu draws them with 3-D acceleration (the triangle batch: one
//   textured-triangle call per picture, additive), for the stars the letters' fairs hold after ten
//   seconds of rising and for 300 copies of them spread over the screen, against pixman compositing
//   the same two triangles of each star with ADD from the same picture (premultiplied, as pixman
//   reads it), in the same run. "lit" counts the pixels one pass lights and "both" those lit by
//   both sides, to show they cover the same ground.
// The ratios (median times of this run) are printed at the end.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/adapter_seams.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rasteriser/span_filler.h"
#include "framework/sound/dsound_manager.h"
#include "framework/widgets/widget_manager.h"
#include "gui/screens/confirm_screens.h"
#include "gui/effects/main_menu_effects.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "gui/effects/title_stars.h"
#include "gui/effects/wave_push_effect.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "ratio_reporter.h"
#include "step_budget.h"
#include "support/session_folder.h"
#include "support/test_paths.h"
#include "wren/animation_spot.h"
#include "wren/config_file.h"
#include "wren/resource_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace {

namespace core = ravel::gloam::core;
namespace gui = ravel::gloam::gui;
namespace w = ravel::wren;

class QuietController : public gui::SingleSessionController {
public:
    using SingleSessionController::SingleSessionController;
    void start() override {}
};

// The generated data as the game's current folder, loaded as the game loads it, and the main menu
// pushed with a player logged in and its decorations running. Built once, at the first use.
struct Menu {
    std::filesystem::path settings;
    std::filesystem::path previous;
    std::string error;
    Wren::WrenAppBase app;
    std::unique_ptr<w::ResourceManager> resources;
    std::unique_ptr<Wren::WidgetManager> manager;
    Wren::MemoryImage screen;
    std::unique_ptr<testsupport::SessionFolder> env;
    core::Profiles profiles;
    core::WrenSkinAccess skin_access;
    std::unique_ptr<gui::ScreenSystem> screens;
    gui::MainMenuScreen* main = nullptr;

    Menu()
    {
        settings =
            std::filesystem::temp_directory_path() / ("gloam-bench-menu-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(settings);
        platform::settings::set_root_folder(settings.string());
        platform::instance_lock::set_folder(settings.string());
        previous = std::filesystem::current_path();
        const std::filesystem::path data = std::filesystem::path(testsupport::binary_dir()) / "data";
        if (!std::filesystem::exists(data / "Data" / "resources.xml")) {
            error = "no generated data: build the game_data target";
            return;
        }
        std::filesystem::current_path(data);
        try {
            start();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    void start()
    {
        app.mSoundManager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
        resources = std::make_unique<w::ResourceManager>(&app);
        manager = std::make_unique<Wren::WidgetManager>(&app);
        env = std::make_unique<testsupport::SessionFolder>();
        w::app_config().changed();
        w::user_config().set<bool>("screen/@acceleration_3d", false);
        const std::string folder = "data/";
        w::set_skin_file(folder + "skin_en.xml");
        w::set_skin_data_folder(folder);
        w::set_language("en");
        w::set_language_file(folder + "en.xml");
        w::set_resources_file(folder + "resources.xml");
        w::set_screen_size(800, 600);
        w::create_skin(resources.get());
        w::skin()->load_resources("Init");
        w::skin()->load_resources("Common");
        w::set_common_skin_file(folder + "common_skin.xml");
        w::create_common_skin(resources.get());
        core::set_skin(&skin_access);
        // As the game fills it at its start: the triangle rasteriser's span fillers.
        Wren::InitTriangleSpanTable();

        screen.Create(800, 600);
        manager->SetScreenImage(&screen);
        profiles.load(env->dir.file("profiles.dat"));
        profiles.add(boost::make_shared<core::Profile>("player"));
        screens = std::make_unique<gui::ScreenSystem>(manager.get(), profiles, nullptr);
        screens->set_session_controller(std::make_shared<QuietController>(screens.get(), profiles));
        screens->session_controller()->session().login(profiles.at(0));
        main = screens->session_controller()->main_menu_screen();
        screens->push_screen(main);
        for (int i = 0; i < 10 && main->effects() == nullptr; ++i)
            frame();
        if (main->effects() == nullptr)
            error = "the main menu made no decorations";
    }
    ~Menu()
    {
        screens.reset();
        core::set_skin(nullptr);
        w::destroy_skins();
        w::set_common_skin_file("");
        w::create_common_skin(nullptr);
        env.reset();
        std::filesystem::current_path(previous);
        platform::settings::set_root_folder("");
        platform::instance_lock::set_folder("");
        std::filesystem::remove_all(settings);
    }
    // One step of the screens and the whole screen drawn again.
    void frame()
    {
        screens->update();
        manager->UpdateStep();
        if (main != nullptr)
            main->control().mark_dirty();
        manager->DrawDirtyWidgets();
    }
};

Menu& menu()
{
    static Menu m;
    return m;
}

bool ready(benchmark::State& state)
{
    if (menu().error.empty())
        return true;
    state.SkipWithError(menu().error.c_str());
    return false;
}

void BM_MainMenuFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    Menu& m = menu();
    for (auto _ : state) {
        m.frame();
        benchmark::DoNotOptimize(m.screen.GetBits());
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_WavePushFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    Menu& m = menu();
    // The close-game question, made but not pushed: the wave runs by hand over the menu's frame.
    gui::ConfirmCloseGameScreen* dialog = m.screens->session_controller()->confirm_close_game_screen();
    gui::WavePushScreenEffect wave(dialog);
    // With acceleration the wave starts from nothing and ripples; the strips are then drawn as on
    // the software path.
    auto restart = [&wave] {
        w::user_config().set<bool>("screen/@acceleration_3d", true);
        wave.on_start();
        w::user_config().set<bool>("screen/@acceleration_3d", false);
    };
    restart();
    int restarts = 0;
    for (auto _ : state) {
        m.frame();
        if (!wave.on_step()) {
            state.PauseTiming();
            restart();
            ++restarts;
            state.ResumeTiming();
        }
        Wren::Graphics g(&m.screen);
        wave.on_draw(g);
        benchmark::DoNotOptimize(m.screen.GetBits());
    }
    state.counters["segment_height"] = wave.segment_height();
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_WavePushFrame)->Unit(benchmark::kMicrosecond);

// The title with ten seconds of stars risen, made once.
gui::Title& title()
{
    static std::unique_ptr<gui::Title> t = [] {
        auto made = std::make_unique<gui::Title>();
        for (int i = 0; i < 300; ++i)
            made->update(0.033f, {-1, -1}, true);
        return made;
    }();
    return *t;
}

// The stars of a batch: with n = 0 the title's own (as many as its fairs hold), otherwise n copies
// of them spread over the screen at random, as a busier title would hold.
struct StarSet {
    std::vector<std::unique_ptr<w::AnimationSpot>> copies;
    std::vector<const w::AnimationSpot*> spots;

    explicit StarSet(int n)
    {
        std::vector<const w::AnimationSpot*> own;
        for (const auto& fair : title().fairs())
            for (const auto& star : fair->stars())
                if (star->image() != nullptr)
                    own.push_back(star.get());
        if (n == 0 || own.empty()) {
            spots = own;
            return;
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0.0f, 780.0f), y(0.0f, 580.0f);
        for (int i = 0; i < n; ++i) {
            copies.push_back(own[static_cast<std::size_t>(i) % own.size()]->clone());
            copies.back()->set_precise_position(x(random), y(random));
            spots.push_back(copies.back().get());
        }
    }
};

std::size_t lit_pixels(Wren::MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    std::size_t lit = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        lit += (bits[i] & 0x00FFFFFFu) != 0;
    return lit;
}

void draw_batch(const StarSet& set, Wren::MemoryImage& target)
{
    gui::TrianglesDrawer drawer;
    for (const w::AnimationSpot* spot : set.spots)
        drawer.add_item(spot);
    // Additive, as the title draws its stars.
    Wren::Graphics g(&target);
    g.SetDrawMode(Wren::DRAWMODE_ADDITIVE);
    drawer.draw(g);
}

void BM_TitleStarBatch(benchmark::State& state)
{
    if (!ready(state))
        return;
    const StarSet set(static_cast<int>(state.range(0)));
    Wren::MemoryImage target;
    target.Create(800, 600);
    target.Clear();
    draw_batch(set, target);
    state.counters["lit"] = static_cast<double>(lit_pixels(target));
    for (auto _ : state) {
        draw_batch(set, target);
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.counters["stars"] = static_cast<double>(set.spots.size());
}
BENCHMARK(BM_TitleStarBatch)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

pixman_image_t* wrap(Wren::MemoryImage& image)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.GetWidth(), image.GetHeight(), image.GetBits(),
                                    image.GetWidth() * 4);
}

void BM_PixmanStarTriangles(benchmark::State& state)
{
    if (!ready(state))
        return;
    const StarSet set(static_cast<int>(state.range(0)));
    if (set.spots.empty()) {
        state.SkipWithError("the title made no stars");
        return;
    }
    Wren::MemoryImage target;
    target.Create(800, 600);
    target.Clear();
    pixman_image_t* dst = wrap(target);
    // Each star: its picture as the source, shifted so that its frame lies under the star, and the
    // two triangles of its quad.
    struct Star {
        pixman_image_t* source;
        int x_src, y_src;
        pixman_triangle_t triangles[2];
    };
    // pixman composites premultiplied colour: each picture once more, premultiplied, so that ADD
    // gives what the additive mode gives.
    std::map<Wren::Image*, std::unique_ptr<Wren::MemoryImage>> premultiplied;
    std::vector<pixman_image_t*> sources;
    std::vector<Star> batch;
    for (const w::AnimationSpot* spot : set.spots) {
        std::unique_ptr<Wren::MemoryImage>& copy = premultiplied[spot->image()];
        if (!copy) {
            auto* image = static_cast<Wren::MemoryImage*>(spot->image());
            copy = std::make_unique<Wren::MemoryImage>();
            copy->Create(image->GetWidth(), image->GetHeight());
            const std::uint32_t* from = image->GetBits();
            std::uint32_t* to = copy->GetBits();
            for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i) {
                const std::uint32_t a = from[i] >> 24;
                auto channel = [&](int shift) { return (((from[i] >> shift) & 0xFFu) * a / 255u) << shift; };
                to[i] = (a << 24) | channel(16) | channel(8) | channel(0);
            }
            sources.push_back(wrap(*copy));
        }
        pixman_image_t* source = nullptr;
        for (std::size_t k = 0; k < sources.size(); ++k)
            if (pixman_image_get_data(sources[k]) == copy->GetBits())
                source = sources[k];
        const auto p = spot->precise_position();
        const auto size = spot->dimensions();
        const Wren::Rect frame = spot->frame_rect();
        auto fx = [](float v) { return pixman_double_to_fixed(v); };
        const pixman_point_fixed_t a{fx(p.x), fx(p.y)}, b{fx(p.x + size.width), fx(p.y)},
            c{fx(p.x), fx(p.y + size.height)}, d{fx(p.x + size.width), fx(p.y + size.height)};
        batch.push_back(
            {source, frame.mX - static_cast<int>(p.x), frame.mY - static_cast<int>(p.y), {{a, b, c}, {b, c, d}}});
    }
    auto draw = [&] {
        for (const Star& s : batch)
            pixman_composite_triangles(PIXMAN_OP_ADD, s.source, dst, PIXMAN_a8, s.x_src, s.y_src, 0, 0, 2, s.triangles);
    };
    draw();
    state.counters["lit"] = static_cast<double>(lit_pixels(target));
    {
        Wren::MemoryImage ours;
        ours.Create(800, 600);
        ours.Clear();
        draw_batch(set, ours);
        std::size_t both = 0;
        for (int i = 0; i < 800 * 600; ++i)
            both += (ours.GetBits()[i] & 0xFFFFFFu) != 0 && (target.GetBits()[i] & 0xFFFFFFu) != 0;
        state.counters["both"] = static_cast<double>(both);
    }
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.counters["stars"] = static_cast<double>(batch.size());
    for (pixman_image_t* source : sources)
        pixman_image_unref(source);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanStarTriangles)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = benchratio::RunAndPrintRatios(
        argc, argv, "Main menu frames / the 33 ms step; title stars / pixman",
        {{"main-menu frame / step", "BM_MainMenuFrame", "BM_Step33ms/manual_time"},
         {"wave-push frame over the menu / step", "BM_WavePushFrame", "BM_Step33ms/manual_time"},
         {"title's own stars: batch / pixman triangles", "BM_TitleStarBatch/0", "BM_PixmanStarTriangles/0"},
         {"300 stars: batch / pixman triangles", "BM_TitleStarBatch/300", "BM_PixmanStarTriangles/300"}});
    return result;
}
