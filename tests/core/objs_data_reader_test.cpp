/*
 * Tests the object catalogue reader against XML files written into a temporary folder. The fixture
 * points the reader's objects and images folders there, writes the four catalogue files empty
 * before each test, and hands the reader a MemoryPictures that records every picture request. A
 * test rewrites the files it needs and calls read_all. It then checks the parsed descriptions
 * through data(), and the presentations, shadows and objects through manager(). The last tests
 * cover the picture paths, contour caching, a reader with no picture source, and the level
 * fixture's own catalogue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/io_file_stream.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "support/level_fixture.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace level_test;
using ravel::gloam::core::ObjsDataReader;

using testsupport::write_file;

// Wraps entries in the objects root element; an empty body still gives a readable file with no
// entries, which SetUp writes into all four files.
std::string objects_xml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<objects>" + body + "</objects>\n";
}

// Builds one numbered entry: static_obj(3, "late", P) gives <obj3><name value="late"/>P</obj3>.
// The number matters because the first test shows reading stops at the first missing index.
std::string static_obj(int i, const std::string& name, const std::string& presentation)
{
    const std::string tag = "obj" + std::to_string(i);
    return "<" + tag + "><name value=\"" + name + "\"/>" + presentation + "</" + tag + ">";
}

// A catalogue in a temporary folder: the four files, empty unless a test writes them.
struct Catalogue : ::testing::Test {
    // Declared before config because members initialise in declaration order and config's
    // initialiser already calls dir.file.
    testsupport::TempDir dir;
    // Points both folder settings at the temporary folder; tests also set further settings through
    // it, as the contour test does.
    ConfigScope config{
        {{"data/@objects_folder", dir.file("objects")}, {"data/@objects_images_folder", dir.file("images")}}};
    // Records each request's path and not_kept flag; tests also use its width and its missing map
    // to make a picture absent.
    MemoryPictures pictures;
    // Holds the address of pictures, so pictures must be declared first.
    ObjsDataReader reader{&pictures};

    void SetUp() override
    {
        // Each test starts with all four files present and empty, because read_all throws when one
        // of them cannot be opened, as FailuresNameTheirCause shows.
        for (const char* f :
             {"objects/Static.xml", "objects/Animated.xml", "objects/Compound.xml", "images/shadows/shadows.xml"})
            write_file(dir.file(f), objects_xml(""));
    }
    void write(const char* file, const std::string& body) { write_file(dir.file(file), objects_xml(body)); }
    // Writes scalings.dat as a zero byte, a count, then name and float pairs, each pair in the
    // order given.
    void write_scalings(const std::vector<std::pair<std::string, float>>& pairs)
    {
        ravel::io::OFStream out(dir.file("objects/scalings.dat"), 18, 13);
        out.write_u8(0);
        out.write_count(pairs.size());
        for (const auto& [name, factor] : pairs) {
            out.write_string(name);
            out.write_float(factor);
        }
        // ASSERT_TRUE inside a helper only leaves the helper on failure; the test itself goes on.
        ASSERT_TRUE(out.close());
    }
    // Gives a null pointer for a file name no entry named, which tests check with EXPECT_FALSE.
    boost::shared_ptr<PresentationData> presentation(const std::string& name)
    {
        return reader.manager().presentation(name);
    }
};

// Entries obj0 and obj1 are read and obj3 is skipped after the gap at obj2. Unset fields take
// their defaults: group "Others", randomable false, takeable true, take_by_box false.
TEST_F(Catalogue, ReadsDescriptionsUpToTheFirstGapWithTheirDefaults)
{
    write("objects/Static.xml", static_obj(0, "cup",
                                           "<group value=\"Kitchen\"/><item value=\"1\"/><presentation "
                                           "file_name=\"cup.png\" key0=\"a\" key1=\"b\" key3=\"d\"/>") +
                                    static_obj(1, "box",
                                               "<randomable value=\"true\"/><presentation file_name=\"box.png\" "
                                               "takeable=\"false\" take_by_box=\"true\"/>") +
                                    static_obj(3, "late", "<presentation file_name=\"late.png\"/>"));
    reader.read_all(false);
    const auto& objs = reader.data()->objs;
    ASSERT_EQ(objs.size(), 2u);
    const auto cup = boost::dynamic_pointer_cast<StaticObjData>(objs.at("cup"));
    ASSERT_TRUE(cup);
    EXPECT_EQ(cup->group, "Kitchen");
    EXPECT_TRUE(cup->item);
    EXPECT_FALSE(cup->randomable);
    EXPECT_EQ(cup->presentation, "cup.png");
    EXPECT_EQ(objs.at("box")->group, "Others");
    EXPECT_TRUE(objs.at("box")->randomable);
    EXPECT_TRUE(presentation("cup.png")->takeable);
    EXPECT_FALSE(presentation("cup.png")->take_by_box);
    EXPECT_EQ(presentation("cup.png")->keys.size(), 2u); // key3 follows a gap
    EXPECT_FALSE(presentation("box.png")->takeable);
    EXPECT_TRUE(presentation("box.png")->take_by_box);
}

// p.png is described twice, first by "a" with many attributes, then by "b" with only takeable.
// Title key, takeable, junction point and keys come from the later element, defaults included.
// Rows, additive, play time, lighting centre and light source keep the earlier values.
TEST_F(Catalogue, ARepeatedPresentationUpdatesOnlyWhatTheLaterElementSets)
{
    write("objects/Static.xml",
          static_obj(0, "a",
                     "<presentation file_name=\"p.png\" title_key=\"t/a\" junction_point=\"1;2\" num_rows=\"3\" "
                     "additive=\"true\" play_time=\"1\" lighting_center=\"5;6\" key0=\"k\">"
                     "<light_source fire_presentation=\"f.png\" fire_point=\"7;8\"/></presentation>") +
              static_obj(1, "b", "<presentation file_name=\"p.png\" takeable=\"false\"/>") +
              static_obj(
                  2, "c",
                  "<presentation file_name=\"light.png\"><light_source lighting_image=\"l.png\"/></presentation>"));
    reader.read_all(false);
    const auto p = presentation("p.png");
    EXPECT_EQ(p->title_key, "");
    EXPECT_FALSE(p->takeable);
    EXPECT_EQ(p->junction_point, Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(p->keys.empty());
    EXPECT_EQ(p->num_rows, 3);
    EXPECT_TRUE(p->additive);
    EXPECT_EQ(p->play_time, 1.0f);
    EXPECT_EQ(p->lighting_center, Vector2f(5.0f, 6.0f));
    ASSERT_TRUE(p->light_source);
    EXPECT_EQ(p->light_source->fire_presentation, "f.png");
    EXPECT_EQ(p->light_source->fire_point, Vector2f(7.0f, 8.0f));

    // A light source given only a lighting image still exists, with its other fields at their
    // defaults.
    const auto light = presentation("light.png")->light_source;
    ASSERT_TRUE(light);
    EXPECT_EQ(light->fire_presentation, "");
    EXPECT_EQ(light->fire_point, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(light->lighting_image, "l.png");
    EXPECT_FALSE(light->turn_off_available);
}

// The scalings file is read again on every read_all. Presentation junction points are multiplied
// by the name's factor, while shadow junction points are left as written.
TEST_F(Catalogue, JunctionPointsOfPresentationsAreScaledAndShadowsAreNot)
{
    write("objects/Static.xml",
          static_obj(0, "lamp", "<presentation file_name=\"lamp.png\" junction_point=\"10;20\"/>"));
    // Only the lamp entry ends up in shadows; the entry without a file name and the one after it
    // are not stored, as the size check below expects.
    write("images/shadows/shadows.xml",
          "<obj0 file_name=\"lamp.png\" junction_point=\"10;20\" num_rows=\"2\"/><obj1 junction_point=\"1;1\"/>"
          "<obj2 file_name=\"never.png\"/>");
    reader.read_all(false);
    EXPECT_TRUE(reader.scalings().empty()); // no scalings file
    EXPECT_EQ(presentation("lamp.png")->junction_point, Vector2f(10.0f, 20.0f));

    write_scalings({{"lamp.png", 1.0f}, {"lamp.png", 2.0f}}); // a repeated name keeps the last factor
    // With the last factor 2.0 for lamp.png, the junction point 10;20 becomes 20;40.
    reader.read_all(false);
    EXPECT_EQ(presentation("lamp.png")->junction_point, Vector2f(20.0f, 40.0f));
    ASSERT_EQ(reader.data()->shadows.size(), 1u);
    const auto shadow = reader.manager().shadow("lamp.png");
    EXPECT_EQ(shadow->junction_point, Vector2f(10.0f, 20.0f));
    EXPECT_EQ(shadow->num_rows, 2);

    // Removing the file and reading again empties the scalings, so no factor carries over from the
    // earlier read.
    std::filesystem::remove(dir.file("objects/scalings.dat"));
    reader.read_all(false);
    EXPECT_TRUE(reader.scalings().empty());
}

// An animated object registers the presentation and the animation of each state. A compound object
// makes a part only from a state that names an item object. A state without item_obj_name adds no
// part, and its presentation is never registered.
TEST_F(Catalogue, AnimatedAndCompoundDescriptionsReadTheirPresentations)
{
    write("objects/Animated.xml",
          "<obj0><name value=\"cat\"/><AnimatedObj>"
          "<state0><presentation file_name=\"sleep.png\"/><animation file_name=\"wake.png\" num_rows=\"4\"/></state0>"
          "<state1><presentation file_name=\"awake.png\"/></state1></AnimatedObj></obj0>");
    write("objects/Compound.xml", "<obj0><name value=\"chest\"/><CompoundObj><presentation file_name=\"empty.png\"/>"
                                  "<state0 item_obj_name=\"key\"><presentation file_name=\"keyed.png\"/></state0>"
                                  "<state1><presentation file_name=\"never.png\"/></state1></CompoundObj></obj0>"
                                  "<obj1><name value=\"box\"/><CompoundObj><presentation file_name=\"box.png\"/>"
                                  "<state0><presentation file_name=\"box_part.png\"/></state0></CompoundObj></obj1>");
    reader.read_all(false);
    const auto cat = boost::dynamic_pointer_cast<AnimatedObjData>(reader.manager().obj_data("cat"));
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->states.states.size(), 2u);
    EXPECT_TRUE(presentation("sleep.png"));
    EXPECT_TRUE(presentation("awake.png"));
    // The animation's num_rows is read into its presentation: 4 here.
    EXPECT_EQ(presentation("wake.png")->num_rows, 4);

    const auto chest = boost::dynamic_pointer_cast<CompoundObjData>(reader.manager().obj_data("chest"));
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->presentation, "empty.png");
    ASSERT_EQ(chest->parts.size(), 1u);
    EXPECT_EQ(chest->parts[0].item_obj_name, "key");
    EXPECT_TRUE(presentation("keyed.png"));
    EXPECT_FALSE(presentation("never.png"));
    const auto box = boost::dynamic_pointer_cast<CompoundObjData>(reader.manager().obj_data("box"));
    ASSERT_TRUE(box);
    // box's only state names no item object, so it has no parts.
    EXPECT_TRUE(box->parts.empty());
    EXPECT_FALSE(presentation("box_part.png"));
}

// The first expected message joins "Cannot open", the folder path and "/Animated.xml" exactly as
// the assertion spells them.
TEST_F(Catalogue, FailuresNameTheirCause)
{
    std::filesystem::remove(dir.file("objects/Animated.xml"));
    try {
        reader.read_all(false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open" + dir.file("objects") + "/Animated.xml");
    }
    // Animated.xml is written back so the second read gets past it to the bad Static entry, where
    // "yes" is no bool.
    write("objects/Animated.xml", "");
    write("objects/Static.xml", static_obj(0, "bad", "<item value=\"yes\"/>"));
    try {
        reader.read_all(false);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot convert value to bool");
    }
}

// Static.xml is read before Compound.xml here, so the static "chest" is already stored when the
// compound one arrives. The reader throws and the stored description keeps its static kind instead
// of being replaced.
TEST_F(Catalogue, ANameHeldByAnotherKindIsReportedNotDowncast)
{
    write("objects/Static.xml", static_obj(0, "chest", "<presentation file_name=\"chest.png\"/>"));
    write("objects/Compound.xml", "<obj0><name value=\"chest\"/><CompoundObj/></obj0>");
    EXPECT_THROW(reader.read_all(false), std::runtime_error);
    EXPECT_EQ(reader.manager().obj_data("chest")->kind, ObjData::static_kind);

    // A level description naming a catalogue object as its dynamic object.
    MapSource level;
    // The same holds for a level's dynamic object that reuses a catalogue name: it throws and
    // leaves the entry static.
    EXPECT_THROW(reader.read_dynamic_obj(level.with("x/name/@value", "chest"), "x"), std::runtime_error);
    EXPECT_EQ(reader.manager().obj_data("chest")->kind, ObjData::static_kind);
}

// Each reread of a dynamic object's presentation appends its file name to state_presentations, so
// two rereads give two entries. For a static name or an empty name the file name is still
// returned, but the descriptions stay unchanged.
TEST_F(Catalogue, RereadingAPresentationAppendsOnlyToDynamicDescriptions)
{
    MapSource level;
    level.with("d/name/@value", "door").with("d/state0/presentation/@file_name", "door.png");
    ASSERT_EQ(reader.read_dynamic_obj(level, "d"), "door");
    EXPECT_EQ(reader.reread_dynamic_presentation("door", level, "d/state0/presentation"), "door.png");
    EXPECT_EQ(reader.reread_dynamic_presentation("door", level, "d/state0/presentation"), "door.png");
    const auto door = boost::dynamic_pointer_cast<DynamicObjData>(reader.manager().obj_data("door"));
    EXPECT_EQ(door->state_presentations, (std::vector<std::string>{"door.png", "door.png"}));

    write("objects/Static.xml", static_obj(0, "cup", "<presentation file_name=\"cup.png\"/>"));
    reader.read_all(false);
    const auto before = reader.data()->objs;
    EXPECT_EQ(reader.reread_dynamic_presentation("cup", level, "d/state0/presentation"), "door.png");
    EXPECT_EQ(reader.reread_dynamic_presentation("", level, "d/state0/presentation"), "door.png");
    EXPECT_EQ(reader.data()->objs, before);
    EXPECT_EQ(reader.manager().obj_data("cup")->kind, ObjData::static_kind);
}

// Presentations come from the images folder, shadows from images/shadows, and icons and parts from
// images/Representations. The boolean argument appears as the request's not_kept flag.
TEST_F(Catalogue, PicturesComeFromTheirFoldersThroughThePictureSource)
{
    const std::string images = dir.file("images");
    reader.presentation_image("cup.png", true);
    reader.shadow_image("round.png", false);
    reader.load_representation("cup.png", ObjsDataReader::representation_icon, true);
    reader.load_representation("cup.png", ObjsDataReader::representation_part, false);
    ASSERT_EQ(pictures.requests.size(), 4u);
    EXPECT_EQ(pictures.requests[0].path, images + "/cup.png");
    EXPECT_TRUE(pictures.requests[0].not_kept);
    EXPECT_EQ(pictures.requests[1].path, images + "/shadows/round.png");
    EXPECT_FALSE(pictures.requests[1].not_kept);
    EXPECT_EQ(pictures.requests[2].path, images + "/Representations/Icons/cup.png");
    EXPECT_EQ(pictures.requests[3].path, images + "/Representations/Parts/cup.png");

    // Contours are built once and kept unless asked otherwise.
    config.set("game/@contour_width", "1");
    config.set("game/@contour_color", "10; 20; 30");
    const auto contour = reader.load_representation("cup.png", ObjsDataReader::representation_contour, false);
    ASSERT_TRUE(contour);
    // With a contour width of 1 the contour is two pixels wider than the picture, one on each
    // side.
    EXPECT_EQ(contour->GetWidth(), pictures.width + 2);
    // With false the same contour object comes back; with true, as for vase.png, each call builds
    // a new one.
    EXPECT_EQ(reader.load_representation("cup.png", ObjsDataReader::representation_contour, false), contour);
    EXPECT_NE(reader.load_representation("vase.png", ObjsDataReader::representation_contour, true),
              reader.load_representation("vase.png", ObjsDataReader::representation_contour, true));
    // No picture, no contour.
    pictures.missing[images + "/gone.png"] = true;
    EXPECT_FALSE(reader.load_representation("gone.png", ObjsDataReader::representation_contour, false));
}

// With no picture source both calls give an empty pointer rather than throwing.
TEST(CatalogueWithoutPictures, GivesEmptyPictures)
{
    ObjsDataReader reader;
    EXPECT_FALSE(reader.presentation_image("cup.png", false));
    EXPECT_FALSE(reader.load_representation("cup.png", ObjsDataReader::representation_contour, false));
}

// With the default configuration the reader reads the level fixture's catalogue. The counts
// checked are 9 static objects and 2 shadows, along with the cat and chest entries.
TEST(CatalogueFixture, TheLevelFixtureCatalogueReads)
{
    ConfigScope config;
    ObjsDataReader reader;
    reader.read_all(false);
    EXPECT_EQ(reader.manager().objs_of_kind(ObjData::static_kind).size(), 9u);
    EXPECT_TRUE(reader.manager().obj_data("cat"));
    EXPECT_TRUE(reader.manager().obj_data("chest"));
    EXPECT_EQ(reader.data()->shadows.size(), 2u);
}

} // namespace
