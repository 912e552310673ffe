// The timed parts around a running level: the ambient sounds, the fairy timer, the sound files by
// name, and the level's record in a saved game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "base/io_stream.h"
#include "gui/view/fairy_appearance.h"
#include "gui/app/game_random.h"
#include "gui/view/level_info.h"
#include "gui/view/level_sounds.h"
#include "gui/view/sound_variant.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam::gui;

// The entries are numbered sound0, sound1, sound3, so the reader stops at the missing sound2 and
// "bell" is never read, even though it is complete.
TEST(LevelSounds, TheListEndsAtTheFirstIncompleteEntry)
{
    ravel::wren::app_config().changed();
    testsupport::TempDir dir;
    const std::string path = dir.file("amb.xml");
    testsupport::write_file(path, "<root><sounds>"
                                  "<sound0 fname=\"wind\" looped=\"true\" time_interval=\"1;2\"/>"
                                  "<sound1 fname=\"owl\" looped=\"false\" time_interval=\"5;5\"/>"
                                  "<sound3 fname=\"bell\" looped=\"false\" time_interval=\"1;1\"/>"
                                  "</sounds></root>");
    float clock = 0.0f;
    // The player reads the time only through this lambda, so the test moves time by assigning to
    // `clock` before each update().
    LevelSoundsPlayer player([&] { return clock; });
    player.init(path);
    ASSERT_EQ(player.sounds().size(), 2u);
    EXPECT_EQ(player.sounds()[0].fname, "wind");
    EXPECT_TRUE(player.sounds()[0].looped);
    EXPECT_EQ(player.sounds()[1].fname, "owl");
    EXPECT_FALSE(player.sounds()[1].looped);

    // The one-shot sound of 5 to 5 seconds plays first 5 s after the start, then every 5 s.
    EXPECT_EQ(player.sounds()[1].next_time, 5.0f);
    // At 4.9 s the planned 5 s has not come yet, so update() leaves next_time alone.
    clock = 4.9f;
    player.update();
    EXPECT_EQ(player.sounds()[1].next_time, 5.0f);
    // At exactly 5.0 s the sound is due. The next time is 5 + 5 = 10.
    clock = 5.0f;
    player.update();
    EXPECT_EQ(player.sounds()[1].next_time, 10.0f);
    // At 10.5 s the sound is late. The next time counts from the clock seen here, 10.5 + 5 = 15.5,
    // and not from the planned 10.
    clock = 10.5f;
    player.update();
    EXPECT_EQ(player.sounds()[1].next_time, 15.5f);
}

TEST(LevelSounds, AMissingOrBrokenFileGivesNoSounds)
{
    testsupport::TempDir dir;
    LevelSoundsPlayer player([] { return 0.0f; });
    // A file that does not exist leaves the list empty and raises nothing.
    player.init(dir.file("missing.xml"));
    EXPECT_TRUE(player.sounds().empty());
    // A "looped" that is no bool ends the list there instead of stopping the level.
    const std::string path = dir.file("bad.xml");
    testsupport::write_file(path, "<root><sounds>"
                                  "<sound0 fname=\"a\" looped=\"0\" time_interval=\"1;2\"/>"
                                  "<sound1 fname=\"b\" looped=\"sometimes\" time_interval=\"1;2\"/>"
                                  "</sounds></root>");
    // "0" is accepted as a bool but "sometimes" is not, so only "a" is kept.
    player.init(path);
    ASSERT_EQ(player.sounds().size(), 1u);
    EXPECT_EQ(player.sounds()[0].fname, "a");
}

TEST(FairyAppearance, ComesTenToFifteenSecondsAfterTheMeterDropsNeverWhenFull)
{
    ravel::wren::app_config().changed();
    float clock = 0.0f;
    float tip = 1.0f;
    int appeared = 0;
    // The three lambdas give the fairy its clock, the meter's fill and the action to take when it
    // appears. The test changes `clock` and `tip`, and reads how often it appeared from
    // `appeared`.
    FairyAppearance fairy([&] { return clock; }, [&] { return tip; }, [&] { ++appeared; });
    for (; clock < 100.0f; clock += 0.5f)
        fairy.update();
    // With the meter full (1.0) for 200 updates over 100 s, nothing is planned: next_appearance
    // stays infinite.
    EXPECT_EQ(appeared, 0);
    EXPECT_EQ(fairy.next_appearance(), std::numeric_limits<float>::infinity());

    for (int round = 0; round < 20; ++round) {
        // Each round uses a different seed, so the delay drawn between 10 and 15 s differs between
        // rounds.
        ravel::gloam::seed_game_random(static_cast<std::uint32_t>(round * 7919 + 1));
        tip = 0.5f;
        const float dropped = clock;
        float came = -1.0f;
        // There are at most 400 steps of 0.05 s, which is 20 s, well past the latest allowed delay
        // of 15 s.
        for (int i = 0; i < 400 && came < 0.0f; ++i, clock += 0.05f) {
            fairy.update();
            if (appeared == round + 1)
                came = clock;
        }
        ASSERT_GE(came, 0.0f) << "round " << round;
        EXPECT_GE(came - dropped, 10.0f - 1e-3f);
        // The upper bound allows one extra 0.05 s step, because an appearance is seen only at the
        // first update on or after the planned time.
        EXPECT_LE(came - dropped, 15.0f + 0.05f + 1e-3f);
        // A full meter cancels the plan made meanwhile.
        fairy.update();
        // After the appearance, the meter is still low, so the next update has already planned
        // another one.
        EXPECT_NE(fairy.next_appearance(), std::numeric_limits<float>::infinity());
        tip = 1.0f;
        fairy.update();
        // Refilling the meter drops that plan and sets next_appearance back to infinity.
        EXPECT_EQ(fairy.next_appearance(), std::numeric_limits<float>::infinity());
    }
    // A paused clock brings no fairy.
    tip = 0.2f;
    const int before = appeared;
    // `clock` no longer moves here, so a plan made now at the current time plus 10 to 15 s is
    // never reached.
    for (int i = 0; i < 1000; ++i)
        fairy.update();
    EXPECT_EQ(appeared, before);
}

TEST(SoundNames, ANameFromTheDataStaysInsideItsFolder)
{
    // The folder's own doubled slashes are kept as given. Only the name is normalised.
    const std::string folder = "data//sound//game//amb//";
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"wind", "data//sound//game//amb//wind"},
        {"forest\\owl", "data//sound//game//amb//forest/owl"},
        {"a//./b", "data//sound//game//amb//a/b"},
        {"a/../b", "data//sound//game//amb//b"},
        {"../../gui/click", ""},
        {"a/../../x", ""},
        {"/etc/passwd", ""},
        {"\\x", ""},
        {"c:/x", ""},
        {"", ""},
        {"./", ""},
    };
    // Backslashes become '/', "." and empty steps drop, and ".." steps back inside the name. So
    // "a/../../x" climbs above the folder and gives "". Absolute, drive-like, empty or "./" names
    // also give "".
    for (const auto& c : cases)
        EXPECT_EQ(sound_path_inside(folder, c.name), c.expected) << c.name;
}

TEST(SoundNames, AFileIsFoundWithAnyExtensionWhenTheNameHasNone)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("tip.ogg"), "x");
    testsupport::write_file(dir.file("step_1.wav"), "x");
    std::filesystem::create_directories(dir.file("folder.d"));
    std::filesystem::create_directories(dir.file("only_folder.x"));
    const std::string d = dir.str() + "/";
    EXPECT_TRUE(sound_file_exists(d + "tip"));
    EXPECT_TRUE(sound_file_exists(d + "tip.ogg"));
    // A name that already has an extension matches only that exact file.
    EXPECT_FALSE(sound_file_exists(d + "tip.wav"));
    // A dot in a folder name is no extension: ".*" is appended.
    testsupport::write_file(dir.file("folder.d/bell.wav"), "x");
    // The dot belongs to the folder "folder.d", not to "bell", so any extension of "bell" is
    // tried.
    EXPECT_TRUE(sound_file_exists(d + "folder.d/bell"));
    // Folders do not count.
    EXPECT_FALSE(sound_file_exists(d + "only_folder"));
    // Variants count from 0: with only "_1" on disc there is none.
    EXPECT_FALSE(sound_file_exists(d + "step_0"));
    play_sound_variant(d + "step"); // looks for the base itself; nothing to play, no crash
}

std::string record_bytes(const LevelInfo& info)
{
    std::stringbuf buffer;
    {
        // The stream lives in its own scope, so it has finished writing before buffer.str() is
        // taken.
        ravel::io::OStream out(&buffer);
        write_level_info(out, info);
    }
    return buffer.str();
}

LevelInfo read_back(const std::string& bytes)
{
    std::stringbuf buffer(bytes);
    ravel::io::IStream in(&buffer);
    // Starting from id (9, 9, 9) and path "old" shows that reading replaces both the id and the
    // path.
    LevelInfo info(ravel::gloam::core::LevelID(9, 9, 9), "old");
    read_level_info(in, info);
    EXPECT_TRUE(in.good());
    return info;
}

TEST(LevelInfoRecord, BytesWithAndWithoutAnId)
{
    using namespace std::string_literals;
    const std::string without = record_bytes(LevelInfo("lv"));
    EXPECT_EQ(without, "\x00\x00\x02\x00\x00\x00lv"s);
    // A record without an id clears the old id instead of keeping it.
    EXPECT_FALSE(read_back(without).has_level());
    EXPECT_EQ(read_back(without).file(), "lv");

    const std::string with = record_bytes(LevelInfo(ravel::gloam::core::LevelID(1, 2, -3), "x"));
    EXPECT_EQ(with, "\x00\x01\x01\x00\x00\x00\x02\x00\x00\x00\xfd\xff\xff\xff\x01\x00\x00\x00x"s);
    const LevelInfo back = read_back(with);
    ASSERT_TRUE(back.has_level());
    EXPECT_EQ(back.level_id()->chapter(), 1);
    EXPECT_EQ(back.level_id()->group(), 2);
    // The negative level -3 survives the round trip.
    EXPECT_EQ(back.level_id()->level(), -3);

    const std::string empty = record_bytes(LevelInfo(""));
    EXPECT_EQ(empty.substr(2), "\x00\x00\x00\x00"s);
    EXPECT_EQ(read_back(empty).file(), "");
    // A hand-made record still reads with the stream good and gives an empty path.
    EXPECT_EQ(read_back("\x00\x00\xff\xff\xff\xff"s).file(), "");
}

TEST(LevelInfoRecord, CopiesShareTheIdAndCompareByPathOnly)
{
    const LevelInfo a(ravel::gloam::core::LevelID(0, 1, 2), "levels/a");
    const LevelInfo b = a;
    // A copy points at the same id object as the original.
    EXPECT_EQ(a.level_id().get(), b.level_id().get());
    EXPECT_EQ(a, LevelInfo("levels/a"));
    // Equality looks only at the path and is case-sensitive, so the id is ignored.
    EXPECT_NE(a, LevelInfo("levels/A"));
}

TEST(LevelInfoRecord, TheDarkeningPictureComesFromTheLevelsDescription)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("dark.xml"), "<root><level><darkening file_name=\"night.png\"/></level></root>");
    testsupport::write_file(dir.file("light.xml"), "<root><level/></root>");
    // The level path is given without ".xml", and the description is read from "dark.xml". The
    // picture's file_name is placed under "data/gui/images/". A missing <darkening> element or a
    // missing file gives "".
    EXPECT_EQ(level_darkening_image(LevelInfo(dir.file("dark"))), "data/gui/images/night.png");
    EXPECT_EQ(level_darkening_image(LevelInfo(dir.file("light"))), "");
    EXPECT_EQ(level_darkening_image(LevelInfo(dir.file("missing"))), "");
}

} // namespace
