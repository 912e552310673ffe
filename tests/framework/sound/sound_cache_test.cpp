/*
 * Tests that DSoundManager::LoadSound decodes an Ogg or Sun audio source into a WAV cache under
 * the data folder's "cached" path. Later loads read that cache while the source's recorded write
 * time still matches, and a stale or damaged cache is decoded and written again. The fixture makes
 * a temporary folder the current folder and its "data" subfolder the app data folder, so relative
 * sound names resolve inside it; the destructor restores both. Two little-endian readers check the
 * cache's exact bytes, and a last test maps names to cache paths, with refused names giving an
 * empty string.
 */
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_files.h"
#include "framework/app/app_data.h"
#include "platform/fs.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;
namespace fs = std::filesystem;

// Reads four bytes at `at` as little-endian. Each byte goes through uint8_t so a byte above 0x7F
// does not sign-extend, and the top byte is widened to uint32_t before the shift by 24. There is
// no bounds check, so at + 3 must lie inside the string.
std::uint32_t Le32(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8) |
           (static_cast<std::uint8_t>(s[at + 2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}
// Two-byte form of Le32: bytes 0x10 0x00 give 16.
std::uint16_t Le16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8));
}

// The game's folder is the current folder; the data folder is "data" in it.
class SoundCacheTest : public ::testing::Test {
protected:
    SoundCacheTest() : mixer(platform::audio::Mixer::create_offline()), manager(mixer)
    {
        // Saved so the destructor can leave the temporary folder before it is deleted and later
        // tests do not run inside it.
        previousFolder = platform::fs::current_folder();
        platform::fs::set_current_folder(dir.str());
        SetAppDataFolder(dir.file("data"));
        // Only "sounds" is made here; "data/cached/sounds" is left for the manager to create, and
        // the tests check that it did.
        fs::create_directories(dir.path() / "sounds");
    }
    ~SoundCacheTest() override
    {
        SetAppDataFolder("");
        platform::fs::set_current_folder(previousFolder);
    }
    // The cache mirrors the sound's name under "cached" with a .wav extension, whatever the
    // source's type.
    fs::path CachePath() const { return dir.path() / "data" / "cached" / "sounds" / "click.wav"; }

    testsupport::TempDir dir;
    std::string previousFolder;
    // Declared after `dir` and before `manager`, so it is built first and the manager's
    // constructor gets a live mixer.
    std::shared_ptr<platform::audio::Mixer> mixer;
    DSoundManager manager;
};

TEST_F(SoundCacheTest, DecodedOggIsCachedWithItsSourceAndReadFromTheCacheNextTime)
{
    const fs::path ogg = dir.path() / "sounds" / "click.ogg";
    fs::copy_file(TestData("sound/tone_mono.ogg"), ogg);
    PcmBuffer decoded;
    // Decoding the Ogg directly gives the reference PCM bytes and their count `d` for the layout
    // checks below.
    ASSERT_TRUE(DecodeOggFile(ogg.string(), decoded));

    ASSERT_TRUE(manager.LoadSound(0, "sounds\\click"));
    EXPECT_EQ(manager.GetSoundName(0), "sounds\\click");
    ASSERT_TRUE(fs::exists(CachePath()));

    // The exact chunk layout: fmt, dep (source name and write time), xor (key), data.
    const std::string cache = testsupport::read_file(CachePath());
    const std::string source = "sounds\\click.ogg";
    const std::size_t n = source.size();
    const std::uint32_t d = static_cast<std::uint32_t>(decoded.bytes.size());
    // 71 = 12 (RIFF, size, WAVE) + 24 (fmt chunk) + 18 (dep header, 2-byte length, 8-byte time) +
    // 9 (xor chunk with one key byte) + 8 (data header), plus n name bytes and d data bytes.
    ASSERT_EQ(cache.size(), 71 + n + d);
    EXPECT_EQ(cache.substr(0, 4), "RIFF");
    // d + 36 is 4 (WAVE) + 24 (fmt) + 8 (data header) + d; the dep and xor chunks are not counted
    // in it.
    EXPECT_EQ(Le32(cache, 4), d + 36);
    EXPECT_EQ(cache.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(cache, 16), 16u);
    EXPECT_EQ(Le16(cache, 20), 1);
    EXPECT_EQ(Le16(cache, 22), 1) << "channels";
    EXPECT_EQ(Le32(cache, 24), 22050u);
    EXPECT_EQ(Le32(cache, 28), 44100u) << "bytes per second";
    EXPECT_EQ(Le16(cache, 32), 2) << "block align";
    EXPECT_EQ(Le16(cache, 34), 16) << "bits";
    EXPECT_EQ(cache.substr(36, 4), "dep ");
    // n + 10: the 2-byte name length, n name bytes and the 8-byte write time.
    EXPECT_EQ(Le32(cache, 40), n + 10);
    EXPECT_EQ(Le16(cache, 44), n);
    EXPECT_EQ(cache.substr(46, n), source);
    std::uint64_t sourceTime = 0;
    ASSERT_TRUE(GetFileWriteTime(ogg.string(), sourceTime));
    // The 64-bit write time is stored low half first, then high half.
    EXPECT_EQ(Le32(cache, 46 + n), static_cast<std::uint32_t>(sourceTime));
    EXPECT_EQ(Le32(cache, 50 + n), static_cast<std::uint32_t>(sourceTime >> 32));
    EXPECT_EQ(cache.substr(54 + n, 4), "xor ");
    EXPECT_EQ(Le32(cache, 58 + n), 1u);
    const auto key = static_cast<std::uint8_t>(cache[62 + n]);
    EXPECT_EQ(cache.substr(63 + n, 4), "data");
    EXPECT_EQ(Le32(cache, 67 + n), d);
    // Every stored data byte XORed with the one key byte must give back the decoded PCM byte.
    for (std::uint32_t i = 0; i < d; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(cache[71 + n + i]) ^ key, decoded.bytes[i]) << i;

    // The next load reads the cache only: the Ogg file, still of the recorded time, no longer decodes.
    const auto oggTime = fs::last_write_time(ogg);
    testsupport::write_file(ogg, "not an ogg file any more");
    // Restoring the old time keeps the cache valid by its dep check while a decode of the Ogg
    // would now fail, so a successful load proves the cache was read.
    fs::last_write_time(ogg, oggTime);
    ASSERT_TRUE(manager.LoadSound(1, "sounds\\click"));
    EXPECT_EQ(manager.GetDecodedSize(1), d);
}

TEST_F(SoundCacheTest, TouchingTheSourceMakesTheCacheStale)
{
    const fs::path ogg = dir.path() / "sounds" / "click.ogg";
    fs::copy_file(TestData("sound/tone_mono.ogg"), ogg);
    ASSERT_TRUE(manager.LoadSound(0, "sounds\\click"));
    const std::string first = testsupport::read_file(CachePath());

    // Three seconds later no longer matches the time stored in the dep chunk.
    fs::last_write_time(ogg, fs::last_write_time(ogg) + std::chrono::seconds(3));
    // Loading the cache file itself runs the same dep check as LoadSound.
    EXPECT_FALSE(manager.LoadWavFile(1, CachePath().string())) << "the cache's source time no longer matches";
    ASSERT_TRUE(manager.LoadSound(1, "sounds\\click"));
    const std::string second = testsupport::read_file(CachePath());
    EXPECT_NE(first, second) << "rewritten with the new time";
    EXPECT_TRUE(manager.LoadWavFile(2, CachePath().string()));

    // A damaged cache fails and is written again by the next decode; so does an emptied one, and
    // one cut to its header (it would read as a silent sound).
    std::string header_only = second.substr(0, second.size() - manager.GetDecodedSize(1));
    for (std::size_t i = header_only.size() - 4; i < header_only.size(); ++i)
        header_only[i] = 0; // the data chunk's size
    // A fresh id per case lets each load's decoded size be checked on its own.
    int id = 3;
    for (const std::string& damaged : {std::string("RIFF....WAVEjunk"), std::string(), header_only}) {
        SCOPED_TRACE(damaged.size());
        testsupport::write_file(CachePath(), damaged);
        ASSERT_TRUE(manager.LoadSound(id, "sounds\\click"));
        EXPECT_EQ(manager.GetDecodedSize(id), manager.GetDecodedSize(1));
        // The source's time has not changed since `second` was written, so each redecode must
        // write the same bytes.
        EXPECT_EQ(testsupport::read_file(CachePath()), second);
        ++id;
    }
}

TEST_F(SoundCacheTest, WavBesideOggLoadsTheWavAndWritesNoCache)
{
    fs::copy_file(TestData("sound/tone_mono.ogg"), dir.path() / "sounds" / "click.ogg");
    testsupport::write_file(dir.path() / "sounds" / "click.wav", PcmWav(1, 8000, {5, 6, 7}));
    // Forward slashes are accepted, and the WAV is chosen over the Ogg: three samples give 6
    // bytes.
    ASSERT_TRUE(manager.LoadSound(0, "sounds/click"));
    EXPECT_EQ(manager.GetDecodedSize(0), 6u);
    EXPECT_FALSE(fs::exists(CachePath()));
}

TEST_F(SoundCacheTest, SunAudioIsCachedAndUnknownNamesFail)
{
    testsupport::write_file(dir.path() / "sounds" / "click.au", AuFile(24, 2, 1, 8000, 1, "\x81\x01"));
    ASSERT_TRUE(manager.LoadSound(0, "sounds\\click"));
    // Two mu-law bytes expand to two 16-bit samples, 4 bytes.
    EXPECT_EQ(manager.GetDecodedSize(0), 4u);
    EXPECT_TRUE(fs::exists(CachePath()));
    // A name with no source file fails, leaves no name on its id and adds nothing to the loaded
    // count.
    EXPECT_FALSE(manager.LoadSound(1, "sounds\\nothing"));
    EXPECT_EQ(manager.GetSoundName(1), "");
    EXPECT_EQ(manager.CountLoadedSounds(), 1);
}

TEST(SoundCacheNameTest, StaysInsideTheCacheFolder)
{
    // The expected paths show "cached" joined straight onto this folder, then backslash
    // separators.
    SetAppDataFolder("/data/");
    struct Case {
        const char* name;
        const char* cache;
    };
    // Doubled separators and "." segments collapse; rooted names, a drive prefix, "ab", any ".."
    // segment (even "sounds/../click", which would stay inside) and a name reducing to nothing all
    // give "".
    for (const Case& c :
         {Case{"sounds\\click", "/data/cached\\sounds\\click.wav"},
          Case{"sounds//click", "/data/cached\\sounds\\click.wav"},
          Case{"./sounds/./click", "/data/cached\\sounds\\click.wav"}, Case{"abc", "/data/cached\\abc.wav"},
          Case{"ab", ""}, Case{"\\sounds\\click", ""}, Case{"/sounds/click", ""}, Case{"c:sounds\\click", ""},
          Case{"..\\outside", ""}, Case{"sounds\\..\\..\\outside", ""}, Case{"sounds/../click", ""}, Case{"./.", ""}}) {
        EXPECT_EQ(DSoundManager::CacheFileName(c.name), c.cache) << c.name;
    }
    SetAppDataFolder("");
}

} // namespace
