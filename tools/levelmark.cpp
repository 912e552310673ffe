// levelmark: writes the marking of every level of the game data, as the level editor would save
// it: the places on the surfaces that the scene pictures draw (tools/game_layout.h), each free
// unless the designer put an object there (then sized for it), with a round shadow, at drawing
// levels above the scene; then checks that the play mode can
// always fill them and writes "<level>.dat" beside the level's description. Then it cuts the
// levels' foreground pieces out of their scene pictures as masks, as the editor's brush would,
// checks that each level shows them where they were cut, and writes the masks file.
//
//   levelmark DATA_FOLDER
//
// DATA_FOLDER is the game's current folder, holding the catalogue (gamegen) and the level
// descriptions (copied from data/). A level whose places cannot always be filled, or that does
// not show its foreground pieces where they were cut, fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/catalogue_creator.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "core/xml_attribute_source.h"
#include "game_layout.h"
#include "logic/game.h"
#include "logic/level_desc.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;
namespace gl = gamelayout;

const char* const kLevels = "Data/Logic/Levels/";

// The size of a PNG picture from its header; (0, 0) when it cannot be read.
Vector2f PictureSize(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char header[24] = {};
    const bool read = f != nullptr && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (f != nullptr)
        std::fclose(f);
    if (!read)
        return {};
    const auto be32 = [&](int at) {
        return static_cast<float>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                                  (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    return {be32(16), be32(20)};
}

// The side of a free place's picture quad: the catalogue's things are 22 to 84 pixels a side.
const float kFreePlaceSide = 64.0f;

// The places of a level: one per step along each surface, levels 1000, 1001, ... so that every
// object stands in front of the scene and of the described objects. The view maps the object a
// place holds onto the place's picture quad: a place the designer gave an object gets that
// object's picture size, a free place a quad about the size of the objects that come to it (the
// default quad, 128 x 128, showed them at twice their size, blurred and crowding each other).
std::vector<Place> Places(const gl::Level& level, const Game& game)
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
    for (Place& place : places) {
        Vector2f size(kFreePlaceSide, kFreePlaceSide);
        Vector2f junction(kFreePlaceSide / 2, kFreePlaceSide - 2);
        if (!place.obj_name.empty()) {
            const auto data = game.objs_data().obj_data(place.obj_name);
            const auto presentation = data ? game.objs_data().presentation(data->presentation_name()) : nullptr;
            const Vector2f picture = data ? PictureSize("Data/Gui/Objects/" + data->presentation_name()) : Vector2f();
            if (presentation && picture.x > 0 && picture.y > 0) {
                size = picture;
                junction = presentation->junction_point;
            }
        }
        place.params.front().presentation.set_size(size, Vector2f(junction.x / size.x, junction.y / size.y));
    }
    return places;
}

bool Mark(core::ObjsDataReader& reader, const gl::Level& level)
{
    const std::string name = std::string(kLevels) + level.name;
    core::CatalogueCreator creator(reader, name);
    Game game;
    game.create(creator);
    LevelMarking& marking = game.level_marking();
    marking.set_places(Places(level, game));
    if (!marking.auto_mark(game)) {
        std::fprintf(stderr, "levelmark: the places of %s cannot always give the level its tasks\n", level.name);
        return false;
    }
    // The foreground pieces (the catalogue's masks) stand in front of every place, as the editor
    // would leave them after moving them up.
    std::int32_t front = 100000;
    for (auto& record : marking.objs())
        for (auto& state : record.states)
            if (state.presentation.rfind("mask_", 0) == 0)
                state.params.level = front++;
    marking.save_dat();
    return true;
}

// The level's foreground pieces as masks over its scene picture: each piece's cells are its
// coverage, trimmed to its opaque part. The level must show each mask as an object whose
// picture's top-left corner (position less junction point) lands on the trimmed area.
bool CutMasks(core::ObjsDataReader& reader, const gl::Level& level)
{
    ravel::wren::XmlAttributesFile description;
    const std::string path = std::string(kLevels) + level.name + ".xml";
    if (!level.foreground.empty() && !description.load(path)) {
        std::fprintf(stderr, "levelmark: cannot read %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < level.foreground.size(); ++i) {
        const gl::Foreground& piece = level.foreground[i];
        const std::string name = std::string("mask_") + level.name + "_" + std::to_string(i);
        auto mask =
            boost::make_shared<core::MaskData>(name, Vector2f(static_cast<float>(piece.x), static_cast<float>(piece.y)),
                                               std::string("scene_") + level.name + ".png", Vector2f(0, 0));
        mask->full_width = static_cast<std::uint32_t>(level.width);
        mask->full_height = static_cast<std::uint32_t>(level.height);
        // Only the shapes' box (with a margin for the outline) can be covered.
        double x0 = level.width, y0 = level.height, x1 = 0, y1 = 0;
        for (const gl::Shape& s : piece.shapes) {
            x0 = std::min(x0, s.x0 - 2);
            y0 = std::min(y0, s.y0 - 2);
            x1 = std::max(x1, s.x1 + 2);
            y1 = std::max(y1, s.y1 + 2);
        }
        mask->crop_x = std::max(0, static_cast<int>(x0));
        mask->crop_y = std::max(0, static_cast<int>(y0));
        mask->crop_width = std::min(level.width, static_cast<int>(x1) + 1) - mask->crop_x;
        mask->crop_height = std::min(level.height, static_cast<int>(y1) + 1) - mask->crop_y;
        mask->cells.assign(static_cast<std::size_t>(mask->crop_width) * mask->crop_height, 0);
        for (int y = 0; y < mask->crop_height; ++y)
            for (int x = 0; x < mask->crop_width; ++x)
                mask->cells[static_cast<std::size_t>(y * mask->crop_width + x)] =
                    static_cast<std::uint8_t>(gl::Coverage(piece, mask->crop_x + x, mask->crop_y + y));
        mask->trim();
        reader.add_mask(mask);

        bool shown = false;
        for (int n = 0; description.has("level/obj" + std::to_string(n) + "/name/@value"); ++n) {
            const std::string obj = "level/obj" + std::to_string(n);
            if (description.text(obj + "/presentation/@file_name") != name)
                continue;
            const auto position = ravel::gloam::parse_vector2(description.text(obj + "/@position"));
            const auto junction = ravel::gloam::parse_vector2(description.text(obj + "/presentation/@junction_point"));
            shown = position.x - junction.x == static_cast<float>(mask->crop_x) &&
                    position.y - junction.y == static_cast<float>(mask->crop_y);
        }
        if (!shown) {
            std::fprintf(stderr, "levelmark: %s shows no object %s at position=\"%d;%d\" junction_point=\"0;0\"\n",
                         path.c_str(), name.c_str(), mask->crop_x, mask->crop_y);
            ok = false;
        }
    }
    return ok;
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
        for (const gl::Level& level : gl::levels())
            ok = CutMasks(reader, level) && ok;
        if (!ok)
            return 1;
        reader.set_masks_file("Data/Logic/Objects/mask_data.dat");
        reader.save_masks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelmark: %s\n", e.what());
        return 1;
    }
    std::printf("levelmark: markings of %zu levels under %s/%s\n", gl::levels().size(), argv[1], kLevels);
    return 0;
}
