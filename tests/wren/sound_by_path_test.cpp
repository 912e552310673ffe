// Sound by path: handles, the placeholder of a missing sound in the user's data folder, and the
// sounds that must not get one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/app_base.h"
#include "framework/app/app_test_support.h"
#include "framework/sound/dsound_manager.h"
#include "platform/fs.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "wren/path_manager.h"
#include "wren/sound_by_path.h"

namespace {

using namespace ravel::wren;
namespace fs = std::filesystem;

// The game runs in its data folder (the current folder); the user's data folder is
// <home>/Maker/Gloam. The application's sound manager mixes offline, so sounds really load.
struct SoundByPath : ::testing::Test {
    testsupport::TempDir game;
    testsupport::TempDir home;
    testsupport::ScopedEnv data_home{"XDG_DATA_HOME", home.str()};
    apptest::PrivateFolders folders;
    std::string previous = platform::fs::current_folder();
    Wren::WrenAppBase app;
    Wren::DSoundManager* sounds = nullptr;

    void SetUp() override
    {
        platform::fs::set_current_folder(game.str());
        PathManager::reset_for_tests();
        PathManager::set_postfix("Maker/Gloam");
        auto manager = std::make_unique<Wren::DSoundManager>(platform::audio::Mixer::create_offline());
        sounds = manager.get();
        app.mSoundManager = std::move(manager);
        release_all_sounds();
    }
    void TearDown() override
    {
        release_all_sounds();
        PathManager::reset_for_tests();
        platform::fs::set_current_folder(previous);
    }
    std::string user_file(const std::string& relative) const { return home.file("Maker/Gloam/" + relative); }
};

TEST_F(SoundByPath, AMissingSoundLeavesTheSilentPlaceholderWhichTheNextPlayFinds)
{
    EXPECT_EQ(play_sound("data/sound/click.ogg", false), 0);
    const std::string placeholder = user_file("data/sound/click.wav");
    ASSERT_TRUE(fs::exists(placeholder));
    const std::string bytes = testsupport::read_file(placeholder);
    EXPECT_EQ(bytes, placeholder_wav_bytes());
    ASSERT_EQ(bytes.size(), 50u);
    // The table of the format, byte for byte.
    const std::string expected("RIFF\x2A\0\0\0WAVEfmt \x12\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0\0\0"
                               "data\x04\0\0\0\0\0\0\0",
                               50);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(fs::exists(game.file("data/sound/click.wav"))); // nothing in the game's own folder

    EXPECT_EQ(play_sound("data/sound/click.ogg", false), 1);   // the first handle of the run
    EXPECT_EQ(play_sound("data\\sound\\click.ogg", false), 2); // same sound, another instance
    EXPECT_EQ(testsupport::read_file(placeholder), expected);  // left as it was
}

TEST_F(SoundByPath, HandlesStopAndFinishedSoundsAreSwept)
{
    testsupport::write_file(game.file("data/sound/loop.wav"), soundtest::PcmWav(1, 22050, {1, 2, 3, 4}));
    const std::int32_t looping = play_sound("data/sound/loop.ogg", true);
    const std::int32_t once = play_sound("data/sound/loop.wav", false);
    EXPECT_EQ(looping, 1);
    EXPECT_EQ(once, 2);
    EXPECT_EQ(sounds->CountLoadedSounds(), 1); // one sound under its folder and base name
    stop_sound(0);
    stop_sound(12345);
    stop_sound(looping);
    stop_sound(looping); // already released: nothing
    EXPECT_EQ(play_sound("data/sound/loop.ogg", false), 3);
}

TEST_F(SoundByPath, OnlyATrulyMissingSoundInsideTheSoundTreeGetsAPlaceholder)
{
    // A file that exists but does not decode: a failed load, not a missing sound.
    testsupport::write_file(game.file("data/sound/broken.ogg"), "not an ogg stream");
    struct Case {
        const char* path;
        const char* not_written; // where a placeholder must not appear (in the user's folder)
    };
    for (const Case& c :
         {Case{"data/sound/broken.ogg", "data/sound/broken.wav"}, Case{"data/sound/../../escape.ogg", "escape.wav"},
          Case{"data/sound/x/../../sound/y.ogg", "data/sound/y.wav"},
          Case{"data/music/theme.ogg", "data/music/theme.wav"}, Case{"/tmp/sound/abs.ogg", "tmp/sound/abs.wav"}}) {
        EXPECT_EQ(play_sound(c.path, false), 0) << c.path;
        EXPECT_FALSE(fs::exists(user_file(c.not_written))) << c.path;
    }
    EXPECT_FALSE(fs::exists(home.file("escape.wav")));
    EXPECT_FALSE(fs::exists(home.file("Maker/escape.wav")));
    EXPECT_EQ(placeholder_path("data\\sound\\a\\..\\b"), "");
    EXPECT_EQ(placeholder_path("c:\\data\\sound\\b"), "");
    EXPECT_EQ(placeholder_path("Data//Sound/./gui/b"), user_file("Data/Sound/gui/b.wav"));
}

TEST_F(SoundByPath, AFullSoundManagerWritesNoPlaceholder)
{
    // Every sound id taken: the missing sound cannot be told from a load that failed for room.
    testsupport::write_file(game.file("data/sound/fill.wav"), soundtest::PcmWav(1, 22050, {0, 0}));
    for (int id = 0; id < Wren::kSoundIdCount; ++id)
        ASSERT_TRUE(sounds->LoadSound(id, "data/sound/fill"));
    EXPECT_EQ(play_sound("data/sound/missing.ogg", false), 0);
    EXPECT_FALSE(fs::exists(user_file("data/sound/missing.wav")));
}

TEST_F(SoundByPath, ReleasingTheLoadedSoundsDropsOnlyWhatPlaysLoadedAndLetsAPlayingSoundFinish)
{
    for (const char* name : {"ambient", "click", "chime"})
        testsupport::write_file(game.file(std::string("data/sound/") + name + ".wav"),
                                soundtest::PcmWav(1, 22050, std::vector<std::int16_t>(22050, 100)));
    // A sound held before any play (as the resource manifest loads one) under the name a play asks for.
    ASSERT_TRUE(sounds->LoadSound(3, "data\\sound\\click"));
    const std::int32_t ambient = play_sound("data/sound/ambient.ogg", true);
    ASSERT_NE(ambient, 0);
    ASSERT_NE(play_sound("data/sound/click.ogg", false), 0);
    ASSERT_NE(play_sound("data/sound/chime.ogg", false), 0);
    ASSERT_NE(play_sound("data/sound/chime.ogg", false), 0); // the second play loads nothing
    EXPECT_EQ(sounds->CountLoadedSounds(), 3);
    EXPECT_EQ(loaded_sounds(), (std::vector<std::string>{"data\\sound\\chime", "data\\sound\\ambient"}));

    release_loaded_sounds();
    EXPECT_EQ(sounds->CountLoadedSounds(), 1); // the one held before stays
    EXPECT_TRUE(loaded_sounds().empty());
    EXPECT_EQ(sounds->LoadSoundByName("data\\sound\\click"), 3);
    // What plays keeps its sound (the sound manager's instances hold their own reference): the
    // looping ambient is still there to be stopped.
    stop_sound(ambient);
    // A later play loads the sound again.
    EXPECT_NE(play_sound("data/sound/chime.ogg", false), 0);
    EXPECT_EQ(sounds->CountLoadedSounds(), 2);
    EXPECT_EQ(loaded_sounds(), std::vector<std::string>{"data\\sound\\chime"});
}

TEST(SoundByPathWithoutApp, NothingPlaysAndNothingIsWritten)
{
    ASSERT_EQ(Wren::gAppBase, nullptr);
    EXPECT_EQ(play_sound("data/sound/click.ogg", false), 0);
    stop_sound(1);
}

} // namespace
