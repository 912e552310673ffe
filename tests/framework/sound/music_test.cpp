/*
 * Tests BassMusicInterface on an offline mixer: which files load as streams, how play offsets
 * place a song, what happens when an id is loaded twice, how fades step on each UpdateMusic, how
 * volumes scale mixed samples, and that pause and resume work. For sampled streams the offset
 * counts bytes of decoded output, and for modules its low 16 bits name the order. In PlayMusic the
 * third argument true plays the song once and false loops it. The fixture copies a stereo Ogg tone
 * as theme.OGG and writes short.wav with 200 stereo frames at level 8000.
 */
#include "framework/music/bass_music_interface.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "framework/music/fmod_music_interface.h"
#include "support/fuzz_seeds.h"
#include "support/module_fixture.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;
namespace fs = std::filesystem;

class MusicTest : public ::testing::Test {
protected:
    MusicTest() : mixer(platform::audio::Mixer::create_offline()), music(mixer)
    {
        // The capital extension checks that the file kind is found whatever the case of its
        // extension.
        fs::copy_file(TestData("sound/tone_stereo.ogg"), dir.path() / "theme.OGG");
        // 400 interleaved samples in 2 channels make 200 frames, all at 8000, so a mixed sample
        // shows the gain applied directly.
        testsupport::write_file(dir.path() / "short.wav", PcmWav(2, 44100, std::vector<std::int16_t>(400, 8000)));
    }
    std::string File(const std::string& name) const { return dir.file(name); }
    // Both helpers dereference FindSong's result, so they may only be used with ids that are
    // loaded.
    double Volume(int id) const { return music.FindSong(id)->mVolume; }
    double Step(int id) const { return music.FindSong(id)->mVolumeStep; }
    std::vector<std::int16_t> Mix(int frames) { return MixFrames(*mixer, frames); }

    testsupport::TempDir dir;
    std::shared_ptr<platform::audio::Mixer> mixer;
    BassMusicInterface music;
};

TEST_F(MusicTest, OggInCapitalsAndWavAreStreamsOtherKindsFail)
{
    ASSERT_TRUE(music.LoadMusic(1, File("theme.OGG")));
    ASSERT_TRUE(music.LoadMusic(2, File("short.wav")));
    // Each loaded stream holds one mixer voice, and the failed loads below must leave this count
    // at 2.
    EXPECT_EQ(mixer->voice_count(), 2);
    testsupport::write_file(dir.path() / "tune.it", "IMPM");
    testsupport::write_file(dir.path() / "tune.mp3", "ID3");
    EXPECT_FALSE(music.LoadMusic(3, File("tune.it")));
    EXPECT_FALSE(music.LoadMusic(4, File("tune.mp3")));
    EXPECT_FALSE(music.LoadMusic(5, File("missing.ogg")));
    // The file starts like an Ogg stream but does not decode, and the failed load must not leave a
    // voice behind.
    testsupport::write_file(dir.path() / "bad.ogg", "OggS but not really");
    EXPECT_FALSE(music.LoadMusic(6, File("bad.ogg")));
    EXPECT_EQ(music.FindSong(3), nullptr);
    EXPECT_EQ(mixer->voice_count(), 2);

    music.PlayMusic(1, 0, false);
    EXPECT_TRUE(music.IsMusicPlaying(1));
    const std::vector<std::int16_t> out = Mix(4096);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](std::int16_t s) { return std::abs(s) > 8000; }))
        << "the tone is heard";
}

TEST_F(MusicTest, Mp3SongsStreamAndStartAtTheirOffset)
{
    fs::copy_file(TestData("sound/tone_stereo.mp3"), dir.path() / "theme.MP3");
    testsupport::keep_fuzz_seed("mp3_loading", "tone_stereo.mp3", testsupport::read_file(TestData("sound/tone_stereo.mp3")));
    testsupport::keep_fuzz_seed("mp3_loading", "tone_mono.mp3", testsupport::read_file(TestData("sound/tone_mono.mp3")));
    ASSERT_TRUE(music.LoadMusic(1, File("theme.MP3")));
    music.PlayMusic(1, 0, true);
    std::vector<std::int16_t> out = Mix(8192);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](std::int16_t s) { return std::abs(s) > 8000; }))
        << "the tone is heard";
    // Both channels carry their own tone (the right one twice the left's frequency).
    int differ = 0;
    // Starting at sample 4096 skips the opening frames; each step compares the left and right
    // samples of one frame and counts those more than 2000 apart.
    for (std::size_t i = 4096; i < out.size(); i += 2)
        differ += std::abs(out[i] - out[i + 1]) > 2000;
    EXPECT_GT(differ, 100);
    // Offsets are bytes of decoded output: 40000 bytes of 4-byte frames is frame 10000.
    music.PlayMusic(1, 40000, true);
    EXPECT_EQ(mixer->position(music.FindSong(1)->mVoice), 10000);
    // One second of output is longer than the half-second tone, so a song played once has ended by
    // now.
    Mix(44100);
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "half a second played once";
    music.PlayMusic(1, 0, false);
    Mix(44100);
    EXPECT_TRUE(music.IsMusicPlaying(1)) << "looping";
}

TEST_F(MusicTest, ModulesStartAtTheOrderOfTheOffsetAndLoopOrEnd)
{
    testsupport::write_file(dir.path() / "song.mod", moduletest::TestModule());
    ASSERT_TRUE(music.LoadMusic(1, File("song.mod")));
    const auto audible = [](const std::vector<std::int16_t>& out) {
        return std::any_of(out.begin(), out.end(), [](std::int16_t s) { return std::abs(s) > 500; });
    };
    // Order 0's one row (882 frames at the song's first tempo) is silent; order 1 sounds at once.
    music.PlayMusic(1, 0, true);
    // The first 800 frames lie inside order 0's silent 882-frame row; the next 600 cross into
    // order 1.
    EXPECT_FALSE(audible(Mix(800)));
    EXPECT_TRUE(audible(Mix(600)));
    // 0x70001 has low 16 bits equal to 1, so playback starts at order 1 and its square is heard at
    // once.
    music.PlayMusic(1, 0x70001, true);
    EXPECT_TRUE(audible(Mix(200))) << "the offset's low 16 bits name the order";
    Mix(4000);
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "played once, the song ends";
    // The song is stopped here, so offset -1 starts it at order 0, and passing false keeps it
    // looping through the 20000 frames that follow.
    music.FadeInMusic(1, -1, 0.5, false);
    EXPECT_FALSE(audible(Mix(800))) << "a fade-in at -1 starts the song over";
    Mix(20000);
    EXPECT_TRUE(music.IsMusicPlaying(1)) << "looping";
}

TEST_F(MusicTest, LoadingIntoAnOccupiedIdKeepsTheFirstSongAndFreesTheNew)
{
    ASSERT_TRUE(music.LoadMusic(1, File("short.wav")));
    // The load answers true, yet the voice count of 1 shows the Ogg stream was freed and short.wav
    // kept.
    EXPECT_TRUE(music.LoadMusic(1, File("theme.OGG")));
    EXPECT_EQ(mixer->voice_count(), 1);
    music.PlayMusic(1, 0, true);
    // 200 frames exactly cover the WAV's 200 frames, so a song played once has ended.
    Mix(200);
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "the 200-frame WAV, not the 2-second Ogg";

    music.UnloadMusic(1);
    EXPECT_EQ(music.FindSong(1), nullptr);
    EXPECT_EQ(mixer->voice_count(), 0) << "unloading frees the stream";
    ASSERT_TRUE(music.LoadMusic(2, File("theme.OGG")));
    ASSERT_TRUE(music.LoadMusic(3, File("short.wav")));
    music.UnloadAllMusic();
    EXPECT_EQ(mixer->voice_count(), 0);
}

TEST_F(MusicTest, FadesClimbToTheCapAndFallToSilence)
{
    ASSERT_TRUE(music.LoadMusic(1, File("theme.OGG")));
    // Each UpdateMusic adds 0.3: 0.3, 0.6, 0.9, then 1.2 is clamped to the cap 1.0 and the step is
    // cleared.
    music.FadeInMusic(1, 0, 0.3, false);
    EXPECT_EQ(Volume(1), 0.0) << "a fade-in after loading starts from 0";
    EXPECT_TRUE(music.IsMusicPlaying(1));
    const double expected[] = {0.3, 0.6, 0.9, 1.0, 1.0};
    for (double v : expected) {
        music.UpdateMusic();
        EXPECT_DOUBLE_EQ(Volume(1), v);
    }
    EXPECT_EQ(Step(1), 0.0) << "the step ends at the cap";

    // Steps of 0.5 take the volume from 1.0 to 0.5 to 0.0; stopping happens on the update after it
    // reaches 0.
    music.FadeOutMusic(1, true, 0.5);
    music.UpdateMusic();
    EXPECT_DOUBLE_EQ(Volume(1), 0.5);
    music.UpdateMusic();
    EXPECT_DOUBLE_EQ(Volume(1), 0.0);
    EXPECT_TRUE(music.IsMusicPlaying(1)) << "landing on 0 exactly stops one update later";
    music.UpdateMusic();
    EXPECT_EQ(Volume(1), 0.0);
    EXPECT_EQ(Step(1), 0.0);
    EXPECT_FALSE(music.IsMusicPlaying(1));

    // A fade-out of a silent song starts nothing.
    music.FadeOutMusic(1, true, 0.5);
    EXPECT_EQ(Step(1), 0.0);
    // Play starts at the cap; a lower cap lowers a louder song at once.
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(Volume(1), 1.0);
    // Lowering the cap clamps the current volume, and the next play starts at the new cap of 0.5.
    music.SetSongMaxVolume(1, 0.5);
    EXPECT_EQ(Volume(1), 0.5);
    music.StopMusic(1);
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(Volume(1), 0.5);
    // Without stop-when-silent a fade-out leaves the song playing at 0.
    music.FadeOutMusic(1, false, 0.4);
    for (int i = 0; i < 3; ++i)
        music.UpdateMusic();
    EXPECT_EQ(Volume(1), 0.0);
    EXPECT_TRUE(music.IsMusicPlaying(1));
}

TEST_F(MusicTest, VolumesScaleTheStreamAndOffsetsPlaceIt)
{
    ASSERT_TRUE(music.LoadMusic(1, File("short.wav")));
    music.SetVolume(0.5);
    // The player volume and the song volume multiply with the sample level.
    music.PlayMusic(1, 0, true);
    music.SetSongVolume(1, 0.5);
    EXPECT_EQ(Mix(1)[0], 2000) << "8000 x 0.5 x 0.5";
    music.SetVolume(0.0);
    EXPECT_EQ(Mix(1)[0], 0);
    music.SetVolume(1.0);

    // Offsets are bytes of decoded output: 400 bytes of 4-byte frames is frame 100.
    music.PlayMusic(1, 400, true);
    EXPECT_EQ(mixer->position(music.FindSong(1)->mVoice), 100);
    // 50 frames move the position from 100 to 150.
    Mix(50);
    music.PlayMusic(1, -1, true);
    EXPECT_EQ(mixer->position(music.FindSong(1)->mVoice), 150) << "offset -1 plays on without restarting";
    music.PlayMusic(1, 0, true);
    EXPECT_EQ(mixer->position(music.FindSong(1)->mVoice), 0);

    music.PauseAllMusic();
    // For this player a paused song does not count as playing; a song that was stopped is not
    // resumed.
    EXPECT_FALSE(music.IsMusicPlaying(1));
    music.ResumeAllMusic();
    EXPECT_TRUE(music.IsMusicPlaying(1));
    music.StopAllMusic();
    music.ResumeAllMusic();
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "only paused songs resume";
}

TEST(SilentMusicTest, PlayersWithoutOutputLoadNothing)
{
    testsupport::TempDir dir;
    fs::copy_file(TestData("sound/tone_stereo.ogg"), dir.path() / "theme.ogg");
    // Without a mixer loading fails, and playing or updating the missing id does nothing.
    BassMusicInterface withoutMixer(nullptr);
    EXPECT_FALSE(withoutMixer.LoadMusic(1, dir.file("theme.ogg")));
    withoutMixer.PlayMusic(1, 0, false);
    withoutMixer.UpdateMusic();
    EXPECT_FALSE(withoutMixer.IsMusicPlaying(1));

    // No sound manager with the FMOD flag exists in this test, so the FMOD player has no library
    // and each of its loads fails.
    FModMusicInterface fmod;
    EXPECT_FALSE(fmod.LoadMusic(1, dir.file("theme.ogg")));
    EXPECT_FALSE(fmod.LoadSampleSong(1, dir.file("theme"), true));
    EXPECT_FALSE(fmod.LoadJoinedSamples(1, dir.file("theme"), dir.file("theme"), true));
    EXPECT_FALSE(fmod.IsMusicPlaying(1));
}

} // namespace
