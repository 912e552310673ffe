// One full game frame at 800 x 600 on the software path: the game desktop's calculation (the
// logic's update, scrolling, the cursor, the ambient sounds and the fairy timer) and its drawing
// into a memory image, on a generated level of 200 described objects whose pictures were built
// beforehand, as the level loading screen builds them; and the same level dark, with the torch and
// 600 particles. Measured against the game's 33 ms step, the time a frame may take, and (the dark
// frame) against one plain copy of the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <boost/make_shared.hpp>
#include <optional>
#include <string>

#include "core/campaign_player.h"
#include "core/objs_data_reader.h"
#include "core/picture_source.h"
#include "core/profiles.h"
#include "core/session.h"
#include "core/xml_attribute_source.h"
#include "framework/app/app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_manager.h"
#include "generated_level.h"
#include "core/session_env.h"
#include "gui/app/data_folder.h"
#include "gui/view/game_desktop.h"
#include "gui/view/lighting.h"
#include "gui/renderers/spot_renderer.h"
#include "gui/app/screen_system.h"
#include "gui/app/session_controller.h"
#include "logic/config.h"
#include "logic/game.h"
#include "ratio_reporter.h"
#include "step_budget.h"
#include "support/file_pictures.h"
#include "support/session_folder.h"
#include "wren/config_file.h"

namespace {

namespace core = ravel::gloam::core;
namespace gui = ravel::gloam::gui;

class QuietController : public gui::SingleSessionController {
public:
    using SingleSessionController::SingleSessionController;
    void start() override {}
};

// Pictures by exact path for the lighting (the darkening, the software darkening, the torch's light).
class PathPictures : public core::SkinAccess {
public:
    core::ImagePtr image_by_path(const std::string& path, bool) override
    {
        const auto found = by_path.find(path);
        return found == by_path.end() ? core::ImagePtr() : found->second;
    }
    bool attribute_exist(const std::string&, const std::string&) override { return false; }
    int int_value(const std::string&, const std::string&) override { return 0; }
    ravel::math::Point2i offset(const std::string&) override { return {}; }
    std::wstring text(const std::string& id) override { return std::wstring(id.begin(), id.end()); }

    std::map<std::string, core::ImagePtr> by_path;
};

core::ImagePtr filled(int w, int h, std::uint32_t argb)
{
    core::ImagePtr image(new Wren::MemoryImage);
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + static_cast<std::size_t>(w) * h, argb);
    return image;
}

// Runs `frames` on a desktop playing the generated 200-object level, its pictures built, the mouse
// in the middle of the screen; `prepare` may add to the desktop first.
template <class Prepare, class Frames>
void on_generated_level(Prepare prepare, Frames frames)
{
    benchlevel::Level level;
    testsupport::SessionFolder env;
    const std::string objects = (level.dir / "objects").string();
    // The pictures lie in the level's folder; its shadow list is empty.
    const std::string images = level.dir.string();
    std::filesystem::create_directories(level.dir / "shadows");
    std::ofstream(level.dir / "shadows" / "shadows.xml") << "<objects/>";
    const std::string levels = env.dir.str();
    const auto previous =
        ravel::gloam::logic::config::set_source([&](const std::string& key) -> std::optional<std::string> {
            if (key == "data/@objects_folder")
                return objects;
            if (key == "data/@objects_images_folder")
                return images;
            if (key == "levels/@dir")
                return levels;
            return std::nullopt;
        });
    core::install_level_description_opener();
    ravel::wren::app_config().changed();
    Wren::WrenAppBase app;
    Wren::WidgetManager manager(&app);
    testsupport::FilePictures pictures;
    core::Profiles profiles;
    profiles.load(env.dir.file("profiles.dat"));
    profiles.add(boost::make_shared<core::Profile>("player"));
    {
        gui::ScreenSystem screens(&manager, profiles, nullptr);
        screens.set_session_controller(std::make_shared<QuietController>(&screens, profiles));
        core::Session& session = screens.session_controller()->session();
        session.objs_data_reader().set_picture_source(&pictures);
        session.objs_data_reader().read_all(false);
        session.login(profiles.at(0));
        session.profile()->get_property<core::CampaignPlayer>()->summaries[0].fouls = 3;
        gui::GameDesktop desktop(nullptr, &screens, screens.session_controller(), gui::LevelInfo(level.name));
        desktop.set_position({0, 0});
        desktop.set_dimensions({800, 600});
        desktop.prepare_game();
        for (const auto& renderer : desktop.renderers())
            renderer->create_image_cache();
        Wren::MemoryImage target;
        target.Create(800, 600);
        screens.input().set_cursor_position(400, 300);
        prepare(desktop);
        frames(desktop, target);
    }
    ravel::gloam::logic::config::set_source(previous);
}

void BM_GameFrame200Objects(benchmark::State& state)
{
    on_generated_level([](gui::GameDesktop&) {},
                       [&](gui::GameDesktop& desktop, Wren::MemoryImage& target) {
                           for (auto _ : state) {
                               desktop.calculate();
                               Wren::Graphics g(&target);
                               desktop.draw(g);
                               benchmark::DoNotOptimize(target.GetBits());
                           }
                           state.counters["renderers"] = static_cast<double>(desktop.renderers().size());
                           // How much of the screen the level covered (a frame that draws nothing is
                           // no measure).
                           const std::uint32_t* bits = target.GetBits();
                           std::size_t covered = 0;
                           for (int i = 0; i < 800 * 600; ++i)
                               covered += (bits[i] >> 24) != 0;
                           state.counters["covered"] = static_cast<double>(covered) / (800.0 * 600.0);
                       });
}
BENCHMARK(BM_GameFrame200Objects)->Unit(benchmark::kMillisecond);

// The same level dark, in software: the darkening with the torch following the pointer (its light
// cut out of a copy of the lit darkening every frame) and 600 endless additive particles of
// 16 x 16, updated and drawn each frame.
void BM_DarkFrameTorch600Particles(benchmark::State& state)
{
    ravel::wren::user_config().set<bool>("screen/@acceleration_3d", false);
    PathPictures lights;
    lights.by_path["dark"] = filled(800, 600, 0xFF404040u);
    lights.by_path["data//Gui//Images//darkening_software"] = filled(800, 600, 0xC0000000u);
    lights.by_path[ravel::gloam::data_path("gui//images//LightSource")] = filled(256, 256, 0xFFFFFFFFu);
    core::SkinAccess* previous_skin = core::skin();
    core::set_skin(&lights);
    const core::ImagePtr star = filled(16, 16, 0xFF806040u);
    on_generated_level(
        [&](gui::GameDesktop& desktop) {
            desktop.lighting().set_darkening_image("dark");
            desktop.game().carried().add("torch");
            for (int i = 0; i < 600; ++i) {
                gui::SpotRenderer::Motion motion;
                motion.position = {static_cast<float>(40 + i % 30 * 24), static_cast<float>(40 + i / 30 * 26)};
                motion.velocity = {static_cast<float>(i % 7 - 3), static_cast<float>(i % 5 - 2)};
                gui::SpotRenderer::Timing timing;
                timing.life_time = 1.0f;
                timing.duration = 1.0f;
                desktop.add_renderer(
                    std::make_shared<gui::SpotRenderer>(desktop, star.get(), motion, timing, true, 5000, true, true));
            }
        },
        [&](gui::GameDesktop& desktop, Wren::MemoryImage& target) {
            for (auto _ : state) {
                desktop.calculate();
                Wren::Graphics g(&target);
                desktop.draw(g);
                benchmark::DoNotOptimize(target.GetBits());
            }
            state.counters["renderers"] = static_cast<double>(desktop.renderers().size());
        });
    core::set_skin(previous_skin);
}
BENCHMARK(BM_DarkFrameTorch600Particles)->Unit(benchmark::kMillisecond);

// The peer: one plain copy of an 800 x 600 frame.
void BM_PlainFrameCopy(benchmark::State& state)
{
    const core::ImagePtr frame = filled(800, 600, 0xFF204060u);
    Wren::MemoryImage target;
    target.Create(800, 600);
    for (auto _ : state) {
        std::copy(frame->GetBits(), frame->GetBits() + 800 * 600, target.GetBits());
        target.MarkBitsChanged();
        benchmark::DoNotOptimize(target.GetBits());
    }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Game frame / the 33 ms step",
        {{"frame of a 200-object level / step", "BM_GameFrame200Objects", "BM_Step33ms/manual_time"},
         {"dark frame, torch, 600 particles / step", "BM_DarkFrameTorch600Particles", "BM_Step33ms/manual_time"},
         {"dark frame, torch, 600 particles / plain frame copy", "BM_DarkFrameTorch600Particles",
          "BM_PlainFrameCopy"}});
}
