/*
 * Tests that the application object passes effect volume, mute nesting and mixer volume on to its
 * sound manager and shared offline mixer, that muting silences everything the mixer produces, and
 * that CreateMusicInterface picks a player from the no-sound and use-FMod flags. The fixture makes
 * one offline mixer, hands a DSoundManager and a BassMusicInterface built on it to the
 * application, and writes two constant-level WAV files, so any non-zero output sample shows that
 * something is heard.
 */
#include <gtest/gtest.h>

#include "framework/app/app_base.h"
#include "framework/music/bass_music_interface.h"
#include "framework/music/fmod_music_interface.h"
#include "framework/sound/dsound_manager.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;

// An application whose sound manager and music player share one mixer without a device.
class AppSoundTest : public ::testing::Test {
protected:
    AppSoundTest() : mixer(platform::audio::Mixer::create_offline())
    {
        manager = new DSoundManager(mixer);
        music = new BassMusicInterface(mixer);
        // After these resets the application frees both objects, so the raw pointers stay valid
        // only while `app` lives.
        app.mSoundManager.reset(manager);
        app.mMusicInterface.reset(music);
        testsupport::write_file(dir.file("beep.wav"), PcmWav(1, 44100, std::vector<std::int16_t>(4000, 12000)));
        testsupport::write_file(dir.file("song.wav"), PcmWav(2, 44100, std::vector<std::int16_t>(8000, -9000)));
    }
    // Mixing advances the mixer, so each call uses up fresh output; true only if every sample of
    // the frames mixed is zero.
    bool Silent(int frames)
    {
        const std::vector<std::int16_t> out = MixFrames(*mixer, frames);
        return std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; });
    }

    testsupport::TempDir dir;
    // Declared before `app`, so the mixer is destroyed after the application's manager and player
    // that were built on it.
    std::shared_ptr<platform::audio::Mixer> mixer;
    WrenAppBase app;
    DSoundManager* manager;    // owned by the application
    BassMusicInterface* music; // owned by the application
};

TEST_F(AppSoundTest, EffectVolumeAndMuteReachTheManager)
{
    app.SetSfxVolume(0.6);
    EXPECT_EQ(manager->GetEffectVolume(), 0.6);
    // Mutes nest: two pushes need two pops, and an effect volume set while muted is kept and only
    // applied once the count is back to 0.
    app.PushMute(false);
    app.PushMute(true);
    EXPECT_EQ(manager->GetEffectVolume(), 0.0);
    app.PopMute(true);
    EXPECT_EQ(manager->GetEffectVolume(), 0.0) << "still muted once";
    app.SetSfxVolume(0.3);
    EXPECT_EQ(manager->GetEffectVolume(), 0.0) << "stored, not heard, while muted";
    app.PopMute(false);
    EXPECT_EQ(manager->GetEffectVolume(), 0.3);
    app.PopMute(false);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(manager->GetEffectVolume(), 0.3);

    // The mixer volume is the output's stored value; the effect volume is kept with it.
    app.SetMixerSfxVolume(0.4);
    // The mixer volume goes to the mixer's master volume, which GetSfxVolume then reports, while
    // the manager keeps 0.3.
    EXPECT_EQ(app.GetMixerVolume(), 0.4);
    EXPECT_EQ(mixer->master_volume(), 0.4);
    EXPECT_EQ(app.GetSfxVolume(), 0.4);
    EXPECT_EQ(manager->GetEffectVolume(), 0.3) << "the manager's master effect volume is not touched";
}

TEST_F(AppSoundTest, AMutedApplicationMixesSilence)
{
    // The name is given without its extension; the manager finds beep.wav from it.
    ASSERT_TRUE(manager->LoadSound(0, dir.file("beep")));
    ASSERT_TRUE(music->LoadMusic(1, dir.file("song.wav")));
    app.SetSfxVolume(1.0);
    app.SetMusicVolume(1.0);
    music->PlayMusic(1, 0, false);
    app.PlaySoundById(0);
    EXPECT_FALSE(Silent(100));

    app.PushMute(true);
    app.PlaySoundPanned(0, 3000);
    EXPECT_TRUE(Silent(1000)) << "effects already playing, new ones and the music are all silent";
    app.PopMute(true);
    EXPECT_FALSE(Silent(100));

    // Ids out of range play nothing.
    app.PlaySoundById(-1);
    // These calls only have to return without playing or crashing.
    app.PlaySoundById(256);
    app.PlaySoundPanned(-1, 0);
}

TEST(AppMusicChoiceTest, TheSecondPlayerOnlyWithTheUseFModFlag)
{
    struct Case {
        bool noSound;
        bool useFMod;
        const char* player;
    } cases[] = {{false, false, "default"}, {true, true, "silent"}, {false, true, "fmod"}};
    for (const Case& c : cases) {
        WrenAppBase app;
        app.mNoSound = c.noSound;
        app.mUseFMod = c.useFMod;
        // The unique_ptr frees each player before the next case, so a library taken by one case
        // cannot leak into the next.
        std::unique_ptr<MusicInterface> player(app.CreateMusicInterface(nullptr));
        const std::string kind = dynamic_cast<FModMusicInterface*>(player.get()) != nullptr   ? "fmod"
                                 : dynamic_cast<BassMusicInterface*>(player.get()) != nullptr ? "default"
                                                                                              : "silent";
        EXPECT_EQ(kind, c.player);
        EXPECT_EQ(FModLibrary::Exists(), kind == "fmod") << "only the second player takes the library";
    }
    EXPECT_FALSE(FModLibrary::Exists());
}

} // namespace
