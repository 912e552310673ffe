// One full game frame at 800 x 600 on the software path: the game desktop's calculation (the
// logic's update, scrolling, the cursor, the ambient sounds and the fairy timer) and its drawing
// into a memory image, on a generated level of 200 described objects whose pictures were built
// beforehand, as the level loading screen builds them. Measured against the game's 33 ms step,
// the time a frame may take.
#include <benchmark/benchmark.h>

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
#include "gui/game_desktop.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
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

void BM_GameFrame200Objects(benchmark::State& state)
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
        for (auto _ : state) {
            desktop.calculate();
            Wren::Graphics g(&target);
            desktop.draw(g);
            benchmark::DoNotOptimize(target.GetBits());
        }
        state.counters["renderers"] = static_cast<double>(desktop.renderers().size());
        // How much of the screen the level covered (a frame that draws nothing is no measure).
        const std::uint32_t* bits = target.GetBits();
        std::size_t covered = 0;
        for (int i = 0; i < 800 * 600; ++i)
            covered += (bits[i] >> 24) != 0;
        state.counters["covered"] = static_cast<double>(covered) / (800.0 * 600.0);
    }
    ravel::gloam::logic::config::set_source(previous);
}
BENCHMARK(BM_GameFrame200Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Game frame / the 33 ms step",
        {{"frame of a 200-object level / step", "BM_GameFrame200Objects", "BM_Step33ms/manual_time"}});
}
