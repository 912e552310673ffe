// The loading screen's way of loading the game's group "Common" (the generated data of the
// game_data target): resource by resource, at least one and then more until 10 ms of a frame are
// spent, with a 5 ms sleep after each frame, against one LoadGroup call for the whole group, in the
// same run. Prints the ratio: what the spread-out loading costs over loading in one go.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "framework/app/app_base.h"
#include "framework/sound/dsound_manager.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "ratio_reporter.h"
#include "support/test_paths.h"
#include "wren/resource_manager.h"

namespace {

constexpr auto kFrameBudget = std::chrono::milliseconds(10);
constexpr auto kFrameSleep = std::chrono::milliseconds(5);

// The generated data as the game's current folder; the application's settings in a folder of
// their own.
struct Fixture {
    std::filesystem::path settings;
    std::filesystem::path previous;
    bool ready = false;

    Fixture()
    {
        settings =
            std::filesystem::temp_directory_path() / ("gloam-bench-common-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(settings);
        platform::settings::set_root_folder(settings.string());
        platform::instance_lock::set_folder(settings.string());
        const std::filesystem::path data = std::filesystem::path(testsupport::binary_dir()) / "data";
        previous = std::filesystem::current_path();
        if (std::filesystem::exists(data / "Data" / "resources.xml")) {
            std::filesystem::current_path(data);
            ready = true;
        }
    }
    ~Fixture()
    {
        std::filesystem::current_path(previous);
        platform::settings::set_root_folder("");
        platform::instance_lock::set_folder("");
        std::filesystem::remove_all(settings);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs `body` on a fresh application with the game's manifest parsed, or reports why it cannot.
template <class Body>
void with_manifest(benchmark::State& state, Body body)
{
    if (!fixture().ready) {
        state.SkipWithError("no generated data: build the game_data target");
        return;
    }
    Wren::WrenAppBase app;
    // Sounds are decoded into a mixer that plays nowhere.
    app.mSoundManager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
    ravel::wren::ResourceManager resources(&app);
    if (!resources.ParseManifestFile("Data/resources.xml")) {
        state.SkipWithError(resources.GetErrorText().c_str());
        return;
    }
    body(resources);
    (void)app;
}

void BM_StepByStep(benchmark::State& state)
{
    with_manifest(state, [&](ravel::wren::ResourceManager& resources) {
        for (auto _ : state) {
            resources.start_loading("Common");
            int frames = 0;
            bool complete = false;
            while (!complete) {
                const auto start = std::chrono::steady_clock::now();
                try {
                    do {
                        complete = !resources.load_next();
                    } while (!complete && std::chrono::steady_clock::now() - start < kFrameBudget);
                } catch (const std::exception&) {
                    state.SkipWithError(resources.GetErrorText().c_str());
                    return;
                }
                std::this_thread::sleep_for(kFrameSleep);
                ++frames;
            }
            state.counters["frames"] = frames;
            resources.UnloadGroup("Common");
            Wren::gAppBase->CleanSharedImages();
        }
    });
}

void BM_LoadGroup(benchmark::State& state)
{
    with_manifest(state, [&](ravel::wren::ResourceManager& resources) {
        for (auto _ : state) {
            if (!resources.LoadGroup("Common")) {
                state.SkipWithError(resources.GetErrorText().c_str());
                break;
            }
            resources.UnloadGroup("Common");
            Wren::gAppBase->CleanSharedImages();
        }
    });
}

BENCHMARK(BM_StepByStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGroup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Loading the group \"Common\" step by step (10 ms a frame, 5 ms sleep) against one LoadGroup",
        {{"step by step / LoadGroup", "BM_StepByStep", "BM_LoadGroup"}});
}
