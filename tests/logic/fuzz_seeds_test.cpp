// The seeds of the catalogue, level and saved-game fuzz targets are files the readers accept
// whole: the fixture catalogue with a scalings file, the fixture levels with their markings,
// and saves of a fixture level. Each test writes its files into fuzz/seeds/ on request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_pieces.h"
#include "../../fuzz/level_play.h"
#include "base/io_stream.h"
#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/level_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace level_test;

using testsupport::read_file;
using testsupport::write_file;

// The objects of the game by name, each with its presentation now shown.
std::vector<std::string> object_summary(const Game& game)
{
    // Builds one line per object, in the game's order: name, shown presentation, level, plus the
    // state for dynamic objects. Non-material objects give "?" so that line counts still match
    // between the two games.
    std::vector<std::string> out;
    for (const auto& obj : game.objects()) {
        const auto material = boost::dynamic_pointer_cast<MaterialObj>(obj);
        if (!material) {
            out.push_back("?");
            continue;
        }
        std::string line =
            material->name + " " + material->presentation_name() + " " + std::to_string(material->params.level);
        if (const auto dynamic = boost::dynamic_pointer_cast<DynamicObj>(obj))
            line += " state " + std::to_string(dynamic->state);
        out.push_back(line);
    }
    return out;
}

std::string scalings_file(const std::vector<std::pair<std::string, float>>& scalings)
{
    // The binary scalings file is a stream header, a zero byte, a count, then name and factor
    // pairs.
    std::stringbuf buffer(std::ios::in | std::ios::out | std::ios::binary);
    ravel::io::OStream out(&buffer);
    out.write_header();
    out.write_u8(0);
    out.write_count(scalings.size());
    for (const auto& [name, factor] : scalings) {
        out.write_string(name);
        out.write_float(factor);
    }
    return buffer.str();
}

TEST(FuzzSeeds, TheFixtureCatalogueWithScalingsReadsWhole)
{
    const std::string objects = levels_dir() + "/objects/";
    const std::vector<std::string> files = {read_file(objects + "Static.xml"), read_file(objects + "Animated.xml"),
                                            read_file(objects + "Compound.xml"),
                                            read_file(levels_dir() + "/images/shadows/shadows.xml"),
                                            scalings_file({{"cup_a.png", 2.0f}, {"cat_sleep.png", 0.5f}})};
    // The five files are joined into one fuzz input. SplitFuzzInput with the same count must give
    // them back unchanged, the binary file included.
    const std::string seed = JoinFuzzPieces(files);
    // The fuzz target cuts the seed back into the same files, the binary one included.
    ASSERT_EQ(SplitFuzzInput(seed.data(), seed.size(), files.size()), files);

    testsupport::TempDir dir;
    // These names are index-aligned with the files above.
    const char* const names[] = {"objects/Static.xml", "objects/Animated.xml", "objects/Compound.xml",
                                 "images/shadows/shadows.xml", "objects/scalings.dat"};
    for (std::size_t i = 0; i < files.size(); ++i)
        write_file(dir.file(names[i]), files[i]);
    // Points the object and image folders at the temporary copy, so the reader sees only the files
    // cut from the seed.
    ConfigScope config{
        {{"data/@objects_folder", dir.file("objects")}, {"data/@objects_images_folder", dir.file("images")}}};
    MemoryPictures pictures;
    core::ObjsDataReader reader{&pictures};
    ASSERT_NO_THROW(reader.read_all(false));
    const ObjsDataManager catalogue = reader.manager();
    // Each of the three object kinds must come out of its file with at least one object.
    for (const std::int32_t kind : {ObjData::static_kind, ObjData::animated_kind, ObjData::compound_kind})
        EXPECT_FALSE(catalogue.objs_of_kind(kind).empty()) << kind;
    EXPECT_FALSE(catalogue.shadows().empty());
    ASSERT_EQ(reader.scalings().size(), 2u);
    EXPECT_EQ(catalogue.presentation("cup_a.png")->junction_point, Vector2f(20.0f, 40.0f));
    // Keeps the joined seed as a file of the object_catalogue target, only when this is requested.
    testsupport::keep_fuzz_seed("object_catalogue", "fixture.txt", seed);
}

TEST(FuzzSeeds, EveryFixtureLevelBuildsFromItsDescriptionAndMarking)
{
    ConfigScope config;
    testsupport::TempDir dir;
    for (const char* name : {"by_title", "by_keys", "by_image", "search_pairs", "search_differences"}) {
        SCOPED_TRACE(name);
        const std::string xml = read_file(levels_dir() + "/" + name + ".xml");
        const std::string dat = read_file(levels_dir() + "/" + name + ".dat");
        ASSERT_FALSE(xml.empty());
        ASSERT_FALSE(dat.empty());
        const std::string seed = JoinFuzzPieces({xml, dat});
        // A level seed is two pieces, the description and then the marking.
        const std::vector<std::string> pieces = SplitFuzzInput(seed.data(), seed.size(), 2);
        ASSERT_EQ(pieces, (std::vector<std::string>{xml, dat}));

        // Built from the copy, as the fuzz target builds it.
        const std::string level = dir.file(name);
        write_file(level + ".xml", pieces[0]);
        write_file(level + ".dat", pieces[1]);
        LevelGame built(level);
        built.reader.read_all(false);
        // Creation must succeed and produce both objects and marked places from the copied files.
        ASSERT_NO_THROW(built.game.create(built.creator));
        EXPECT_FALSE(built.game.objects().empty());
        EXPECT_FALSE(built.game.level_marking().places().empty());
        testsupport::keep_fuzz_seed("level_description", std::string(name) + ".txt", seed);
    }
    // A description without a marking.
    testsupport::keep_fuzz_seed("level_description", "by_title_alone.xml", read_file(levels_dir() + "/by_title.xml"));
}

TEST(FuzzSeeds, SavesOfAFixtureLevelRestoreTheSameGame)
{
    ConfigScope config;
    const std::string level = levels_dir() + "/by_title";
    struct Case {
        const char* seed;
        std::function<void(LevelGame&)> play;
    };
    const Case cases[] = {
        {"fresh.sav", [](LevelGame&) {}},
        // Clicks on the objects, as the fuzz target plays: objects found and taken, the door
        // opened.
        {"clicked.sav", [](LevelGame& level) { play_level(level); }},
        {"played.sav",
         [](LevelGame& level) {
             Game& game = level.game;
             game.update(2.5f);
             const auto door = game.find_dynamic_obj("door").lock();
             ASSERT_TRUE(door);
             door->next_state();
             game.use_tip();
             game.carried().add("old_key");
             game.set_fouls_left(1);
             game.error_meter().value = 0.75f;
             game.update(0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        LevelGame built(level);
        built.reader.read_all(false);
        // The shape size is set before create, on the game whose save is taken.
        built.creator.shape_size = Vector2f(40.0f, 40.0f);
        built.game.create(built.creator);
        Game& game = built.game;
        c.play(built);
        // The play step runs before saving, so each case saves a different game state.
        const std::string bytes = saved_game(game);

        // Restored over a catalogue read again, as a new start of the program restores it.
        LevelGame again(level);
        again.reader.read_all(false);
        Game& restored = again.game;
        // The restored game must match the played one in objects, time, tips, fouls, error,
        // carried entries and remaining tasks.
        ASSERT_NO_THROW(restore_game(restored, again.creator, bytes));
        EXPECT_EQ(object_summary(restored), object_summary(game));
        EXPECT_EQ(restored.play_time(), game.play_time());
        EXPECT_EQ(restored.tip(), game.tip());
        EXPECT_EQ(restored.fouls_left(), game.fouls_left());
        EXPECT_EQ(restored.error(), game.error());
        EXPECT_EQ(restored.carried().entries(), game.carried().entries());
        ASSERT_TRUE(restored.tasks_list());
        EXPECT_EQ(restored.tasks_list()->remaining_count(), game.tasks_list()->remaining_count());
        // The restored game saves the same bytes.
        EXPECT_EQ(saved_game(restored), bytes);
        // The save bytes become a seed of the saved_game target under this case's name.
        testsupport::keep_fuzz_seed("saved_game", c.seed, bytes);
    }
}

} // namespace
