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

constexpr int kObjects = 200;

struct Level {
    std::filesystem::path dir;
    std::string name;

    Level()
    {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("gloam-bench-level-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "objects" / "images" / "shadows");
        name = (dir / "level").string();
        write_catalogue();
        write_description();
        write_pictures();
    }
    ~Level()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write_catalogue() const
    {
        std::ofstream stat(dir / "objects" / "Static.xml");
        stat << "<objects>";
        for (int i = 0; i < 60; ++i)
            stat << "<obj" << i << "><name value=\"thing" << i << "\"/><randomable value=\"true\"/>"
                 << "<presentation file_name=\"thing" << i << ".png\" title_key=\"t/thing" << i << "\" key0=\"k"
                 << i % 5 << "\" junction_point=\"4;8\"/></obj" << i << ">";
        stat << "</objects>";
        for (const char* f : {"Animated.xml", "Compound.xml"})
            std::ofstream(dir / "objects" / f) << "<objects/>";
        std::ofstream(dir / "objects" / "images" / "shadows" / "shadows.xml") << "<objects/>";
    }

    // One picture per object state, as the description names them.
    std::vector<std::string> pictures;

    void write_pictures()
    {
        constexpr int kSide = 96;
        ImageLib::Image img(kSide, kSide, new std::uint32_t[kSide * kSide]);
        std::mt19937 rng(3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int edge = std::min(std::min(x, kSide - 1 - x), std::min(y, kSide - 1 - y));
                const std::uint32_t a = edge > 8 ? 255u : static_cast<std::uint32_t>(edge * 28);
                img.bits[y * kSide + x] =
                    a << 24 | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 2) << 8 | (rng() & 0x3F);
            }
        for (int i = 0; i < kObjects; ++i) {
            if (i % 10 == 0)
                for (int s = 0; s < 2; ++s)
                    pictures.push_back(
                        (dir / ("dyn" + std::to_string(i / 10) + "_" + std::to_string(s) + ".png")).string());
            else
                pictures.push_back((dir / ("placed" + std::to_string(i) + ".png")).string());
        }
        for (const std::string& p : pictures)
            ImageLib::WritePNGImage(p, img);
    }

    void write_description() const
    {
        std::ofstream xml(name + ".xml");
        xml << "<data><level><play_params play_mode=\"by_title\" random_filling_percentage=\"60\">"
               "<necessary_objects num=\"10\" output_group=\"5\"/></play_params>"
               "<window0 position=\"0;0\" dimensions=\"800;600\"/><plane0 dimensions=\"1600;600\"/>";
        for (int i = 0; i < kObjects; ++i) {
            if (i % 10 == 0) {
                xml << "<dyn_obj" << i / 10 << " id=\"d" << i / 10 << "\"><name value=\"dyn" << i / 10 << "\"/>";
                for (int s = 0; s < 2; ++s)
                    xml << "<state" << s << " plane_index=\"0\" position=\"" << i << ";" << s << "\" level=\"" << i
                        << "\"><presentation file_name=\"dyn" << i / 10 << "_" << s << ".png\"/></state" << s << ">";
                xml << "</dyn_obj" << i / 10 << ">";
            } else {
                xml << "<obj" << i - i / 10 - 1 << " plane_index=\"0\" position=\"" << i * 3 << ";" << i
                    << "\" level=\"" << i % 17 << "\"><name value=\"placed" << i
                    << "\"/><presentation file_name=\"placed" << i << ".png\"/></obj" << i - i / 10 - 1 << ">";
            }
        }
        xml << "</level></data>";
    }
};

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
