#include "platform/audio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/thread.h"
#include "support/keep_processors.h"
#include "support/sound_fixtures.h"

namespace {

using namespace platform::audio;

std::shared_ptr<const PcmBuffer> Pcm16(int channels, int rate, const std::vector<std::int16_t>& samples)
{
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->format = {channels, rate, 16};
    for (std::int16_t s : samples) {
        pcm->bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
        pcm->bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) & 0xFF));
    }
    return pcm;
}

std::vector<std::int16_t> Mix(Mixer& mixer, int frames) { return soundtest::MixFrames(mixer, frames); }

// Two known tones: a mono one at -6 dB panned right by 20 dB, and a stereo one at full volume
// panned left by 10 dB, mixed together at a master volume of 0.8.
struct TwoTones {
    static constexpr int kFrames = 300;
    std::vector<std::int16_t> mono, stereo;
    TwoTones()
    {
        const double pi = std::acos(-1.0);
        for (int i = 0; i < kFrames; ++i) {
            mono.push_back(static_cast<std::int16_t>(std::lround(9000 * std::sin(2 * pi * 441 * i / 44100.0))));
            stereo.push_back(static_cast<std::int16_t>(std::lround(7000 * std::sin(2 * pi * 882 * i / 44100.0))));
            stereo.push_back(static_cast<std::int16_t>(std::lround(-5000 * std::cos(2 * pi * 300 * i / 44100.0))));
        }
    }
    void Start(Mixer& mixer) const
    {
        VoiceHandle a = mixer.add_voice(Pcm16(1, kOutputRate, mono));
        VoiceHandle b = mixer.add_voice(Pcm16(2, kOutputRate, stereo));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        mixer.set_volume(a, -600);
        mixer.set_pan(a, -2000);
        mixer.set_pan(b, 1000);
        mixer.set_master_volume(0.8);
        mixer.play(a, false);
        mixer.play(b, false);
    }
    // The frames the mixer must give, and silence once both tones have ended.
    void Check(const std::vector<std::int16_t>& out) const
    {
        const double ga = std::pow(10.0, -600 / 2000.0);
        for (int i = 0; i < static_cast<int>(out.size() / 2); ++i) {
            double l = 0, r = 0;
            if (i < kFrames) {
                l = mono[i] * ga + stereo[2 * i] * std::pow(10.0, -1000 / 2000.0);
                r = mono[i] * ga * std::pow(10.0, -2000 / 2000.0) + stereo[2 * i + 1];
            }
            ASSERT_NEAR(out[2 * i], l * 0.8, 1.0) << "left, frame " << i;
            ASSERT_NEAR(out[2 * i + 1], r * 0.8, 1.0) << "right, frame " << i;
        }
    }
};

TEST(AudioMixerTest, TwoTonesMixAtTheirVolumesAndPans)
{
    auto mixer = Mixer::create_offline();
    TwoTones tones;
    tones.Start(*mixer);
    tones.Check(Mix(*mixer, TwoTones::kFrames + 100));
}

TEST(AudioMixerTest, CaptureUnderTheDeviceDriverHoldsTheMixedTones)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::shared_ptr<Mixer> mixer = Mixer::shared();
    ASSERT_NE(mixer, nullptr) << "no audio device under the dummy driver";
    EXPECT_EQ(Mixer::shared(), mixer) << "one mixer per process";
    TwoTones tones;
    constexpr std::size_t kWanted = 4096;
    {
        // Started together at one mix boundary, so the capture begins with the tones' first frame.
        Mixer::Hold hold(*mixer);
        tones.Start(*mixer);
        mixer->start_capture(kWanted);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer->captured_frames() < kWanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::int16_t> captured = mixer->take_capture();
    ASSERT_EQ(captured.size(), kWanted * 2);
    tones.Check(captured);
    mixer->set_master_volume(1.0);
}

// Silence that notes the processors of the thread it is read on.
class ProcessorsProbe : public Stream {
public:
    struct Seen {
        std::mutex lock;
        std::vector<int> processors;
    };
    explicit ProcessorsProbe(std::shared_ptr<Seen> seen) : mSeen(std::move(seen)) {}
    PcmFormat format() const override { return {1, kOutputRate, 16}; }
    int read(std::int16_t* out, int frames) override
    {
        const std::lock_guard<std::mutex> hold(mSeen->lock);
        if (mSeen->processors.empty())
            mSeen->processors = platform::thread::allowed_processors();
        std::fill_n(out, frames, std::int16_t{0});
        return frames;
    }
    bool seek(std::int64_t) override { return true; }

private:
    std::shared_ptr<Seen> mSeen;
};

// The device's thread is started by SDL from the opening thread and inherits its processors: opened
// from the pinned main thread it would mix on that one processor. It mixes on those from before the
// pin.
TEST(AudioMixerTest, TheDeviceOpenedByAPinnedThreadMixesOnItsProcessorsFromBeforeThePin)
{
    const testsupport::KeepProcessors keep;
    if (keep.saved.size() < 2)
        GTEST_SKIP() << "the process may run on one processor only: a pin narrows nothing";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(platform::thread::pin_current_thread(0));
    std::shared_ptr<Mixer> mixer = Mixer::shared();
    ASSERT_NE(mixer, nullptr) << "no audio device under the dummy driver";
    auto seen = std::make_shared<ProcessorsProbe::Seen>();
    VoiceHandle v = mixer->add_stream(std::make_unique<ProcessorsProbe>(seen));
    mixer->play(v, true);
    std::vector<int> processors;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (processors.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::lock_guard<std::mutex> hold(seen->lock);
        processors = seen->processors;
    }
    mixer->remove_voice(v);
    EXPECT_EQ(processors, keep.saved);
}

TEST(AudioMixerTest, VolumeGainFollowsHundredthsOfADecibel)
{
    struct Case {
        int volume;
        double gain;
    };
    for (const Case& c : {Case{0, 1.0}, Case{-2000, 0.1}, Case{-600, 0.501187}, Case{-9999, 1.0000e-5},
                          Case{-10000, 0.0}, Case{-20000, 0.0}}) {
        EXPECT_NEAR(Mixer::gain_of(c.volume), c.gain, 1e-6) << c.volume;
    }
    // A voice at -10000 adds nothing, however loud.
    auto mixer = Mixer::create_offline();
    VoiceHandle v = mixer->add_voice(Pcm16(1, kOutputRate, std::vector<std::int16_t>(64, 32767)));
    mixer->set_volume(v, -10000);
    mixer->play(v, false);
    for (std::int16_t s : Mix(*mixer, 64))
        ASSERT_EQ(s, 0);
}

TEST(AudioMixerTest, FrequencyResamplesByLinearInterpolation)
{
    auto mixer = Mixer::create_offline();
    // At half the output rate every source frame spans two output frames, the second halfway
    // to the next source frame.
    VoiceHandle v = mixer->add_voice(Pcm16(1, 22050, {0, 1000, 3000, -1000}));
    EXPECT_EQ(mixer->frequency(v), 22050u);
    mixer->play(v, false);
    const std::vector<std::int16_t> half = Mix(*mixer, 8);
    const std::vector<std::int16_t> expected = {0, 500, 1000, 2000, 3000, 1000, -1000, -1000};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(half[2 * i], expected[i]) << i;
    EXPECT_FALSE(mixer->is_playing(v)) << "a voice that reached its end stops";
    EXPECT_EQ(mixer->position(v), 0) << "and rewinds";

    // At twice the output rate every other frame is skipped.
    mixer->set_frequency(v, 88200);
    mixer->play(v, false);
    const std::vector<std::int16_t> twice = Mix(*mixer, 3);
    EXPECT_EQ(twice[0], 0);
    EXPECT_EQ(twice[2], 3000);
    EXPECT_EQ(twice[4], 0) << "past the end: stopped";
}

TEST(AudioMixerTest, LoopingJoinsTheEndToTheStart)
{
    auto mixer = Mixer::create_offline();
    VoiceHandle v = mixer->add_voice(Pcm16(1, kOutputRate, {100, 200, 300}));
    mixer->play(v, true);
    const std::vector<std::int16_t> out = Mix(*mixer, 7);
    const std::vector<std::int16_t> expected = {100, 200, 300, 100, 200, 300, 100};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_TRUE(mixer->is_playing(v));
    mixer->stop(v);
    EXPECT_EQ(mixer->position(v), 1) << "stop keeps the position";
}

TEST(AudioMixerTest, EightBitSoundsAreUnsignedAroundTheMiddle)
{
    auto mixer = Mixer::create_offline();
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->format = {1, kOutputRate, 8};
    pcm->bytes = {128, 255, 0};
    VoiceHandle v = mixer->add_voice(pcm);
    mixer->play(v, false);
    const std::vector<std::int16_t> out = Mix(*mixer, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 127 * 256);
    EXPECT_EQ(out[4], -128 * 256);
}

TEST(AudioMixerTest, RefusesBadFormatsAndVoicesPastTheLimit)
{
    auto mixer = Mixer::create_offline();
    EXPECT_EQ(mixer->add_voice(nullptr), nullptr);
    for (PcmFormat bad :
         {PcmFormat{0, 22050, 16}, PcmFormat{3, 22050, 16}, PcmFormat{1, 0, 16}, PcmFormat{1, 22050, 12}}) {
        auto pcm = std::make_shared<PcmBuffer>();
        pcm->format = bad;
        pcm->bytes.assign(16, 0);
        EXPECT_EQ(mixer->add_voice(pcm), nullptr) << bad.channels << " " << bad.rate << " " << bad.bits;
    }
    auto pcm = Pcm16(1, kOutputRate, {1, 2, 3});
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < kVoiceLimit; ++i)
        voices.push_back(mixer->add_voice(pcm));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), nullptr), 0);
    EXPECT_EQ(mixer->add_voice(pcm), nullptr);
    mixer->remove_voice(voices[5]);
    const VoiceHandle replacement = mixer->add_voice(pcm);
    EXPECT_NE(replacement, nullptr) << "a removed voice frees its place";
    // Operations on a removed voice are ignored, and they never reach the voice that took its
    // place (which the allocator may have put at the removed one's address).
    EXPECT_NE(replacement, voices[5]);
    mixer->play(voices[5], true);
    EXPECT_FALSE(mixer->is_playing(voices[5]));
    EXPECT_FALSE(mixer->is_playing(replacement));
}

// Each mixer has voices of its own: a handle of one, given to another, names none of its voices,
// so a stop, play or removal meant for one mixer's sound never reaches another's.
TEST(AudioMixerTest, AHandleOfOneMixerNamesNoVoiceOfAnother)
{
    auto first = Mixer::create_offline();
    auto second = Mixer::create_offline();
    auto pcm = Pcm16(1, kOutputRate, {1000, 2000, 3000});
    const VoiceHandle mine = first->add_voice(pcm);
    const VoiceHandle theirs = second->add_voice(pcm);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    second->play(mine, true);
    second->set_position(mine, 2);
    second->set_frequency(mine, 1000);
    EXPECT_FALSE(second->is_playing(mine));
    EXPECT_EQ(second->frequency(mine), 0u);
    EXPECT_FALSE(second->is_playing(theirs));
    EXPECT_EQ(second->position(theirs), 0);
    EXPECT_EQ(second->frequency(theirs), static_cast<std::uint32_t>(kOutputRate));
    EXPECT_EQ(Mix(*second, 3), std::vector<std::int16_t>(6, 0)) << "nothing plays in the second mixer";
    second->remove_voice(mine);
    EXPECT_EQ(second->voice_count(), 1);
    EXPECT_EQ(first->voice_count(), 1);
}

// Counts up from 0, one frame per value, for `length` frames.
class RampStream : public Stream {
public:
    explicit RampStream(int length, int* seeks = nullptr) : mLength(length), mSeeks(seeks) {}
    PcmFormat format() const override { return {1, kOutputRate, 16}; }
    int read(std::int16_t* out, int frames) override
    {
        int n = 0;
        while (n < frames && mPos < mLength)
            out[n++] = static_cast<std::int16_t>(mPos++);
        return n;
    }
    bool seek(std::int64_t frame) override
    {
        if (mSeeks != nullptr)
            ++*mSeeks;
        mPos = static_cast<int>(frame);
        return frame <= mLength;
    }

private:
    int mLength;
    int mPos = 0;
    int* mSeeks;
};

TEST(AudioMixerTest, StreamsPlayAcrossTheirChunksAndLoop)
{
    auto mixer = Mixer::create_offline();
    constexpr int kLength = 5000; // longer than the chunks a stream is read in
    VoiceHandle v = mixer->add_stream(std::make_unique<RampStream>(kLength));
    mixer->play(v, true);
    const std::vector<std::int16_t> out = Mix(*mixer, kLength + 10);
    for (int i = 0; i < kLength + 10; ++i)
        ASSERT_EQ(out[2 * i], i % kLength) << i;

    // Once, at half speed: the values between the frames are interpolated, also across chunks.
    VoiceHandle w = mixer->add_stream(std::make_unique<RampStream>(kLength));
    mixer->remove_voice(v);
    mixer->set_frequency(w, 22050);
    mixer->play(w, false);
    const std::vector<std::int16_t> slow = Mix(*mixer, 2 * kLength + 4);
    for (int i = 0; i < 2 * kLength - 2; ++i)
        ASSERT_NEAR(slow[2 * i], i / 2.0, 0.5) << i;
    EXPECT_FALSE(mixer->is_playing(w));
    EXPECT_EQ(slow[2 * (2 * kLength + 2)], 0);

    // A stream moved to a frame plays on from there.
    mixer->set_frequency(w, kOutputRate);
    mixer->set_position(w, 1234);
    mixer->play(w, false);
    EXPECT_EQ(Mix(*mixer, 1)[0], 1234);
}

} // namespace
