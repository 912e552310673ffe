// The FMOD music player and the FMOD library behind it: tracker modules, sample songs and joined
// samples heard in the mixer's output, and the sound manager's MP3 effects; with the use-FMOD
// flag unset none of it is touched.
#include "framework/music/fmod_music_interface.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/app/app_data.h"
#include "framework/music/module_stream.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_files.h"
#include "platform/fs.h"
#include "support/fuzz_seeds.h"
#include "support/module_fixture.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;
namespace fs = std::filesystem;

// Output frames of one row of the test module (one tick at 255 BPM), and of its very first row,
// which runs at the initial 125 BPM (a tempo change counts from the next tick).
constexpr int kRow = 432;
constexpr int kFirstRow = 882;

bool Audible(const std::vector<std::int16_t>& out, int above = 500)
{
    return std::any_of(out.begin(), out.end(), [above](std::int16_t s) { return std::abs(s) > above; });
}

bool Silent(const std::vector<std::int16_t>& out)
{
    return std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; });
}

// A sound manager made with the use-FMOD flag on a mixer without a device (it initialises the
// library), and the FMOD player after it, as the application makes them.
class FModTest : public ::testing::Test {
protected:
    FModTest() : mixer(platform::audio::Mixer::create_offline()), manager(mixer, true)
    {
        SetAppDataFolder(dir.file("data"));
        testsupport::write_file(dir.file("song.mod"), moduletest::TestModule());
        testsupport::keep_fuzz_seed("module_loading", "test.mod", moduletest::TestModule());
    }
    ~FModTest() override { SetAppDataFolder(""); }
    std::vector<std::int16_t> Mix(int frames) { return MixFrames(*mixer, frames); }
    const FModSongEntry& Song(int id) const { return *music.FindSong(id); }
    int Order(int id) const { return Song(id).mModule->CurrentOrder(); }

    testsupport::TempDir dir;
    std::shared_ptr<platform::audio::Mixer> mixer;
    DSoundManager manager;
    FModMusicInterface music;
};

TEST_F(FModTest, ModulesLoadFromRealFilesOnlyAndAnIdKeepsItsFirstSong)
{
    testsupport::write_file(dir.file("notes.txt"), "not a module at all");
    struct Case {
        const char* file;
        bool loads;
    } cases[] = {{"song.mod", true}, {"notes.txt", false}, {"missing.mod", false}};
    int id = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(music.LoadMusic(id, dir.file(c.file)), c.loads) << c.file;
        EXPECT_EQ(music.FindSong(id) != nullptr, c.loads) << c.file;
        ++id;
    }
    EXPECT_EQ(mixer->voice_count(), 1);
    // A second load under a used id answers true and keeps the first song.
    const FModSong* first = Song(0).mModule.get();
    EXPECT_TRUE(music.LoadMusic(0, dir.file("song.mod")));
    EXPECT_EQ(Song(0).mModule.get(), first);
    EXPECT_EQ(mixer->voice_count(), 1) << "the second copy is freed";
}

TEST_F(FModTest, AModulePlaysFromItsStartOrderAndEndsOrLoopsAsAsked)
{
    ASSERT_TRUE(music.LoadMusic(1, dir.file("song.mod")));
    EXPECT_FALSE(music.IsMusicPlaying(1));
    EXPECT_TRUE(Silent(Mix(kRow))) << "a loaded song is not heard before it plays";

    // From order 0: the first row is silent, then the square of order 1 and the saw of order 2; the
    // song's seven rows end it.
    music.PlayMusic(1, 0, true);
    EXPECT_TRUE(music.IsMusicPlaying(1));
    EXPECT_EQ(Order(1), 0);
    EXPECT_FALSE(Audible(Mix(kFirstRow - 40))) << "order 0 holds no note";
    Mix(80);
    EXPECT_TRUE(Audible(Mix(kRow))) << "order 1 starts the square";
    Mix(3 * kRow);
    EXPECT_TRUE(Audible(Mix(kRow / 2))) << "order 2 plays the saw";
    EXPECT_TRUE(music.IsMusicPlaying(1));
    Mix(kRow + kRow / 2);
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "without looping the song ends after its last order";
    EXPECT_TRUE(Silent(Mix(kRow)));

    // From order 1 the square is heard at once; from order 2 only its last three rows play.
    music.PlayMusic(1, 1, true);
    EXPECT_TRUE(Audible(Mix(kRow / 2)));
    music.PlayMusic(1, 2, true);
    EXPECT_EQ(Order(1), 2);
    EXPECT_TRUE(Audible(Mix(kRow / 2)));
    Mix(2 * kRow);
    EXPECT_TRUE(music.IsMusicPlaying(1));
    Mix(kRow);
    EXPECT_FALSE(music.IsMusicPlaying(1)) << "three rows from order 2";
    // An order the song does not have leaves it at its start.
    music.PlayMusic(1, 9, true);
    EXPECT_EQ(Order(1), 0);
    EXPECT_FALSE(Audible(Mix(kFirstRow - 40)));

    // Looping: long after the song's seven rows it still plays, and comes back round to order 1.
    music.PlayMusic(1, 0, false);
    Mix(40 * kRow);
    EXPECT_TRUE(music.IsMusicPlaying(1));
    bool heard = false;
    for (int i = 0; i < 8 && !heard; ++i)
        heard = Audible(Mix(kRow));
    EXPECT_TRUE(heard) << "the looped song is still heard";
}

TEST_F(FModTest, ModuleVolumesPausesAndFades)
{
    ASSERT_TRUE(music.LoadMusic(1, dir.file("song.mod")));
    music.PlayMusic(1, 1, false);
    EXPECT_EQ(Song(1).mVolume, 1.0) << "play starts at the cap";
    const std::vector<std::int16_t> full = Mix(kRow);
    music.PlayMusic(1, 1, false);
    music.SetVolume(0.5);
    const std::vector<std::int16_t> half = Mix(kRow);
    ASSERT_EQ(full.size(), half.size());
    for (std::size_t i = 0; i < full.size(); i += 97)
        EXPECT_NEAR(half[i], full[i] / 2, 2) << "at sample " << i;
    music.SetVolume(1.0);
    music.SetSongVolume(1, 0.0);
    EXPECT_TRUE(Silent(Mix(kRow)));
    music.SetSongVolume(1, 1.0);

    music.PauseMusic(1);
    EXPECT_TRUE(Silent(Mix(kRow)));
    EXPECT_TRUE(music.IsMusicPlaying(1)) << "a paused song still counts as playing";
    music.ResumeMusic(1);
    EXPECT_TRUE(Audible(Mix(2 * kRow)));

    // A fade-out starts even on a silent song; the next update stops it.
    music.SetSongVolume(1, 0.0);
    music.FadeOutMusic(1, true, 0.25);
    EXPECT_EQ(Song(1).mVolumeStep, -0.25);
    music.UpdateMusic();
    EXPECT_EQ(Song(1).mVolume, 0.0);
    EXPECT_EQ(Song(1).mVolumeStep, 0.0);
    EXPECT_FALSE(music.IsMusicPlaying(1));

    // A fade-in plays the stopped song from the offset and climbs to the cap.
    music.FadeInMusic(1, 1, 0.4, false);
    EXPECT_TRUE(music.IsMusicPlaying(1));
    EXPECT_EQ(Order(1), 1);
    const double climb[] = {0.4, 0.8, 1.0, 1.0};
    for (double v : climb) {
        music.UpdateMusic();
        EXPECT_DOUBLE_EQ(Song(1).mVolume, v);
    }
    // Fading in a playing song with offset -1 keeps its place.
    Mix(2 * kRow);
    const int order = Order(1);
    music.FadeInMusic(1, -1, 0.4, false);
    EXPECT_EQ(Order(1), order);
    music.StopAllMusic();
    EXPECT_FALSE(music.IsMusicPlaying(1));
    EXPECT_EQ(Song(1).mVolume, 0.0);
}

class FModSampleTest : public FModTest {
protected:
    FModSampleTest()
    {
        fs::create_directories(dir.path() / "music" / "a");
        fs::create_directories(dir.path() / "music" / "b");
        testsupport::write_file(dir.file("music/a/intro.ogg"), ReadFile(TestData("sound/tone_stereo.ogg")));
        testsupport::write_file(dir.file("music/b/intro.ogg"), ReadFile(TestData("sound/tone_mono.ogg")));
        testsupport::write_file(dir.file("music/a/mono.ogg"), ReadFile(TestData("sound/tone_mono.ogg")));
    }
    static std::string ReadFile(const fs::path& path) { return testsupport::read_file(path); }
    fs::path Cached(const std::string& name) const { return dir.path() / "data" / "cached" / (name + ".wav"); }
};

TEST_F(FModSampleTest, ASampleSongPlaysOnTheChannelOfItsIdAndLoopsByItsOwnFlag)
{
    ASSERT_TRUE(music.LoadSampleSong(5, dir.file("music/a/intro"), true));
    EXPECT_FALSE(music.LoadSampleSong(6, dir.file("music/a/missing"), true));
    EXPECT_EQ(music.FindSong(6), nullptr);
    EXPECT_EQ(Song(5).mModule, nullptr);
    EXPECT_TRUE(fs::exists(Cached("intro"))) << "the decoded copy is kept";

    FModLibrary& library = music.GetLibrary();
    music.PlayMusic(5, 0, true); // the no-loop argument does not count for a sample song
    EXPECT_TRUE(library.IsPlaying(5));
    EXPECT_FALSE(library.IsPlaying(4));
    EXPECT_FALSE(music.IsMusicPlaying(5)) << "only modules answer";
    EXPECT_TRUE(Audible(Mix(2048)));
    Mix(44100);
    EXPECT_TRUE(library.IsPlaying(5)) << "the half-second tone loops";

    music.SetVolume(0.0);
    EXPECT_TRUE(Silent(Mix(512)));
    music.SetVolume(1.0);
    music.PauseMusic(5);
    EXPECT_TRUE(Silent(Mix(512)));
    music.ResumeMusic(5);
    EXPECT_TRUE(Audible(Mix(512)));
    music.StopMusic(5);
    EXPECT_FALSE(library.IsPlaying(5));
    EXPECT_TRUE(Silent(Mix(512)));

    // Without the loop flag the tone plays once.
    ASSERT_TRUE(music.LoadSampleSong(7, dir.file("music/a/mono"), false));
    music.PlayMusic(7, 0, false);
    EXPECT_TRUE(library.IsPlaying(7));
    Mix(44100);
    EXPECT_FALSE(library.IsPlaying(7));

    // A song id that is no channel of the library loads but is never heard.
    ASSERT_TRUE(music.LoadSampleSong(64, dir.file("music/a/mono"), true));
    music.PlayMusic(64, 0, false);
    EXPECT_TRUE(Silent(Mix(512)));
}

TEST_F(FModSampleTest, TheDecodedCopyIsUsedWithoutCheckingAndSharedByName)
{
    ASSERT_TRUE(music.LoadSampleSong(1, dir.file("music/a/intro"), false));
    const std::string copy = ReadFile(Cached("intro"));
    PcmBuffer decoded;
    ASSERT_TRUE(DecodeWavBytes(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size(), decoded));
    EXPECT_EQ(decoded.format.channels, 2);
    EXPECT_EQ(decoded.bytes, Song(1).mSample->pcm->bytes) << "a plain WAV of the decoded sound";

    // The Ogg file changes, and another folder has a file of the same name: both load the copy.
    fs::remove(dir.path() / "music" / "a" / "intro.ogg");
    ASSERT_TRUE(music.LoadSampleSong(2, dir.file("music/a/intro"), false));
    ASSERT_TRUE(music.LoadSampleSong(3, dir.file("music/b/intro"), false));
    EXPECT_EQ(Song(3).mSample->pcm->format.channels, 2) << "the mono file's stereo namesake";
}

TEST_F(FModSampleTest, JoinedSamplesPlayTheFirstOnceAndLoopTheSecond)
{
    // Two WAV copies made by hand: 100 frames of one level, then 50 of another.
    fs::create_directories(dir.path() / "data" / "cached");
    testsupport::write_file(Cached("head"), PcmWav(1, 22050, std::vector<std::int16_t>(100, 8000)));
    testsupport::write_file(Cached("tail"), PcmWav(1, 22050, std::vector<std::int16_t>(50, -4000)));
    testsupport::write_file(Cached("other"), PcmWav(1, 44100, std::vector<std::int16_t>(50, -4000)));
    testsupport::write_file(Cached("wide"), PcmWav(2, 22050, std::vector<std::int16_t>(100, -4000)));

    EXPECT_FALSE(music.LoadJoinedSamples(1, "head", "other", true)) << "rates differ";
    EXPECT_FALSE(music.LoadJoinedSamples(1, "head", "wide", true)) << "modes differ";
    EXPECT_FALSE(music.LoadJoinedSamples(1, "head", "missing", true));
    EXPECT_EQ(music.FindSong(1), nullptr);

    ASSERT_TRUE(music.LoadJoinedSamples(1, "head", "tail", true));
    EXPECT_EQ(Song(1).mSample->Frames(), 150);
    EXPECT_EQ(Song(1).mSample->loopStart, 100);
    mixer->set_master_volume(1.0);
    music.PlayMusic(1, 0, false);
    // 22050 Hz on a 44100 Hz output: every frame is heard twice.
    const std::vector<std::int16_t> out = Mix(1000);
    EXPECT_EQ(out[2 * 10], 8000) << "the first part";
    EXPECT_EQ(out[2 * 250], -4000) << "the second part";
    EXPECT_EQ(out[2 * 450], -4000) << "the second part again";
    EXPECT_EQ(std::find(out.begin() + 2 * 200, out.end(), std::int16_t(8000)), out.end())
        << "the first part is heard only once";
    EXPECT_TRUE(music.GetLibrary().IsPlaying(1));
}

TEST_F(FModTest, Mp3EffectsDecodeThroughTheLibraryAndAreCached)
{
    SetAppDataFolder(dir.file("data"));
    fs::create_directories(dir.path() / "sfx");
    fs::copy_file(TestData("sound/tone_stereo.mp3"), dir.path() / "sfx" / "chime.mp3");
    const std::string name = dir.file("sfx/chime");
    // An absolute name has no cached copy; a relative one is cached below the data folder.
    ASSERT_TRUE(manager.LoadSound(3, name));
    EXPECT_EQ(manager.GetSoundName(3), name);
    const std::uint32_t size = manager.GetDecodedSize(3);
    EXPECT_NEAR(size / 4.0, 22050, 1200) << "half a second of stereo 44100 Hz";

    SoundInstance* chime = manager.GetSoundInstance(3);
    ASSERT_NE(chime, nullptr);
    ASSERT_TRUE(chime->Play(false, true));
    const std::vector<std::int16_t> out = Mix(4096);
    EXPECT_TRUE(Audible(out, 4000)) << "the tone is heard";

    // The cache: a relative name decodes once and then reads the copy, which names its source.
    const std::string previous = platform::fs::current_folder();
    platform::fs::set_current_folder(dir.str());
    ASSERT_TRUE(manager.LoadSound(4, "sfx\\chime"));
    const fs::path copy = dir.path() / "data" / "cached" / "sfx" / "chime.wav";
    EXPECT_TRUE(fs::exists(copy));
    PcmBuffer cached;
    EXPECT_TRUE(DecodeWavFile(copy.string(), cached)) << "the copy holds while its source is unchanged";
    EXPECT_EQ(cached.bytes.size(), size);
    fs::remove(dir.path() / "sfx" / "chime.mp3");
    EXPECT_FALSE(DecodeWavFile(copy.string(), cached)) << "the copy names the MP3 as its source";
    platform::fs::set_current_folder(previous);
}

TEST(FModUnsetTest, WithoutTheFlagNothingOfTheLibraryIsTouched)
{
    testsupport::TempDir dir;
    fs::copy_file(TestData("sound/tone_stereo.mp3"), dir.path() / "chime.mp3");
    std::shared_ptr<platform::audio::Mixer> mixer = platform::audio::Mixer::create_offline();
    {
        DSoundManager manager(mixer);
        EXPECT_FALSE(FModLibrary::Exists());
        EXPECT_EQ(manager.GetFModLibrary(), nullptr);
        EXPECT_FALSE(manager.LoadSound(0, dir.file("chime"))) << "an MP3 is never tried";
        EXPECT_FALSE(manager.LoadMp3File(0, dir.file("chime.mp3")));
        EXPECT_FALSE(FModLibrary::Exists());
    }
    {
        // The flag without a mixer: the manager is silent and leaves the library alone.
        DSoundManager manager(nullptr, true);
        EXPECT_FALSE(FModLibrary::Exists());
    }
    {
        DSoundManager manager(mixer, true);
        EXPECT_TRUE(FModLibrary::Exists());
        EXPECT_TRUE(manager.GetFModLibrary()->IsInitialised());
    }
    EXPECT_FALSE(FModLibrary::Exists()) << "the last holder let it go";

    // A player made without an initialised library loads nothing.
    FModMusicInterface music;
    testsupport::write_file(dir.file("song.mod"), moduletest::TestModule());
    fs::copy_file(TestData("sound/tone_stereo.ogg"), dir.path() / "theme.ogg");
    EXPECT_FALSE(music.LoadMusic(1, dir.file("song.mod")));
    EXPECT_FALSE(music.LoadSampleSong(2, dir.file("theme"), true));
    EXPECT_FALSE(music.LoadJoinedSamples(3, dir.file("theme"), dir.file("theme"), true));
    EXPECT_FALSE(music.IsMusicPlaying(1));
}

TEST(ModuleStreamTest, OrdersOfTheTestModule)
{
    std::unique_ptr<ModuleStream> stream = ModuleStream::Open(moduletest::TestModule());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->OrderCount(), 3);
    EXPECT_EQ(stream->MoveToOrder(3), -1);
    const std::int64_t second = stream->MoveToOrder(1);
    EXPECT_GT(second, 0);
    EXPECT_GT(stream->MoveToOrder(2), second);
    EXPECT_EQ(stream->CurrentOrder(), 2);
    EXPECT_EQ(stream->MoveToOrder(0), 0);
    EXPECT_EQ(ModuleStream::Open(std::string("M.K.")), nullptr);
    EXPECT_EQ(ModuleStream::Open(std::string()), nullptr);
}

} // namespace
