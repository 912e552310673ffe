// Saved forms of the marking and animation records, byte for byte: the level marking file and
// the saved games carry exactly these layouts, so a reordered or resized field must show here
// (a write/read round trip alone would not notice it).
#include <gtest/gtest.h>

#include "logic/drawing_params.h"
#include "logic/obj_data.h"
#include "logic/quad_transform.h"
#include "logic_test_support.h"

using namespace ravel::gloam::logic;
using namespace logic_test;

namespace {

// A transform with a distinct value in every field.
QuadTransform distinct_quad(float base) {
    // Every field gets a value unlike the others, derived from base, so any swapped pair of fields
    // changes the expected bytes.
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

std::string quad_bytes(float base) {
    // The field order here differs from the declaration order above: angle and scale come right
    // after alpha, then the colouring flag, three i32 colour channels, eight corner floats, size,
    // anchor, and the two mirror flags as single bytes.
    return u8(5) + f32(base + 0.25f) + f32(base - 1.5f) + f32(base + 2.0f) + f32(base + 3.0f) + f32(base + 0.75f) +
           f32(base + 0.5f) + f32(base + 1.25f) + u8(1) + i32(10) + i32(20) + i32(300) + f32(1) + f32(2) + f32(3) +
           f32(4) + f32(5) + f32(6) + f32(7) + f32(8) + f32(64) + f32(32) + f32(0.25f) + f32(0.75f) + u8(1) + u8(0);
}

ObjDrawingParams distinct_params() {
    // Base 0 for the presentation and 10 for the shadow keep the two embedded transforms' bytes
    // distinct.
    ObjDrawingParams p(1, 2, Vector2f(-3.5f, 4.25f), 77, true);
    p.presentation = distinct_quad(0);
    p.shadow = distinct_quad(10);
    p.lighting_image = "lamp";
    return p;
}

std::string params_bytes() {
    // Version byte 1, two i32 values, the two floats of the vector, an i32, a flag byte, then both
    // transforms in full and the lighting image string.
    return u8(1) + i32(1) + i32(2) + f32(-3.5f) + f32(4.25f) + i32(77) + u8(1) + quad_bytes(0) + quad_bytes(10) +
           str("lamp");
}

}  // namespace

TEST(SavedForms, MarkingRecordsHaveTheirExactBytes) {
    const QuadTransform q = distinct_quad(0);
    const ObjDrawingParams p = distinct_params();

    Place place("door", 2, p);
    place.obj_name = "cup";
    place.light_on = true;
    place.shadow_name = "sh";
    place.shadow_offset = Vector2f(9, -9);
    place.keys.add("k2");
    place.keys.add("k1");
    // The keys were added as k2 then k1 but are written as k1, k2; this layout also carries the
    // drawing parameters twice.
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
        {"place list", write_bytes([&](ravel::io::OStream& os) { ravel::gloam::write_places(os, {place, Place()}); }),
         u32(2) + place_bytes + u8(1) + str("") + u32(0) + str("") + str("") + f32(0) + f32(0) + u8(0) + u32(0) +
             u8(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Checking the lengths first makes a missing or extra field show up as a clear size
        // mismatch before the byte comparison.
        EXPECT_EQ(c.bytes.size(), c.expected.size());
        EXPECT_EQ(c.bytes, c.expected);
    }

    // The hand-made bytes read back into the same records.
    std::vector<Place> back;
    // Reading the hand-built bytes, not the written ones, shows that read_places accepts the
    // documented layout independently of write.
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

TEST(SavedForms, AnimationStatesHaveTheirExactBytes) {
    AnimStates states;
    AnimState s;
    s.presentation = "p";
    s.animation_file_name = "anim";
    s.animation_time = 1.5f;
    s.obj_new_name = "new";
    s.obj_new_position_delta = Vector2f(-2, 3);
    s.obj_new_limitation = 1;
    states.states = {s, AnimState()};
    states.index = 1;

    // Each state is a version byte, three strings with the float time between the second and
    // third, the two delta floats and the limitation as i32.
    const std::string state_bytes =
        u8(0) + str("p") + str("anim") + f32(1.5f) + str("new") + f32(-2) + f32(3) + i32(1);
    const std::string empty_state = u8(0) + str("") + str("") + f32(0) + str("") + f32(0) + f32(0) + i32(0);
    // The list is a version byte, a u32 count, the states, and then the current index as an i32.
    const std::string expected = u8(0) + u32(2) + state_bytes + empty_state + i32(1);
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { states.write(os); }), expected);

    AnimStates back;
    read_bytes(expected, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_EQ(back.states, states.states);
    EXPECT_EQ(back.index, 1);
}
