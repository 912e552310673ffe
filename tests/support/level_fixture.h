// Levels without a display for the level tests and the fuzz targets of the level files: the
// fixture catalogue read by the core's reader, pictures made in memory, and a creator whose
// readers go through that catalogue the way the game view's creator does. Nothing here uses
// the test framework, so that a fuzz target can include it.
#pragma once

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "base/io_stream.h"
#include "core/catalogue_creator.h"
#include "core/objs_data_reader.h"
#include "core/picture_source.h"
#include "core/xml_attribute_source.h"
#include "framework/graphics/memory_image.h"
#include "logic/config.h"
#include "logic/game.h"
#include "logic/level_desc.h"
#include "support/rect_shape.h"
#include "support/test_paths.h"

namespace level_test {

using namespace ravel::gloam::logic;
namespace core = ravel::gloam::core;

inline std::string levels_dir() { return testsupport::test_data_dir() + "/levels"; }

// Configuration keys for the duration of a test; the previous source comes back afterwards.
class ConfigScope {
public:
    explicit ConfigScope(std::map<std::string, std::string> values = {}) : values_(std::move(values))
    {
        values_.emplace("data/@objects_folder", levels_dir() + "/objects");
        values_.emplace("data/@objects_images_folder", levels_dir() + "/images");
        previous_ = config::set_source([this](const std::string& key) -> std::optional<std::string> {
            const auto it = values_.find(key);
            if (it == values_.end())
                return std::nullopt;
            return it->second;
        });
        previous_opener_ = set_description_opener({});
        core::install_level_description_opener();
    }
    ~ConfigScope()
    {
        config::set_source(previous_);
        set_description_opener(previous_opener_);
    }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

private:
    std::map<std::string, std::string> values_;
    config::Source previous_;
    DescriptionOpener previous_opener_;
};

// Attribute values given by the test.
class MapSource : public AttributeSource {
public:
    MapSource& with(const std::string& key, const std::string& value)
    {
        values[key] = value;
        return *this;
    }
    bool has(const std::string& path) const override { return values.count(path) != 0; }
    std::string text(const std::string& path) const override
    {
        const auto it = values.find(path);
        return it == values.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> values;
};

// Every path gives a w x h picture of one colour (alpha 255) unless listed as missing.
class MemoryPictures : public core::PictureSource {
public:
    core::ImagePtr image_by_path(const std::string& path, bool not_kept) override
    {
        requests.push_back({path, not_kept});
        if (missing.count(path))
            return {};
        const auto it = made.find(path);
        if (it != made.end())
            return it->second;
        core::ImagePtr image(new Wren::MemoryImage);
        image->Create(width, height);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < width * height; ++i)
            bits[i] = 0xFF102030u + static_cast<std::uint32_t>(i);
        image->MarkBitsChanged();
        if (!not_kept)
            made[path] = image;
        return image;
    }

    struct Request {
        std::string path;
        bool not_kept;
    };
    int width = 4;
    int height = 3;
    std::vector<Request> requests;
    std::map<std::string, core::ImagePtr> made;
    std::map<std::string, bool> missing;
};

// A creator that reads the level's own descriptions through the catalogue reader, asking for
// the description file for every element as the view's creator does (the logic's description
// cache parses it once per level load).
class LevelCreator : public core::CatalogueCreator {
public:
    LevelCreator(core::ObjsDataReader& reader, std::string level) : CatalogueCreator(reader, std::move(level)) {}

    std::vector<int> action_kinds;
    int descriptions_opened = 0;
    // Objects get no shape (nothing can be clicked) unless a size is set: then each one is a
    // rectangle of that size at its position.
    Vector2f shape_size;
    Vector2f mouse;

    GameActionFunction game_action_function() override
    {
        return [this](const boost::shared_ptr<GameAction>& a) { action_kinds.push_back(a->kind); };
    }
    MousePositionFunction mouse_position_function() override
    {
        return [this] { return mouse; };
    }
    ObjShapeFunction obj_shape_function() override
    {
        return [this](MaterialObj* obj) -> boost::shared_ptr<Shape> {
            if (shape_size == Vector2f())
                return {};
            return boost::make_shared<testsupport::RectShape>(obj, obj->game, shape_size);
        };
    }
    RereadDynPresentationFunction reread_dyn_presentation_function() override
    {
        auto read = CatalogueCreator::reread_dyn_presentation_function();
        return [this, read](const std::string& name, const std::string& file, const std::string& path) {
            ++descriptions_opened;
            return read(name, file, path);
        };
    }
    ReadObjFunction read_dynamic_obj_function() override
    {
        auto read = CatalogueCreator::read_dynamic_obj_function();
        return [this, read](const std::string& file, const std::string& path) {
            ++descriptions_opened;
            return read(file, path);
        };
    }
};

// One level's game with a catalogue reader and a creator of its own. The catalogue stays empty
// until the caller fills it (`reader.read_all`); the game's random choices are seeded.
struct LevelGame {
    explicit LevelGame(const std::string& level) : creator(reader, level) { game.random().seed(1); }

    MemoryPictures pictures;
    core::ObjsDataReader reader{&pictures};
    LevelCreator creator;
    Game game;
};

// The game's save as the game view writes it: a stream with its header.
inline std::string saved_game(Game& game)
{
    std::stringbuf buffer(std::ios::in | std::ios::out | std::ios::binary);
    ravel::io::OStream out(&buffer);
    out.write_header();
    game.save(out);
    return buffer.str();
}

// Builds `game` from the creator's level and restores it from a save written by `saved_game`;
// raises the stream's failure (or the level's error) when it cannot.
inline void restore_game(Game& game, GameCreator& creator, const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream in(&buffer);
    in.read_header();
    game.create(creator, &in);
}

// Free places on plane 0 of window 0, one per position, levels 100, 101, ...
inline std::vector<Place> free_places(int count)
{
    std::vector<Place> places;
    for (int i = 0; i < count; ++i)
        places.emplace_back(ObjDrawingParams(0, 0, Vector2f(40.0f * i, 30.0f), 100 + i, true));
    return places;
}

} // namespace level_test
