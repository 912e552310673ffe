// Loads a generated level of 200 described objects (the level's own descriptions read
// through the catalogue reader, the way the game view's creator reads them) with a marking of
// 200 places, and builds its objects: one Game::create per iteration. Next to it, in the same run,
// the decoding of the level's pictures (one 96 x 96 PNG with alpha per object state, 220 in all),
// which a level load is measured against.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <boost/make_shared.hpp>

#include "base/io_file_stream.h"
#include "framework/graphics/imagelib/image_lib.h"
#include "generated_level.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "logic/config.h"
#include "logic/game.h"
#include "logic/level_creation.h"
#include "logic/level_desc.h"
#include "ratio_reporter.h"
#include "support/level_fixture.h"

namespace {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;

using benchlevel::kObjects;
using benchlevel::Level;

Level& level()
{
    static Level instance;
    return instance;
}

void BM_LoadAndBuild200ObjectLevel(benchmark::State& state)
{
    Level& level = ::level();
    const std::string objects = (level.dir / "objects").string();
    const std::string images = (level.dir / "objects" / "images").string();
    config::set_source([&](const std::string& key) -> std::optional<std::string> {
        if (key == "data/@objects_folder")
            return objects;
        if (key == "data/@objects_images_folder")
            return images;
        return std::nullopt;
    });
    core::install_level_description_opener();
    core::ObjsDataReader reader;
    reader.read_all(false);
    {
        // The marking: 200 free places, written by the editor's save.
        level_test::LevelCreator creator(reader, level.name);
        Game game;
        game.create(creator);
        LevelMarking marking;
        marking.load(game, level.name, true);
        std::vector<Place> places;
        for (int i = 0; i < kObjects; ++i)
            places.emplace_back(ObjDrawingParams(0, 0, Vector2f(7.0f * i, 5.0f * (i % 40)), 1000 + i, true));
        marking.set_places(places);
        marking.save_dat();
    }
    for (auto _ : state) {
        // One level load: the description, the marking and the objects built from them.
        level_test::LevelCreator creator(reader, level.name);
        Game game;
        game.create(creator);
        benchmark::DoNotOptimize(game.objects().size());
    }
    config::set_source({});
    set_description_opener({});
}
BENCHMARK(BM_LoadAndBuild200ObjectLevel)->Unit(benchmark::kMillisecond);

void BM_DecodeTheLevelsPictures(benchmark::State& state)
{
    const Level& level = ::level();
    for (auto _ : state)
        for (const std::string& p : level.pictures) {
            std::unique_ptr<ImageLib::Image> img(ImageLib::ReadPNGImage(p));
            benchmark::DoNotOptimize(img.get());
        }
}
BENCHMARK(BM_DecodeTheLevelsPictures)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchratio::RunAndPrintRatios(
        argc, argv, "Level load / decoding of the level's pictures",
        {{"level load / picture decoding", "BM_LoadAndBuild200ObjectLevel", "BM_DecodeTheLevelsPictures"}});
}
