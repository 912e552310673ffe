// levelmark: writes the marking of every level of the game data, as the level editor would save
// it: the places on the surfaces that the scene pictures draw (tools/game_layout.h), each free,
// with a round shadow, at drawing levels above the scene; then checks that the play mode can
// always fill them and writes "<level>.dat" beside the level's description.
//
//   levelmark DATA_FOLDER
//
// DATA_FOLDER is the game's current folder, holding the catalogue (gamegen) and the level
// descriptions (copied from data/). A level whose places cannot always be filled fails the run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue_creator.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "game_layout.h"
#include "logic/game.h"
#include "logic/level_desc.h"

namespace {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;
namespace gl = gamelayout;

const char* const kLevels = "Data/Logic/Levels/";

// The places of a level: one per step along each surface, levels 1000, 1001, ... so that every
// object stands in front of the scene and of the described objects.
std::vector<Place> Places(const gl::Level& level)
{
    std::vector<Place> places;
    int drawing_level = 1000;
    for (const gl::Surface& s : level.surfaces)
        for (int x = s.x0; x <= s.x1; x += s.step) {
            Place place(ObjDrawingParams(0, s.plane, Vector2f(static_cast<float>(x), static_cast<float>(s.y)),
                                         drawing_level++, true));
            place.shadow_name = "round.png";
            places.push_back(place);
        }
    for (const gl::Fixed& fixed : level.fixed)
        places.at(static_cast<std::size_t>(fixed.place)).obj_name = fixed.name;
    return places;
}

bool Mark(core::ObjsDataReader& reader, const gl::Level& level)
{
    const std::string name = std::string(kLevels) + level.name;
    core::CatalogueCreator creator(reader, name);
    Game game;
    game.create(creator);
    LevelMarking& marking = game.level_marking();
    marking.set_places(Places(level));
    if (!marking.auto_mark(game)) {
        std::fprintf(stderr, "levelmark: the places of %s cannot always give the level its tasks\n", level.name);
        return false;
    }
    marking.save_dat();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelmark DATA_FOLDER\n");
        return 2;
    }
    try {
        std::filesystem::current_path(argv[1]);
        core::install_level_description_opener();
        core::ObjsDataReader reader;
        reader.read_all(false);
        bool ok = true;
        for (const gl::Level& level : gl::levels())
            ok = Mark(reader, level) && ok;
        if (!ok)
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelmark: %s\n", e.what());
        return 1;
    }
    std::printf("levelmark: markings of %zu levels under %s/%s\n", gl::levels().size(), argv[1], kLevels);
    return 0;
}
