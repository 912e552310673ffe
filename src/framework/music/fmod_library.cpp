/*
 * Provides one shared sound library over the platform mixer, with numbered channels that play
 * decoded samples and songs that play tracker modules. Acquire hands out the same FModLibrary,
 * guarded by gLibraryLock, while any caller still holds one. Init must give it a mixer before any
 * sample or song loads. Each channel holds at most one voice, replaced on every PlaySound; each
 * FModSong holds its module's voice and removes it when destroyed. A paused voice is stopped on
 * the mixer, so paused state is kept beside it and IsPlaying still counts it.
 */
#include "framework/music/fmod_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/whole_file.h"
#include "framework/music/module_stream.h"
#include "framework/sound/sound_files.h"
#include "platform/fs.h"

namespace Wren {

namespace {

// No sample or module file is larger than this.
constexpr std::size_t kMaxFileBytes = 256u << 20;

std::mutex gLibraryLock;
// Weak, so the library is destroyed when the last shared_ptr from Acquire goes, and the next
// Acquire makes a new one.
std::weak_ptr<FModLibrary> gLibrary;

// Clamped to 0..100, so 150 gives a gain of 1.0 and -5 gives 0.
double GainOf(int volume) { return std::clamp(volume, 0, 100) / 100.0; }

bool ReadRealFile(const std::string& fileName, std::string& bytes)
{
    // Reads straight from the file system after normalising separators, at most kMaxFileBytes.
    const std::string path = platform::fs::normalize_separators(fileName);
    return ravel::read_whole_file(path.c_str(), bytes, kMaxFileBytes);
}

} // namespace

// ---- Songs ----

FModSong::FModSong(std::shared_ptr<platform::audio::Mixer> mixer, platform::audio::VoiceHandle voice,
                   ModuleStream* stream)
    : mMixer(std::move(mixer)), mVoice(voice), mStream(stream)
{
}

// The song keeps its own shared_ptr to the mixer, so this removal still has a mixer after the
// library closes.
FModSong::~FModSong() { mMixer->remove_voice(mVoice); }

void FModSong::Play()
{
    platform::audio::Mixer::Hold hold(*mMixer);
    // Always restarts from frame 0, not from the module's current order.
    mMixer->set_position(mVoice, 0);
    mPaused = false;
    mMixer->play(mVoice, false); // the module loops by itself
}

void FModSong::Stop()
{
    mPaused = false;
    mMixer->stop(mVoice);
}

void FModSong::SetLooping(bool looping)
{
    platform::audio::Mixer::Hold hold(*mMixer);
    mStream->SetLooping(looping);
}

bool FModSong::SetOrder(int order)
{
    platform::audio::Mixer::Hold hold(*mMixer);
    // A negative frame leaves the voice's position unchanged and returns false.
    const std::int64_t frame = mStream->MoveToOrder(order);
    if (frame < 0)
        return false;
    mMixer->set_position(mVoice, frame);
    return true;
}

void FModSong::SetPaused(bool paused)
{
    platform::audio::Mixer::Hold hold(*mMixer);
    // Pausing a voice that is not playing does nothing, and unpausing only restarts a voice this
    // method paused.
    if (paused && mMixer->is_playing(mVoice)) {
        mPaused = true;
        mMixer->stop(mVoice);
    } else if (!paused && mPaused) {
        mPaused = false;
        mMixer->play(mVoice, false);
    }
}

void FModSong::SetMasterVolume(int volume) { mMixer->set_linear_gain(mVoice, GainOf(volume)); }

// A paused song counts as playing.
bool FModSong::IsPlaying() const { return mPaused || mMixer->is_playing(mVoice); }

int FModSong::CurrentOrder() const
{
    platform::audio::Mixer::Hold hold(*mMixer);
    return mStream->CurrentOrder();
}

// ---- The library ----

std::shared_ptr<FModLibrary> FModLibrary::Acquire()
{
    std::lock_guard<std::mutex> hold(gLibraryLock);
    if (std::shared_ptr<FModLibrary> existing = gLibrary.lock())
        return existing;
    // Made under the lock, so two Acquire calls that race still get the same library.
    std::shared_ptr<FModLibrary> library(new FModLibrary());
    gLibrary = library;
    return library;
}

bool FModLibrary::Exists()
{
    std::lock_guard<std::mutex> hold(gLibraryLock);
    // True while any shared_ptr from Acquire lives, whether or not Init has run.
    return !gLibrary.expired();
}

FModLibrary::~FModLibrary() { Close(); }

bool FModLibrary::Init(std::shared_ptr<platform::audio::Mixer> mixer)
{
    if (!mixer)
        return false;
    // A second Init empties every channel and drops the old mixer first.
    Close();
    mMixer = std::move(mixer);
    return true;
}

void FModLibrary::Close()
{
    // Must run while mMixer is still set, because Empty removes voices from it.
    for (Channel& channel : mChannels)
        Empty(channel);
    mMixer.reset();
}

FModSampleRef FModLibrary::LoadSample(const std::string& fileName) const
{
    std::string bytes;
    if (!IsInitialised() || !ReadRealFile(fileName, bytes))
        return nullptr;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    platform::audio::PcmBuffer pcm;
    bool decoded;
    // Chosen by the leading bytes: "RIFF" is WAV, "OggS" is Ogg, and anything else is tried as
    // MP3.
    if (bytes.size() >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        decoded = DecodeWavBytes(data, bytes.size(), pcm);
    else if (bytes.size() >= 4 && std::memcmp(data, "OggS", 4) == 0)
        decoded = DecodeOggBytes(data, bytes.size(), pcm);
    else
        decoded = DecodeMp3Bytes(data, bytes.size(), pcm);
    // A decode that yields no bytes is also a failure.
    if (!decoded || pcm.bytes.empty())
        return nullptr;
    auto sample = std::make_shared<FModSample>();
    // Shared and const, so every channel playing this sample uses one buffer.
    sample->pcm = std::make_shared<const platform::audio::PcmBuffer>(std::move(pcm));
    return sample;
}

FModLibrary::Channel* FModLibrary::Find(int channel)
{
    // Out-of-range channels, negatives included, give null, and every channel call then does
    // nothing.
    return channel >= 0 && channel < kChannelCount ? &mChannels[static_cast<std::size_t>(channel)] : nullptr;
}

const FModLibrary::Channel* FModLibrary::Find(int channel) const
{
    return channel >= 0 && channel < kChannelCount ? &mChannels[static_cast<std::size_t>(channel)] : nullptr;
}

void FModLibrary::Empty(Channel& channel)
{
    if (channel.voice != nullptr)
        mMixer->remove_voice(channel.voice);
    // Clears the sample, paused and looping together with the voice.
    channel = Channel();
}

bool FModLibrary::PlaySound(int channel, FModSampleRef sample)
{
    Channel* c = Find(channel);
    if (c == nullptr || !IsInitialised() || !sample || !sample->pcm)
        return false;
    // Removes the channel's old sound first, so if the new voice then fails, the channel is left
    // empty.
    Empty(*c);
    c->voice = mMixer->add_voice(sample->pcm);
    if (c->voice == nullptr)
        return false;
    c->sample = std::move(sample);
    // The sample's loop flag becomes the channel's, and SetLoopMode can change it later.
    c->looping = c->sample->loops;
    mMixer->set_loop_start(c->voice, c->sample->loopStart);
    mMixer->play(c->voice, c->looping);
    return true;
}

void FModLibrary::StopSound(int channel)
{
    if (Channel* c = Find(channel); c != nullptr && c->voice != nullptr) {
        c->paused = false;
        // The voice stays on the channel with paused cleared, so SetPaused(false) will not restart
        // it.
        mMixer->stop(c->voice);
    }
}

void FModLibrary::SetVolume(int channel, int volume)
{
    if (Channel* c = Find(channel); c != nullptr && c->voice != nullptr)
        mMixer->set_linear_gain(c->voice, GainOf(volume));
}

void FModLibrary::SetPaused(int channel, bool paused)
{
    Channel* c = Find(channel);
    if (c == nullptr || c->voice == nullptr)
        return;
    platform::audio::Mixer::Hold hold(*mMixer);
    if (paused && mMixer->is_playing(c->voice)) {
        c->paused = true;
        mMixer->stop(c->voice);
    } else if (!paused && c->paused) {
        c->paused = false;
        mMixer->play(c->voice, c->looping);
    }
}

void FModLibrary::SetLoopMode(int channel, bool looping)
{
    Channel* c = Find(channel);
    if (c == nullptr || c->voice == nullptr)
        return;
    platform::audio::Mixer::Hold hold(*mMixer);
    c->looping = looping;
    // A voice that is stopped or paused takes the new mode at its next play.
    if (mMixer->is_playing(c->voice))
        mMixer->play(c->voice, looping);
}

bool FModLibrary::IsPlaying(int channel) const
{
    const Channel* c = Find(channel);
    return c != nullptr && c->voice != nullptr && (c->paused || mMixer->is_playing(c->voice));
}

std::unique_ptr<FModSong> FModLibrary::LoadSong(const std::string& fileName)
{
    std::string bytes;
    if (!IsInitialised() || !ReadRealFile(fileName, bytes))
        return nullptr;
    std::unique_ptr<ModuleStream> stream = ModuleStream::Open(bytes);
    if (!stream)
        return nullptr;
    // Taken before the move, so the song can still reach the module once the mixer owns it.
    ModuleStream* raw = stream.get();
    const platform::audio::VoiceHandle voice = mMixer->add_stream(std::move(stream));
    if (voice == nullptr)
        return nullptr;
    return std::unique_ptr<FModSong>(new FModSong(mMixer, voice, raw));
}

} // namespace Wren
