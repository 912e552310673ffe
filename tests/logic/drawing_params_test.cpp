/*
 * Tests of the drawing parameters, places and place lists, built from helpers that give every
 * field a value of its own. Records go out through ravel::io output streams and come back in
 * through input streams. They are compared as whole values, field by field through same_place, or
 * byte for byte against strings assembled from the u8, i32, f32, u32 and str pieces. Other tests
 * cut version bytes, counts and tails to check the older forms and damaged input. The rest cover
 * per-state parameter lookup through the bound dynamic object, window resetting in ObjCreation,
 * undo/redo order and the small marking helpers.
 */
#include <gtest/gtest.h>

#include "base/mem_buf.h"
#include "logic/drawing_params.h"
#include "logic/obj_data.h"
#include "logic/places_with_undo.h"
#include "logic/quad_transform.h"
#include "game_support.h"
#include "logic_test_support.h"

using namespace ravel::gloam::logic;
using namespace logic_test;
using game_test::Level;

namespace {

// Only the level and the lighting name vary with the argument, so two calls with different levels
// give records that compare unequal. The reflection flag and shadow alpha move two nested
// transform fields off their defaults.
ObjDrawingParams sample_params(int level)
{
    ObjDrawingParams p(1, 2, Vector2f(10.5f, -3.0f), level, true);
    p.presentation.reflection_hor = true;
    p.shadow.alpha = 0.5f;
    // The lighting name follows the level, e.g. level 3 gives "light_3". DefaultsAndEquality
    // changes this to "Light_3" to show the comparison is case-sensitive.
    p.set_lighting_image("light_" + std::to_string(level));
    return p;
}

// Builds a place with two parameter entries (levels 7 and 8), a light, a shadow and two keys.
// Every field same_place checks is then off its default, so a field lost in a round trip fails the
// comparison.
Place sample_place(const std::string& obj)
{
    Place place("door", 2, sample_params(7));
    // Only the second entry changes, so entries read in swapped order no longer match.
    place.params[1].level = 8;
    place.obj_name = obj;
    place.light_on = true;
    place.shadow_name = "shadow_a";
    place.shadow_offset = Vector2f(4, 5);
    place.keys.add("gold");
    place.keys.add("key");
    return place;
}

// Field-by-field comparison of every member the tests set, parameter entries and keys included.
bool same_place(const Place& a, const Place& b)
{
    return a.name == b.name && a.obj_name == b.obj_name && a.light_on == b.light_on && a.shadow_name == b.shadow_name &&
           a.shadow_offset == b.shadow_offset && a.keys == b.keys && a.params == b.params;
}

// A transform with a distinct value in every field.
QuadTransform distinct_quad(float base)
{
    // Each float is the base plus its own offset. Transforms built with bases 0 and 10 then share
    // no float value, and a field written in the wrong slot shows in the bytes.
    QuadTransform q;
    q.brightness = base + 0.25f;
    q.contrast = base - 1.5f;
    q.saturation = base + 2.0f;
    q.colors_shift = base + 3.0f;
    q.alpha = base + 0.75f;
    q.colouring = true;
    q.colouring_color = {10, 20, 300};
    q.reflection_hor = true;
    q.reflection_ver = false;
    q.angle = base + 0.5f;
    q.scale = base + 1.25f;
    q.corners = {Vector2f(1, 2), Vector2f(3, 4), Vector2f(5, 6), Vector2f(7, 8)};
    q.size = Vector2f(64, 32);
    q.anchor = Vector2f(0.25f, 0.75f);
    return q;
}

std::string quad_bytes(float base)
{
    // The written order differs from the order the fields are set above: version byte 5, the five
    // colour floats, then angle and scale, then the colouring flag with three ints, the four
    // corners, size, anchor, and the two reflection flags last.
    return u8(5) + f32(base + 0.25f) + f32(base - 1.5f) + f32(base + 2.0f) + f32(base + 3.0f) + f32(base + 0.75f) +
           f32(base + 0.5f) + f32(base + 1.25f) + u8(1) + i32(10) + i32(20) + i32(300) + f32(1) + f32(2) + f32(3) +
           f32(4) + f32(5) + f32(6) + f32(7) + f32(8) + f32(64) + f32(32) + f32(0.25f) + f32(0.75f) + u8(1) + u8(0);
}

ObjDrawingParams distinct_params()
{
    // The shadow uses base 10 so that the presentation and shadow bytes differ and cannot be
    // swapped unnoticed.
    ObjDrawingParams p(1, 2, Vector2f(-3.5f, 4.25f), 77, true);
    p.presentation = distinct_quad(0);
    p.shadow = distinct_quad(10);
    p.lighting_image = "lamp";
    return p;
}

std::string params_bytes()
{
    // Version byte 1, two ints, position, level 77, visible flag, the two transforms, and the
    // lighting name last. Only version 1 carries that name, as StreamFormAndVersionZero shows.
    return u8(1) + i32(1) + i32(2) + f32(-3.5f) + f32(4.25f) + i32(77) + u8(1) + quad_bytes(0) + quad_bytes(10) +
           str("lamp");
}

} // namespace

TEST(ObjDrawingParams, DefaultsAndEquality)
{
    const ObjDrawingParams d;
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(d.plane, -1);
    EXPECT_EQ(d.window, 0);
    EXPECT_EQ(d.level, 0);
    EXPECT_TRUE(d.lighting_image.empty());

    const ObjDrawingParams a = sample_params(3);
    ObjDrawingParams b = a;
    EXPECT_EQ(a, b);
    // A change of 0.001 in the last shadow corner must break equality, so the comparison reaches
    // into the nested transform arrays.
    b.shadow.corners[3].x += 0.001f;
    EXPECT_NE(a, b);
    b = a;
    b.lighting_image = "Light_3";
    EXPECT_NE(a, b);
}

TEST(ObjDrawingParams, StreamFormAndVersionZero)
{
    const ObjDrawingParams a = sample_params(3);
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { a.write(os); });
    // The first byte written is the version, 1 here.
    EXPECT_EQ(bytes[0], 1);
    ObjDrawingParams back;
    read_bytes(bytes, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_EQ(back, a);

    // Version 0 ends after the shadow transform: no lighting image.
    const std::string name_bytes = str(a.lighting_image);
    // The version-0 form is built from the version-1 bytes: the version byte becomes 0 and the
    // trailing string bytes of "light_3" are dropped.
    std::string v0 = u8(0) + bytes.substr(1, bytes.size() - 1 - name_bytes.size());
    ObjDrawingParams old;
    // Preset so the check below proves a version-0 read clears the name rather than leaving the
    // old value.
    old.lighting_image = "stale";
    read_bytes(v0, [&](ravel::io::IStream& is) {
        old.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_TRUE(old.lighting_image.empty());
    EXPECT_EQ(old.presentation, a.presentation);
    EXPECT_EQ(old.level, 3);
}

TEST(Place, StreamFormAndVersionZero)
{
    const Place place = sample_place("lamp");
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { place.write(os); });
    Place back;
    read_bytes(bytes, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_TRUE(same_place(back, place));

    // Version 0 has no light flag at the end.
    std::string v0 = u8(0) + bytes.substr(1, bytes.size() - 2);
    // The version-0 bytes above drop both the version byte and the single last byte, the light
    // flag.
    Place old;
    // Preset to true so the check below shows a version-0 read turns the light off instead of
    // keeping the old value.
    old.light_on = true;
    read_bytes(v0, [&](ravel::io::IStream& is) {
        old.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_FALSE(old.light_on);
    EXPECT_EQ(old.keys, place.keys);
    EXPECT_EQ(old.params, place.params);
}

TEST(Place, DamagedParameterCountFailsTheStream)
{
    // A count far beyond what the input holds must not size anything.
    const std::string bytes = u8(1) + str("x") + u32(0x7FFFFFFF) + std::string(16, '\0');
    Place place;
    // The count 0x7FFFFFFF stands before only 16 bytes. Reading throws by default, and the second
    // run with the trailing 0 is checked through is.failed() and the place's contents instead.
    EXPECT_THROW(read_bytes(bytes, [&](ravel::io::IStream& is) { place.read(is); }), ravel::io::Failure);
    bool failed = false;
    read_bytes(
        bytes,
        [&](ravel::io::IStream& is) {
            place.read(is);
            failed = is.failed();
        },
        0);
    EXPECT_TRUE(failed);
    // Nothing is left in the parameter list after the failed read.
    EXPECT_TRUE(place.params.empty());
}

TEST(Place, DrawingParamsFollowTheBoundObject)
{
    Level level;
    level.create();
    auto add_dynamic = [&](const std::string& id, std::int32_t state) {
        auto obj = boost::make_shared<DynamicObj>();
        obj->set_id(id);
        obj->state = state;
        level.game.add_object(obj);
        return obj;
    };
    const auto door_obj = add_dynamic("door", 1);
    add_dynamic("chest", 5);
    // Resolves which parameter entry applies to a place, given the current state of the game's
    // objects.
    auto state_of = [&](const Place& p) -> const ObjDrawingParams& { return p.drawing_params(level.game); };

    // The levels 0, 1 and 2 equal the entry indices, so each expected level names the entry that
    // was picked.
    Place door("door", 3, ObjDrawingParams());
    for (int i = 0; i < 3; ++i)
        door.params[static_cast<std::size_t>(i)].level = i;
    // The door object has state 1, so entry 1 is used.
    EXPECT_EQ(state_of(door).level, 1);
    door_obj->state = 2;
    EXPECT_EQ(state_of(door).level, 2); // state 2 gives the third entry

    door.name = "nobody"; // an id no dynamic object has: the first entry
    EXPECT_EQ(state_of(door).level, 0);
    door.name = "chest"; // a state beyond the list: the first entry
    EXPECT_EQ(state_of(door).level, 0);

    // A place built from parameters alone has a single entry, and that entry is returned.
    Place free_place(sample_params(4));
    EXPECT_EQ(state_of(free_place).level, 4);
    const Place empty; // a damaged marking without entries still answers
    EXPECT_EQ(state_of(empty), ObjDrawingParams());
}

TEST(ObjCreation, FromPlaceSetsTheWindowEverywhere)
{
    const Place place = sample_place("");
    // The third argument, 0, becomes the window of c.params and of every owner entry, while the
    // place keeps its window of 1.
    const ObjCreation c("cup", place, 0);
    EXPECT_EQ(c.name, "cup");
    EXPECT_EQ(c.owner_id, "door");
    EXPECT_EQ(c.shadow_name, "shadow_a");
    EXPECT_EQ(c.shadow_offset, Vector2f(4, 5));
    EXPECT_TRUE(c.light_on);
    EXPECT_EQ(c.params.window, 0);
    EXPECT_EQ(c.params.level, 7);
    ASSERT_EQ(c.owner_params.size(), 2u);
    for (const ObjDrawingParams& p : c.owner_params)
        EXPECT_EQ(p.window, 0);
    EXPECT_EQ(c.owner_params[1].level, 8);
    EXPECT_EQ(place.params[0].window, 1); // the place itself is untouched
}

TEST(PlaceList, CountsMarkerAndDamage)
{
    // Three forms: a full place, a place with parameters only, and a default place with no
    // entries.
    const std::vector<Place> places = {sample_place("a"), Place(sample_params(1)), Place()};
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { ravel::gloam::write_places(os, places); });

    // Starts with one stale place. The result of 3 shows the read replaces the vector rather than
    // appending to it.
    std::vector<Place> back{Place()};
    read_bytes(bytes, [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); });
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(same_place(back[i], places[i])) << i;

    // The marker 0xFFFFFFFE is followed by the real count.
    read_bytes(u32(0xFFFFFFFE) + bytes, [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); });
    EXPECT_EQ(back.size(), 3u);
    // A zero count empties the vector.
    read_bytes(u32(0), [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); });
    EXPECT_TRUE(back.empty());

    // A count beyond the input fails before anything is read; a truncated list keeps
    // the places read in full.
    EXPECT_THROW(read_bytes(u32(0x10000000) + bytes.substr(4),
                            [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); }),
                 ravel::io::Failure);
    // Cutting 3 bytes damages only the third, default place, so the two complete places before it
    // are kept.
    std::string truncated = bytes.substr(0, bytes.size() - 3);
    read_bytes(
        truncated, [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); }, 0);
    EXPECT_EQ(back.size(), 2u);
}

TEST(PlacesWithUndo, UndoRedoSequence)
{
    ravel::gloam::PlacesWithUndo doc;
    EXPECT_FALSE(doc.can_undo());
    doc.places.push_back(Place(sample_params(0))); // state "before A"
    // Each save_state records the current state before a change. Undo then steps back to the most
    // recent saved state.
    doc.save_state();
    EXPECT_FALSE(doc.can_redo());
    doc.places.push_back(sample_place("A")); // change A
    doc.save_state();
    doc.places[0].params[0].level = 42; // change B

    doc.undo_state(); // back to the state before B
    ASSERT_EQ(doc.places.size(), 2u);
    EXPECT_EQ(doc.places[0].params[0].level, 0);
    EXPECT_TRUE(same_place(doc.places[1], sample_place("A")));
    doc.undo_state(); // before A
    EXPECT_EQ(doc.places.size(), 1u);
    doc.redo_state();
    EXPECT_EQ(doc.places.size(), 2u);
    // The second redo brings back level 42 although no save_state followed change B. The first
    // undo must therefore have kept the state it left.
    doc.redo_state(); // after B
    EXPECT_EQ(doc.places[0].params[0].level, 42);
    EXPECT_FALSE(doc.can_redo());
}

TEST(MarkingHelpers, LevelsListsAndBaseNames)
{
    struct State {
        ObjDrawingParams params;
    };
    struct Record {
        std::vector<State> states;
    };
    std::vector<Record> records(2);
    records[0].states.resize(2);
    records[1].states.resize(2);
    records[1].states[1].params.level = 99;
    // Levels are handed out record by record and state by state: 5, 6, 7 go to records[0] states 0
    // and 1, then records[1] state 0.
    assign_state_levels(records, {5, 6, 7});
    EXPECT_EQ(records[0].states[0].params.level, 5);
    EXPECT_EQ(records[0].states[1].params.level, 6);
    EXPECT_EQ(records[1].states[0].params.level, 7);
    EXPECT_EQ(records[1].states[1].params.level, 99); // the list ran out

    // Lengths and order both count.
    EXPECT_TRUE(int_lists_equal({1, 2}, {1, 2}));
    EXPECT_FALSE(int_lists_equal({1, 2}, {1, 2, 3}));
    EXPECT_FALSE(int_lists_equal({1, 2}, {2, 1}));

    // Either separator ends a directory part, and the base name is what follows the last one. A
    // trailing separator gives an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"data\\levels\\castle", "castle"},
        {"data/levels/hall", "hall"},
        {"plain", "plain"},
        {"mixed/a\\b", "b"},
        {"ends/", ""},
    };
    for (const auto& [path, base] : names)
        EXPECT_EQ(file_base_name(path), base) << path;
}

TEST(PlaceList, EveryTruncationAndDamagedByteFailsCleanly)
{
    const std::vector<Place> places = {sample_place("a"), Place(sample_params(1))};
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { ravel::gloam::write_places(os, places); });
    // Every prefix shorter than the full list, down to the empty one, must throw.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<Place> back;
        EXPECT_THROW(
            read_bytes(bytes.substr(0, n), [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); }),
            ravel::io::Failure)
            << n;
    }
    // Any byte turned to 0xFF: the reader either fails the stream or reads something, never more.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each damaged copy differs from the original in exactly one byte.
        std::string damaged = bytes;
        damaged[i] = static_cast<char>(0xFF);
        std::vector<Place> back;
        read_bytes(
            damaged, [&](ravel::io::IStream& is) { ravel::gloam::read_places(is, back); }, 0);
        EXPECT_LE(back.size(), places.size()) << i;
    }
}

// Saved forms of the marking records, byte for byte: the level marking file and the saved games
// carry exactly these layouts, so a reordered or resized field must show here (a write/read round
// trip alone would not notice it).
TEST(MarkingForms, MarkingRecordsHaveTheirExactBytes)
{
    const QuadTransform q = distinct_quad(0);
    const ObjDrawingParams p = distinct_params();

    // The keys are added k2 then k1 but written k1 then k2, so the saved key order is sorted, not
    // insertion order.
    Place place("door", 2, p);
    place.obj_name = "cup";
    place.light_on = true;
    place.shadow_name = "sh";
    place.shadow_offset = Vector2f(9, -9);
    place.keys.add("k2");
    place.keys.add("k1");
    // Layout: version 1, name, entry count 2, both entries, object name, shadow name, offset, a
    // zero byte, key count, keys, and the light flag last.
    const std::string place_bytes = u8(1) + str("door") + u32(2) + params_bytes() + params_bytes() + str("cup") +
                                    str("sh") + f32(9) + f32(-9) + u8(0) + u32(2) + str("k1") + str("k2") + u8(1);

    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"quad transform", write_bytes([&](ravel::io::OStream& os) { q.write(os); }), quad_bytes(0)},
        {"drawing parameters", write_bytes([&](ravel::io::OStream& os) { p.write(os); }), params_bytes()},
        {"place", write_bytes([&](ravel::io::OStream& os) { place.write(os); }), place_bytes},
        {"place list", write_bytes([&](ravel::io::OStream& os) {
             // The default place writes version 1, empty strings, zero counts and offsets, and a
             // false light flag, as spelt out in the expected bytes below.
             ravel::gloam::write_places(os, {place, Place()});
         }),
         u32(2) + place_bytes + u8(1) + str("") + u32(0) + str("") + str("") + f32(0) + f32(0) + u8(0) + u32(0) +
             u8(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.bytes.size(), c.expected.size());
        EXPECT_EQ(c.bytes, c.expected);
    }

    // The hand-made bytes read back into the same records.
    std::vector<Place> back;
    // Reads the hand-built list bytes, not the written ones, so the reader is checked against the
    // layout itself.
    read_bytes(cases[3].expected, [&](ravel::io::IStream& is) {
        ravel::gloam::read_places(is, back);
        EXPECT_TRUE(is.good());
    });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].params, place.params);
    EXPECT_EQ(back[0].keys, place.keys);
    EXPECT_EQ(back[0].shadow_offset, place.shadow_offset);
    EXPECT_TRUE(back[0].light_on);
}
