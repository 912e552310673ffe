/*
 * Tests for reading level descriptions and their binary marking files. LevelFixture builds a game
 * through LevelCreator and Game::create with a fixed seed, and LevelMarking::load then reads the
 * description XML and the .dat marking beside it. The marking tests write that file either with
 * save_dat or value by value with the stream writer, to reach each format version and damaged
 * input. The description cache tests swap the global opener with set_description_opener and count
 * parses per path. The last test drives the marking save through full discs, failing flushes and
 * kills.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/data_file_error.h"
#include "base/io_file_stream.h"
#include "support/level_fixture.h"
#include "logic/level_creation.h"
#include "logic/tasks_list.h"
#include "support/files.h"
#include "support/save_faults.h"
#include "support/temp_dir.h"

namespace {

using namespace level_test;

using testsupport::read_file;
using testsupport::write_file;

std::string level_xml(const std::string& play_params, const std::string& body)
{
    // Every description written by a test has play_params and then the given elements inside
    // data/level.
    return "<?xml version=\"1.0\"?>\n<data><level>" + play_params + body + "</level></data>\n";
}

// A by_title mode with one necessary object, so that levels made for other checks still load.
const char* const kByTitleParams =
    "<play_params play_mode=\"by_title\"><necessary_objects num=\"1\" obj0=\"t/cup\"/></play_params>";

struct LevelFixture : ::testing::Test {
    ConfigScope config;
    MemoryPictures pictures;
    core::ObjsDataReader reader{&pictures};

    void SetUp() override { reader.read_all(false); }

    // A game made through the creator, seeded for repeatable choices.
    std::unique_ptr<Game> make_game(LevelCreator& creator)
    {
        auto game = std::make_unique<Game>();
        game->create(creator);
        // The seed is set after create, and later loads and builds draw their random choices from
        // it.
        game->random().seed(12345);
        return game;
    }
};

std::vector<std::string> record_summary(const LevelMarking& m)
{
    // Each record is summarised as name@window of its first state, with -1 for a record without
    // states, which shows both the order of the records and the scene copy each belongs to.
    std::vector<std::string> out;
    for (const auto& r : m.objs())
        out.push_back(r.name + "@" + std::to_string(r.states.empty() ? -1 : r.states[0].params.window));
    return out;
}

TEST_F(LevelFixture, EveryPlayModeFixtureLoadsAndBuildsItsLevel)
{
    struct Case {
        const char* level;
        std::int32_t mode;
        std::size_t windows;
        std::size_t copies;
    };
    // Each row gives the mode the marking must report and the expected window and copy counts.
    // search_differences has two windows and two scene copies, so its marking holds four records.
    const Case cases[] = {
        {"by_title", by_title, 1, 1},
        {"search_pairs", search_pairs, 1, 1},
        {"search_differences", search_differences, 2, 2},
        {"by_image", by_image, 1, 1},
        {"by_keys", by_keys, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelCreator creator(reader, levels_dir() + "/" + c.level);
        auto game = make_game(creator);
        LevelMarking marking;
        marking.load(*game, levels_dir() + "/" + c.level, true);
        EXPECT_EQ(marking.play_params().play_mode(), c.mode);
        EXPECT_EQ(marking.windows().size(), c.windows);
        // The door and the painting, once per scene copy.
        ASSERT_EQ(marking.objs().size(), 2 * c.copies);
        EXPECT_EQ(marking.objs()[0].id, "door");
        EXPECT_EQ(marking.objs()[0].states.size(), 2u);
        EXPECT_FALSE(marking.places().empty()); // the marking file of the fixture
        // The level's own descriptions went into the catalogue as dynamic ones.
        const auto door = reader.manager().obj_data(std::string(c.level) + "_door");
        ASSERT_TRUE(door);
        EXPECT_EQ(door->kind, ObjData::dynamic_kind);

        // The objects are built under the play mode the marking names.
        game->set_play_mode(marking.play_params().play_mode());
        ObjList scratch;
        create_level_objs(*game, scratch, marking);
        ASSERT_TRUE(game->tasks_list());
        // The build adds objects beyond the described records, so the game holds more objects than
        // the marking has records.
        EXPECT_GT(game->objects().size(), marking.objs().size());
        ASSERT_FALSE(creator.action_kinds.empty());
        EXPECT_EQ(creator.action_kinds.back(), GameActionKind::level_objects_created);
    }
}

TEST_F(LevelFixture, FixtureMarkingsAreWhatSaveDatWrites)
{
    // GLOAM_WRITE_LEVEL_FIXTURES=1 rewrites the fixture markings from the places below.
    const bool rewrite = std::getenv("GLOAM_WRITE_LEVEL_FIXTURES") != nullptr;
    testsupport::TempDir dir;
    for (const char* level : {"by_title", "search_pairs", "search_differences", "by_image", "by_keys"}) {
        SCOPED_TRACE(level);
        const std::string name = levels_dir() + "/" + level;
        LevelCreator creator(reader, name);
        auto game = make_game(creator);
        LevelMarking marking;
        marking.load(*game, name, true);
        // Ten free places, with two given keys and one holding a fixed object, make the same input
        // for every level.
        std::vector<Place> places = free_places(10);
        places[0].keys.add("dish");
        places[1].keys.add("paper");
        places[2].obj_name = "clock"; // a fixed object
        marking.set_places(places);
        const std::string written = dir.file(std::string(level) + ".dat");
        {
            ravel::io::OFStream out(written, 18, 13);
            marking.save_dat(out);
            // The close result is asserted, so a failed write stops here and is not reported later
            // as a content mismatch.
            ASSERT_TRUE(out.close());
        }
        if (rewrite)
            std::filesystem::copy_file(written, name + ".dat", std::filesystem::copy_options::overwrite_existing);
        // EXPECT_TRUE on == keeps the binary contents out of the failure message.
        EXPECT_TRUE(read_file(written) == read_file(name + ".dat")) << "the fixture marking differs";
    }
}

TEST_F(LevelFixture, DifferencesRecordsComeCopyByCopyThenPlacedObjectsInPairs)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("diff");
    // Both dynamic objects share this state, placed on plane 0 at (1,2) with level 0.
    const std::string state =
        "<state0 plane_index=\"0\" position=\"1;2\" level=\"0\"><presentation file_name=\"s.png\"/></state0>";
    write_file(name + ".xml",
               level_xml("<play_params play_mode=\"search_differences\"><necessary_objects num=\"1\"/></play_params>",
                         "<dyn_obj0 id=\"d0\"><name value=\"d0\"/>" + state +
                             "</dyn_obj0>"
                             "<dyn_obj1 id=\"d1\"><name value=\"d1\"/>" +
                             state +
                             "</dyn_obj1>"
                             "<obj0><name value=\"o0\"/><presentation file_name=\"o0.png\"/></obj0>"
                             "<obj1><name value=\"o1\"/><presentation file_name=\"o1.png\"/></obj1>"));
    LevelCreator creator(reader, name);
    auto game = make_game(creator); // the game reads its description and marking
    const LevelMarking& marking = game->level_marking();
    // In search_differences, records for the dynamic objects come first, in order for copy 0 and
    // then again for copy 1. Each placed object then follows twice in a row, once per copy.
    const std::vector<std::string> expected = {"d0@0", "d1@0", "d0@1", "d1@1", "o0@0", "o0@1", "o1@0", "o1@1"};
    EXPECT_EQ(record_summary(marking), expected);
    // The state presentations of each copy were read again into the dynamic descriptions.
    const auto d0 = boost::dynamic_pointer_cast<DynamicObjData>(reader.manager().obj_data("d0"));
    ASSERT_TRUE(d0);
    // One presentation per copy, both taken from the shared state.
    EXPECT_EQ(d0->state_presentations, (std::vector<std::string>{"s.png", "s.png"}));
    // Record 4 is o0 in copy 0, and its single state carries the object's own presentation file.
    EXPECT_EQ(marking.objs()[4].states[0].presentation, "o0.png");
}

TEST_F(LevelFixture, LevelsAreRenumberedStablyAndNamesComeFromTheBaseName)
{
    testsupport::TempDir dir;
    // A copy of the by_title description without its marking.
    std::filesystem::copy_file(levels_dir() + "/by_title.xml", dir.file("garden.xml"));
    // The file layer resolves either separator.
    for (const std::string& name : {dir.str() + "/garden", dir.str() + "\\garden"}) {
        LevelCreator creator(reader, name);
        auto game = make_game(creator);
        LevelMarking marking;
        marking.load(*game, name, true);
        EXPECT_EQ(marking.described_levels(), (std::vector<std::int32_t>{7, 7, 2}));
        // The described levels {7,7,2} are renumbered by rank: the 2 becomes 0, and the two 7s
        // become 1 and 2 in their original order, so equal levels keep their order.
        EXPECT_EQ(marking.state_levels(), (std::vector<std::int32_t>{1, 2, 0}));
        EXPECT_TRUE(marking.places().empty());
        // The music and ambient paths are built from the base name "garden", not from the
        // directory.
        EXPECT_EQ(marking.music_file(), "data/music/garden.txt");
        EXPECT_EQ(marking.ambient_file(), "data/sound/game/amb/garden.xml");
    }
}

TEST_F(LevelFixture, MissingDescriptionRaisesCouldNotOpen)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("nowhere");
    LevelCreator creator(reader, name);
    Game game;
    try {
        game.create(creator); // the game reads its description first
        FAIL() << "no exception";
    } catch (const ravel::DataFileError& e) {
        // The error names the .xml path that was asked for, and its reason repeats that path.
        EXPECT_EQ(e.path(), name + ".xml");
        EXPECT_EQ(e.reason(), "Could not open: " + name + ".xml");
    }
}

TEST_F(LevelFixture, OneLevelLoadParsesItsDescriptionOnce)
{
    std::map<std::string, int> parsed;
    // Installing an empty opener returns the current one, which the counting wrapper below then
    // calls for each path.
    DescriptionOpener inner = set_description_opener({});
    set_description_opener([&](const std::string& path) {
        ++parsed[path];
        return inner(path);
    });
    for (const char* level : {"by_title", "search_differences"}) {
        SCOPED_TRACE(level);
        const std::string name = levels_dir() + "/" + level;
        LevelCreator creator(reader, name);
        auto game = make_game(creator);
        // Many elements ask for the description while one game is created, yet the file is parsed
        // only once during that creation.
        EXPECT_GT(creator.descriptions_opened, 2); // every element asked for it
        EXPECT_EQ(parsed[name + ".xml"], 1);
        // A later load parses it again: the file may have changed since.
        LevelMarking marking;
        marking.load(*game, name, true);
        // The marking load that follows the creation parses the file a second time, and building
        // the objects adds no further parse.
        EXPECT_EQ(parsed[name + ".xml"], 2);
        ObjList scratch;
        create_level_objs(*game, scratch, marking);
        EXPECT_EQ(parsed[name + ".xml"], 2);
    }
}

TEST(DescriptionCache, ScopesShareOneParsePerPathUntilTheOutermostEnds)
{
    std::map<std::string, int> parsed;
    // The test opener counts every parse and returns no source for "missing.xml", standing for a
    // file that cannot be opened.
    const DescriptionOpener previous = set_description_opener([&](const std::string& path) {
        ++parsed[path];
        std::unique_ptr<AttributeSource> file;
        if (path != "missing.xml")
            file = std::make_unique<MapSource>(MapSource().with("level/@name", path));
        return file;
    });
    // Without a scope every call parses.
    EXPECT_NE(open_description("a.xml"), open_description("a.xml"));
    EXPECT_EQ(parsed["a.xml"], 2);
    {
        const DescriptionCacheScope outer;
        const auto a = open_description("a.xml");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text("level/@name"), "a.xml");
        {
            // A nested scope shares the outer scope's cache. After it closes, "b.xml" is still
            // cached, since the outermost scope is still open.
            const DescriptionCacheScope inner;
            EXPECT_EQ(open_description("a.xml"), a);
            EXPECT_EQ(open_description("b.xml")->text("level/@name"), "b.xml");
        }
        EXPECT_EQ(open_description("a.xml"), a);
        EXPECT_EQ(open_description("b.xml")->text("level/@name"), "b.xml");
        EXPECT_EQ(parsed["a.xml"], 3);
        EXPECT_EQ(parsed["b.xml"], 1);
        // A file that cannot be opened is asked for again each time.
        EXPECT_FALSE(open_description("missing.xml"));
        EXPECT_FALSE(open_description("missing.xml"));
        EXPECT_EQ(parsed["missing.xml"], 2);
        // Installing an opener (here the same one again) drops what the previous one opened.
        set_description_opener(set_description_opener({}));
        open_description("a.xml");
        EXPECT_EQ(parsed["a.xml"], 4);
    }
    // Once the outermost scope has ended nothing is cached, so "a.xml" is parsed a fifth time.
    open_description("a.xml");
    EXPECT_EQ(parsed["a.xml"], 5);
    // The opener that was in place before the test is put back.
    set_description_opener(previous);
}

TEST_F(LevelFixture, DescriptionListsStopAtTheirFirstGap)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("gaps");
    // The elements are chosen so that each list ends early. window1 is missing, so window2 is
    // never read. plane1 has no dimensions and is not counted. Each object lacks or carries one
    // attribute under test.
    write_file(name + ".xml",
               level_xml(kByTitleParams,
                         "<window0 position=\"1;2\" dimensions=\"3;4\"/><window2 position=\"0;0\" dimensions=\"1;1\"/>"
                         "<plane0 dimensions=\"5\"/><plane1/>"
                         "<dyn_obj0 id=\"a\"><name value=\"lvl_a\"/><mini_game type=\"gears\"/>"
                         "<state0 plane_index=\"0\" position=\"1;2\"><presentation file_name=\"x.png\"/></state0>"
                         "</dyn_obj0>"
                         "<dyn_obj1 id=\"b\" locked=\"1\"><name value=\"lvl_b\"/><mini_game type=\"pipe\" id=\"p1\"/>"
                         "<state0 plane_index=\"0\" position=\"5;6\" level=\"3\" separate_window=\"true\">"
                         "<presentation file_name=\"y.png\"/></state0></dyn_obj1>"
                         "<obj0 level=\"1\"><name value=\"lvl_c\"/><presentation file_name=\"z.png\"/></obj0>"));
    LevelCreator creator(reader, name);
    auto game = make_game(creator);
    LevelMarking marking;
    marking.load(*game, name, true);
    ASSERT_EQ(marking.windows().size(), 1u);
    EXPECT_EQ(marking.windows()[0].x, 1);
    EXPECT_EQ(marking.windows()[0].height, 4);
    ASSERT_EQ(marking.plane_sizes().size(), 1u);
    EXPECT_EQ(marking.plane_sizes()[0].width, 5);
    // A single number in dimensions gives the width only, and the height reads as 0.
    EXPECT_EQ(marking.plane_sizes()[0].height, 0); // no second number
    ASSERT_EQ(marking.objs().size(), 3u);
    const auto& a = marking.objs()[0];
    // Besides losing its state, a: the mini_game with a type but no id leaves both fields empty,
    // and with no locked attribute the object stays unlocked.
    EXPECT_TRUE(a.states.empty()); // its only state lacks the level
    EXPECT_EQ(a.mini_game_type, "");
    EXPECT_EQ(a.mini_game_id, "");
    EXPECT_FALSE(a.locked);
    const auto& b = marking.objs()[1];
    // locked="1" reads as true, and a state's visible flag is true when the element does not set
    // it.
    EXPECT_TRUE(b.locked);
    EXPECT_EQ(b.mini_game_type, "pipe");
    EXPECT_EQ(b.mini_game_id, "p1");
    ASSERT_EQ(b.states.size(), 1u);
    EXPECT_TRUE(b.states[0].separate_window);
    EXPECT_EQ(b.states[0].params.position, Vector2f(5.0f, 6.0f));
    EXPECT_TRUE(b.states[0].params.visible);
    // An absent position of a placed object reads as the empty text.
    EXPECT_EQ(marking.objs()[2].states[0].params.position, Vector2f(0.0f, 0.0f));
}

TEST_F(LevelFixture, BadValuesEndTheLoadWithTheConversionError)
{
    testsupport::TempDir dir;
    struct Case {
        std::string body;
        const char* message;
    };
    // Each case puts one unconvertible value in an attribute: "yes" for a bool, -1 for an unsigned
    // plane index and 1.5 for an integer level.
    const Case cases[] = {
        {"<dyn_obj0 id=\"a\" locked=\"yes\"><name value=\"q\"/></dyn_obj0>", "Cannot convert value to bool"},
        {"<obj0 plane_index=\"-1\"><name value=\"q\"/><presentation file_name=\"q.png\"/></obj0>",
         "Cannot convert value to UInt"},
        {"<obj0 level=\"1.5\"><name value=\"q\"/><presentation file_name=\"q.png\"/></obj0>",
         "Cannot convert value to Int"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own description file, numbered by n, so no load can see an earlier
        // case's file.
        const std::string name = dir.file("bad" + std::to_string(n++));
        write_file(name + ".xml", level_xml(kByTitleParams, c.body));
        LevelCreator creator(reader, name);
        try {
            make_game(creator); // the game reads its description first
            ADD_FAILURE() << c.body;
        } catch (const ravel::DataFileError& e) {
            // The damaged file is named; the reason is the conversion's.
            EXPECT_EQ(e.path(), name + ".xml");
            EXPECT_EQ(e.reason(), c.message);
        }
    }
}

// The marking file.

struct MarkingFixture : LevelFixture {
    testsupport::TempDir dir;
    std::string name;

    // A by_title level whose door has five states with the levels given.
    void write_level(const std::vector<int>& levels)
    {
        name = dir.file("marked");
        // The states are numbered state0 to stateN-1 without a gap, since a description list stops
        // at its first gap. Each state is placed on plane 0 at (0,0) with the given level.
        std::string states;
        for (std::size_t i = 0; i < levels.size(); ++i)
            states += "<state" + std::to_string(i) + " plane_index=\"0\" position=\"0;0\" level=\"" +
                      std::to_string(levels[i]) + "\"><presentation file_name=\"s.png\"/></state" + std::to_string(i) +
                      ">";
        write_file(name + ".xml",
                   level_xml(kByTitleParams, "<dyn_obj0 id=\"d\"><name value=\"m\"/>" + states + "</dyn_obj0>"));
    }

    // A fresh creator and game are built on each call, so each load reads the files as they are on
    // disc at that moment.
    LevelMarking load(bool check_places = true)
    {
        LevelCreator creator(reader, name);
        auto game = make_game(creator);
        LevelMarking marking;
        marking.load(*game, name, check_places);
        return marking;
    }

    // Lets a test write a marking file value by value, starting with the version byte.
    void write_dat(const std::function<void(ravel::io::OStream&)>& body)
    {
        ravel::io::OFStream out(name + ".dat", 18, 13);
        body(out);
        ASSERT_TRUE(out.close());
    }
};

TEST_F(MarkingFixture, Version2WrittenBySaveDatReadsBackIdentical)
{
    write_level({10, 20, 30, 40, 50});
    LevelMarking first = load();
    std::vector<Place> places = free_places(3);
    places[0].name = "d";
    places[0].obj_name = "clock";
    places[0].keys.add("dish");
    places[0].shadow_name = "round.png";
    places[0].shadow_offset = Vector2f(1.5f, -2.0f);
    places[0].light_on = true;
    first.set_places(places);
    // The described levels 10 to 50 load as 0 to 4. After setting the fourth state to -7 and
    // saving, the reload gives {0,1,2,-7,4}. Saving that second marking then reproduces the bytes
    // exactly.
    first.objs()[0].states[3].params.level = -7; // the editor moved a state in depth
    first.save_dat();
    const std::string saved = read_file(name + ".dat");

    LevelMarking second = load();
    EXPECT_EQ(second.state_levels(), (std::vector<std::int32_t>{0, 1, 2, -7, 4}));
    ASSERT_EQ(second.places().size(), 3u);
    EXPECT_EQ(second.places()[0].obj_name, "clock");
    second.save_dat();
    EXPECT_EQ(read_file(name + ".dat"), saved);
}

TEST_F(MarkingFixture, SecondListAppliesVerbatimOnlyWhileTheDescriptionIsUnchanged)
{
    write_level({0, 1, 2, 3, 4});
    struct Case {
        std::vector<std::int32_t> described;
        std::vector<std::int32_t> current;
        std::int32_t lowest_place;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        // Unchanged: applied as it is, even when not a permutation; a short list leaves the rest.
        {{0, 1, 2, 3, 4}, {9, 9, -1, 5, 6}, 3, {9, 9, -1, 5, 6}},
        {{0, 1, 2, 3, 4}, {8, 7}, 3, {8, 7, 2, 3, 4}},
        // Changed: the states go one level below the lowest place, or stay.
        {{0, 1, 2}, {9, 9, 9}, 3, {-2, -1, 0, 1, 2}},
        {{0, 1, 2}, {9, 9, 9}, 10, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<Place> places = free_places(2);
        places[0].params[0].level = c.lowest_place;
        // The second place sits 5 levels higher, so the case's value is the lowest place level.
        places[1].params[0].level = c.lowest_place + 5;
        write_dat([&](ravel::io::OStream& out) {
            out.write_u8(2);
            ravel::gloam::write_places(out, places);
            out.write_count(c.described.size());
            for (auto v : c.described)
                out.write_i32(v);
            out.write_count(c.current.size());
            for (auto v : c.current)
                out.write_i32(v);
        });
        EXPECT_EQ(load().state_levels(), c.expected);
    }
}

TEST_F(MarkingFixture, OlderVersionsReadTheirPlaces)
{
    write_level({5, 6});
    const std::vector<Place> places = free_places(2);
    // Version 0: two old lists first, read and dropped.
    write_dat([&](ravel::io::OStream& out) {
        // Two counted lists come ahead of the places in version 0, and the reader skips them. The
        // described levels {5,6} still load as {0,1}.
        out.write_u8(0);
        out.write_count(1);
        for (int i = 0; i < 4; ++i)
            out.write_i32(i);
        out.write_count(2);
        for (int i = 0; i < 4; ++i)
            out.write_i32(i);
        ravel::gloam::write_places(out, places);
    });
    LevelMarking v0 = load();
    EXPECT_EQ(v0.places().size(), 2u);
    EXPECT_EQ(v0.state_levels(), (std::vector<std::int32_t>{0, 1}));
    write_dat([&](ravel::io::OStream& out) {
        // Version 1 holds only the places.
        out.write_u8(1);
        ravel::gloam::write_places(out, places);
    });
    EXPECT_EQ(load().places().size(), 2u);
}

TEST_F(MarkingFixture, DamagedMarkingRaisesAndUnknownPlaceObjectsAreDropped)
{
    write_level({0});
    write_dat([&](ravel::io::OStream& out) {
        out.write_u8(2);
        // Nothing follows the count, so the reader runs out of data and the load throws.
        out.write_count(1000); // more places than the file holds
    });
    EXPECT_ANY_THROW(load());

    std::vector<Place> places = free_places(2);
    places[0].name = "d";
    places[0].obj_name = "no_such_object";
    places[1].obj_name = "clock";
    write_dat([&](ravel::io::OStream& out) {
        out.write_u8(1);
        ravel::gloam::write_places(out, places);
    });
    // With the place check on, an object name missing from the catalogue is cleared while the
    // place and its own name stay. With the check off, the name is kept as read.
    const LevelMarking checked = load(true);
    EXPECT_EQ(checked.places()[0].obj_name, "");
    EXPECT_EQ(checked.places()[0].name, "d");
    EXPECT_EQ(checked.places()[1].obj_name, "clock");
    EXPECT_EQ(load(false).places()[0].obj_name, "no_such_object");
}

} // namespace

namespace {

// The marking file against a full disc, a failing flush and a kill at any step of its save: the
// old marking stays whole and the failure is raised; a kill leaves the old or the new one.
TEST_F(MarkingFixture, SavesKeepTheOldMarkingWholeOnAFullDiscAndAKill)
{
    write_level({0, 1, 2});
    // The save path gets a label, the file, a writer that saves g free places and reports whether
    // save_dat threw, and a reader that reports how many places load back. The reader gives -1
    // both for a load that throws and for a marking with no places.
    const testsupport::SavePath path{"level marking", name + ".dat",
                                     [this](int g) {
                                         LevelMarking marking = load();
                                         marking.set_places(free_places(g));
                                         try {
                                             marking.save_dat();
                                         } catch (const std::exception&) {
                                             return false;
                                         }
                                         return true;
                                     },
                                     [this] {
                                         try {
                                             const int found = static_cast<int>(load().places().size());
                                             return found == 0 ? -1 : found;
                                         } catch (const std::exception&) {
                                             return -1;
                                         }
                                     }};
    testsupport::expect_faults_keep_the_old_file(path);
    testsupport::expect_kills_leave_old_or_new(path, 50, 20261215);
}

} // namespace
