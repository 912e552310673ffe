/*
 * Writes small entries into a temporary file, loads it and reads TumbleSettings from its "lock"
 * entry. The tests check each key, the defaults when the entry is missing, the error text for a
 * bad number and how huge numbers are clamped. Each load overwrites the same file and reloads the
 * one XmlAttributesFile, so a read sees only the entry written last.
 */
#include <gtest/gtest.h>

#include "support/exception_text.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "tumble/tumble_settings.h"
#include "wren/xml_attributes_file.h"

using ravel::tumble::TumbleSettings;

namespace {

struct Settings : ::testing::Test {
    testsupport::TempDir dir;
    ravel::wren::XmlAttributesFile file;

    void load(const std::string& entry)
    {
        testsupport::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<root>" + entry + "</root>\n");
        ASSERT_TRUE(file.load(dir.file("m.xml")));
    }
    // The pointer and event callbacks are left empty, since only the parsed values are checked.
    TumbleSettings read() { return TumbleSettings(file, "lock", {}, {}); }
};

} // namespace

TEST_F(Settings, ReadsEveryKeyOfTheEntry)
{
    load(R"(<lock cells_images_dir="pics/t" num_consume_for_complete="40">
              <board pos="120.7;45" rows_cols="6.9;4"/>
              <consume num="3" dist_start="4" dist_finish="9"/>
              <line initial_speed="50" acceleration="900" speed_max="300.5" back_accel_path="15"/>
              <elements><states><normal1 time_interval="2;5"/></states></elements>
              <element0 id="gem"><states><normal0 rows_in_animation="4" animation_time="1.5"/>
                <hint rows_in_animation="2" animation_time="0.5"/></states></element0>
              <element1 id="ring"/>
              <element2 id=""/>
              <element3 id="never"/>
            </lock>)");
    const TumbleSettings s = read();
    EXPECT_EQ(s.cells_images_dir, "pics/t");
    EXPECT_EQ(s.elements_needed, 40u);
    // 120.7 reads as 120 and 6.9 as 6 rows, so fractions are cut off, not rounded.
    EXPECT_EQ(s.board_x, 120);
    EXPECT_EQ(s.board_y, 45);
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.run_length, 3u);
    EXPECT_EQ(s.snap_start_distance, 4u);
    EXPECT_EQ(s.snap_keep_distance, 9u);
    EXPECT_EQ(s.initial_speed, 50.0f);
    EXPECT_EQ(s.acceleration, 900.0f);
    EXPECT_EQ(s.max_speed, 300.5f);
    EXPECT_EQ(s.braking_distance, 15.0f);
    EXPECT_EQ(s.flourish_interval, ravel::math::Vector2f(2, 5));
    // The list of kinds ends at the first empty id.
    ASSERT_EQ(s.kinds.size(), 2u);
    // The state slots follow the order normal0, normal1, active, disappear, hint, so index 4 is
    // the hint. image_path(1, 3) joins the directory, the second kind's id and the name of state
    // 3.
    EXPECT_EQ(s.kinds[0].rows[0], 4u);
    EXPECT_EQ(s.kinds[0].times[0], 1.5f);
    EXPECT_EQ(s.kinds[0].rows[4], 2u);
    EXPECT_EQ(s.kinds[0].rows[1], 0u); // missing numbers are 0
    EXPECT_EQ(s.image_path(1, 3), "pics/t/ring_disappear");
}

TEST_F(Settings, AMissingEntryGivesZerosAndABadNumberRaisesTheConversionError)
{
    load("<other/>");
    const TumbleSettings empty = read();
    EXPECT_EQ(empty.rows, 0);
    EXPECT_TRUE(empty.kinds.empty());

    load(R"(<lock><consume num="three"/></lock>)");
    EXPECT_EQ(testsupport::what_of([this] { read(); }), "Cannot convert value to UInt");
    // Huge points saturate instead of overflowing the int.
    load(R"(<lock><board rows_cols="1e30;-1e30"/></lock>)");
    // Each read builds new settings from the same loaded file, so the two checks do not depend on
    // each other.
    EXPECT_EQ(read().rows, INT32_MAX);
    EXPECT_EQ(read().columns, INT32_MIN);
}
