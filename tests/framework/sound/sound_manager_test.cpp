/*
 * Tests DSoundManager on an offline mixer: volume products as attenuation in hundredths of a
 * decibel, pitch as frequency, the channel limit, id range checks, loading by name, release and
 * stop behavior, pan, and a manager with no mixer. Sounds are mono 16-bit WAVs written to a
 * temporary folder and named by absolute path. Playback advances only when Mix pulls frames
 * through the mixer, so each test controls exactly how far a sound has played.
 */
#include "framework/sound/dsound_manager.h"

#include <gtest/gtest.h>

#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;

// A manager on a mixer without a device, and sounds written as WAV files of a temporary folder.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() : mixer(platform::audio::Mixer::create_offline()), manager(mixer) {}

    // A name (absolute, so without a cached copy) of a mono 16-bit sound of `frames` frames.
    std::string Sound(const std::string& base, int frames, int rate = 44100, std::int16_t value = 1000)
    {
        // Writes `frames` samples of `value` and returns the path without its extension, which
        // LoadSound completes.
        testsupport::write_file(dir.file(base + ".wav"), PcmWav(1, rate, std::vector<std::int16_t>(frames, value)));
        return dir.file(base);
    }
    // The result is interleaved left and right, two values per frame, as the pan and release tests
    // index it.
    std::vector<std::int16_t> Mix(int frames) { return MixFrames(*mixer, frames); }

    testsupport::TempDir dir;
    std::shared_ptr<platform::audio::Mixer> mixer;
    DSoundManager manager;
};

TEST(SoundAttenuationTest, ProductOfVolumesGivesHundredthsOfADecibel)
{
    struct Case {
        double product;
        int attenuation;
    };
    // Products above 1 clamp to 0; products at 0.04 and below, zero, negative and NaN give the
    // floor of -10000, while 0.0432 still gives -2000.
    for (const Case& c : {Case{1.0, 0}, Case{0.5, -605}, Case{0.1, -1682}, Case{0.0432, -2000}, Case{0.04, -10000},
                          Case{0.0, -10000}, Case{-1.0, -10000}, Case{2.0, 0}}) {
        EXPECT_EQ(DSoundManager::AttenuationOf(c.product), c.attenuation) << c.product;
    }
    EXPECT_EQ(DSoundManager::AttenuationOf(std::nan("")), -10000);
}

TEST_F(SoundManagerTest, InstancesTakeTheVolumesAndPitchOfTheirSound)
{
    const std::string low = Sound("low", 100, 22050);
    ASSERT_TRUE(manager.LoadSound(3, low));
    // 100 frames of 2 bytes each.
    EXPECT_EQ(manager.GetDecodedSize(3), 200u);
    ASSERT_TRUE(manager.SetBaseVolume(3, 0.5));
    auto* instance = static_cast<DSoundInstance*>(manager.GetSoundInstance(3));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetAttenuation(), -605);
    manager.SetVolume(0.2); // 0.2 x 0.5: every live instance follows the master volume
    EXPECT_EQ(instance->GetAttenuation(), -1682);
    instance->SetVolume(0.4); // 0.04 is silent
    EXPECT_EQ(instance->GetAttenuation(), -10000);
    EXPECT_EQ(instance->GetVolume(), 0.4);

    struct Pitch {
        double semitones;
        std::uint32_t hz;
    };
    // Truncated: the rounded twelfth root makes -12 a hair under one half.
    for (const Pitch& p : {Pitch{12, 44100}, Pitch{0, 22050}, Pitch{-12, 11024}, Pitch{-100, 100}, Pitch{12, 44100}}) {
        instance->AdjustPitch(p.semitones);
        EXPECT_EQ(instance->GetFrequency(), p.hz) << p.semitones;
    }
    ASSERT_TRUE(manager.LoadSound(4, Sound("high", 10)));
    auto* high = static_cast<DSoundInstance*>(manager.GetSoundInstance(4));
    // 44100 Hz raised 40 semitones clamps to 100000.
    high->AdjustPitch(40);
    EXPECT_EQ(high->GetFrequency(), 100000u);
}

TEST_F(SoundManagerTest, ThirtyThreeOverlappingSoundsLeaveTheLastWithoutAChannel)
{
    ASSERT_TRUE(manager.LoadSound(0, Sound("beep", 500)));
    std::vector<SoundInstance*> playing;
    // Fills every channel with a playing auto-release instance, so the next request has none to
    // give.
    for (int i = 0; i < kSoundChannelCount; ++i) {
        SoundInstance* instance = manager.GetSoundInstance(0);
        ASSERT_NE(instance, nullptr) << i;
        EXPECT_TRUE(instance->Play(false, true));
        playing.push_back(instance);
    }
    EXPECT_EQ(manager.GetSoundInstance(0), nullptr);
    // 200 of the sound's 500 frames: every instance is still playing.
    Mix(200);
    EXPECT_EQ(manager.GetSoundInstance(0), nullptr) << "still playing: no channel is taken from them";
    // 600 frames in all passes the 500-frame length, so every instance has finished.
    Mix(400);
    EXPECT_FALSE(playing[0]->IsPlaying());
    SoundInstance* next = manager.GetSoundInstance(0);
    ASSERT_NE(next, nullptr) << "a finished auto-release instance gives its channel back";
    EXPECT_FALSE(next->IsPlaying()) << "a new instance has not played yet";

    // A looping instance, or one without auto-release, keeps its channel until released.
    next->Play(true, false);
    Mix(2000);
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_FALSE(next->IsReleased());
    next->Release();
    EXPECT_TRUE(next->IsReleased());
    EXPECT_FALSE(next->IsPlaying());
}

TEST_F(SoundManagerTest, IdsAreCheckedAtBothEnds)
{
    const std::string beep = Sound("beep", 10);
    // 255 is the highest id accepted.
    ASSERT_TRUE(manager.LoadSound(255, beep));
    EXPECT_NE(manager.GetSoundInstance(255), nullptr);
    // Out-of-range ids on both sides: loads and setters return false, lookups return null and
    // release does nothing.
    for (int id : {-1, 256, 1000, -1000}) {
        EXPECT_FALSE(manager.LoadSound(id, beep)) << id;
        EXPECT_EQ(manager.GetSoundInstance(id), nullptr) << id;
        EXPECT_FALSE(manager.SetBaseVolume(id, 0.5)) << id;
        EXPECT_FALSE(manager.SetBasePan(id, 100)) << id;
        manager.ReleaseSound(id);
    }
    EXPECT_EQ(manager.GetSoundInstance(7), nullptr) << "an id without a sound";
    EXPECT_EQ(manager.CountLoadedSounds(), 1);
    // GetFreeSoundId gives the lowest free id, while LoadSoundByName fills from the top.
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
}

TEST_F(SoundManagerTest, LoadByNameReusesLoadedIdsAndFillsFromTheTop)
{
    const std::string beep = Sound("beep", 10);
    // The first free id from the top is 255, and loading the same name again returns that id
    // instead of loading a copy.
    const int first = manager.LoadSoundByName(beep);
    EXPECT_EQ(first, 255);
    EXPECT_EQ(manager.LoadSoundByName(beep), first);
    // Ids 200 to 254 are taken, so the next name gets 199.
    for (int id = 200; id < 255; ++id)
        ASSERT_TRUE(manager.LoadSound(id, Sound("s" + std::to_string(id), 2)));
    EXPECT_EQ(manager.LoadSoundByName(Sound("other", 5)), 199);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);

    // A failed load gives -1 and leaves no name behind that a later call could find.
    EXPECT_EQ(manager.LoadSoundByName(dir.file("missing")), -1);
    // 198 is the id the failed load would have used.
    EXPECT_EQ(manager.GetSoundName(198), "");
    // After every sound is released, a name loads again instead of naming an empty id.
    manager.ReleaseAllSounds();
    EXPECT_EQ(manager.CountLoadedSounds(), 0);
    const int again = manager.LoadSoundByName(beep);
    ASSERT_GE(again, 0);
    EXPECT_NE(manager.GetSoundInstance(again), nullptr);
    manager.ReleaseSound(again);
    EXPECT_EQ(manager.GetSoundName(again), "");
}

TEST_F(SoundManagerTest, ReleasingASoundLetsItsPlayingInstancesFinish)
{
    // 300 frames at 2000, so a sample that is still 2000 shows the sound's data still playing.
    ASSERT_TRUE(manager.LoadSound(1, Sound("beep", 300, 44100, 2000)));
    SoundInstance* instance = manager.GetSoundInstance(1);
    instance->Play(false, true);
    manager.ReleaseSound(1);
    EXPECT_EQ(manager.GetSoundInstance(1), nullptr);
    const std::vector<std::int16_t> out = Mix(300);
    // Values 0 and 598 are the left side of the first and the 300th frame, both played after the
    // release.
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[598], 2000);
}

TEST_F(SoundManagerTest, StopAllKeepsAutoReleaseAndPansFollowTheSound)
{
    ASSERT_TRUE(manager.LoadSound(2, Sound("beep", 100, 44100, 10000)));
    // A base pan of 2000 cuts the left side by 2000 hundredths of a decibel, 20 dB, a factor of
    // 10: 10000 becomes 1000.
    ASSERT_TRUE(manager.SetBasePan(2, 2000));
    SoundInstance* instance = manager.GetSoundInstance(2);
    instance->Play(false, true);
    std::vector<std::int16_t> out = Mix(1);
    EXPECT_EQ(out[0], 1000) << "left attenuated by 20 dB";
    EXPECT_EQ(out[1], 10000);
    instance->SetPan(-4000); // base pan + pan = -2000
    out = Mix(1);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 1000);

    manager.StopAllChannels();
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased()) << "stopped, but still marked for auto-release";
}

TEST(SilentSoundManagerTest, KeepsIdsAndHandsOutSilentInstances)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("beep.wav"), PcmWav(1, 22050, {1, 2, 3}));
    // Without a mixer, loads report success even for missing files but count nothing, and
    // instances are handed out that never play.
    DSoundManager manager(nullptr);
    EXPECT_FALSE(manager.IsReady());
    EXPECT_TRUE(manager.LoadSound(5, dir.file("beep")));
    EXPECT_TRUE(manager.LoadSound(6, dir.file("missing")));
    EXPECT_EQ(manager.CountLoadedSounds(), 0);
    SoundInstance* instance = manager.GetSoundInstance(5);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, false));
    instance->AdjustPitch(3);
    instance->SetPan(100);
    EXPECT_FALSE(instance->IsPlaying());
    manager.SetMasterVolume(0.25);
    EXPECT_EQ(manager.GetMasterVolume(), 0.25);
}

} // namespace
