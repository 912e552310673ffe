// The sound system behind the FMOD music player and the sound manager's MP3
// effects, on this platform's own libraries: tracker modules rendered by
// libopenmpt, MP3 decoded by libmpg123, WAV and Ogg Vorbis by the framework's
// own readers, all mixed into the process's software mixer.
//
// One library exists at a time: Acquire makes it on first use and every
// holder shares it; it goes away when the last holder lets it go. Nothing is
// loaded by name at run time. The sound manager initialises it with its mixer
// (when the application's use-FMOD flag is set) and closes it at its own end;
// until then, and after Close, every load fails and nothing plays.
//
// Samples are whole decoded sounds read from real files (never through the
// pack layer), recognised by their content: WAV ("RIFF"), Ogg Vorbis ("OggS")
// or else MP3. The library has 64 channels, numbered 0..63, on which samples
// play; playing a sample on a channel replaces what the channel held. Songs
// are tracker modules, each on a voice of its own.
//
// Volumes are in hundredths: 100 is full, 0 silent (above 100 is full).
// A paused channel or song counts as playing until it is stopped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace Wren {

class ModuleStream;

// A whole decoded sound of the library and the part of it that loops.
struct FModSample {
    std::shared_ptr<const platform::audio::PcmBuffer> pcm;
    bool loops = false;          // a looping sample's play goes on at loopStart after its end
    std::int64_t loopStart = 0;  // frames
    std::int64_t Frames() const { return pcm ? pcm->frames() : 0; }
};
using FModSampleRef = std::shared_ptr<const FModSample>;

// A tracker module loaded by the library; it plays on a voice of its own
// until it is destroyed.
class FModSong {
public:
    ~FModSong();
    FModSong(const FModSong&) = delete;
    FModSong& operator=(const FModSong&) = delete;

    // Plays from the start of the song (order 0), unpaused.
    void Play();
    void Stop();
    // Looping: the song goes on from its restart position at its end;
    // otherwise it stops there.
    void SetLooping(bool looping);
    // Moves to the first row of an order; false when the song has none such.
    bool SetOrder(int order);
    void SetPaused(bool paused);
    void SetMasterVolume(int volume);
    bool IsPlaying() const;
    int CurrentOrder() const;

private:
    friend class FModLibrary;
    FModSong(std::shared_ptr<platform::audio::Mixer> mixer, platform::audio::VoiceHandle voice, ModuleStream* stream);

    std::shared_ptr<platform::audio::Mixer> mMixer;
    platform::audio::VoiceHandle mVoice;
    ModuleStream* mStream; // owned by the voice
    bool mPaused = false;
};

class FModLibrary {
public:
    static constexpr int kChannelCount = 64;

    // The process's library, made on first use.
    static std::shared_ptr<FModLibrary> Acquire();
    // Whether any holder has the library now.
    static bool Exists();

    ~FModLibrary();
    FModLibrary(const FModLibrary&) = delete;
    FModLibrary& operator=(const FModLibrary&) = delete;

    // Starts the sound system on the mixer; false without one.
    bool Init(std::shared_ptr<platform::audio::Mixer> mixer);
    // Stops and empties every channel and leaves the mixer.
    void Close();
    bool IsInitialised() const { return mMixer != nullptr; }

    // A sample from a real file; null when it cannot be read or decoded, or
    // before Init.
    FModSampleRef LoadSample(const std::string& fileName) const;

    // Starts the sample on the channel at full volume, looping as the sample
    // does; false for a channel out of range, a missing sample or no voice.
    bool PlaySound(int channel, FModSampleRef sample);
    void StopSound(int channel);
    void SetVolume(int channel, int volume);
    void SetPaused(int channel, bool paused);
    void SetLoopMode(int channel, bool looping);
    bool IsPlaying(int channel) const;

    // A module from a real file; null when it cannot be read or is not a
    // module, or before Init.
    std::unique_ptr<FModSong> LoadSong(const std::string& fileName);

private:
    FModLibrary() = default;
    struct Channel {
        platform::audio::VoiceHandle voice = nullptr;
        FModSampleRef sample;
        bool looping = false;
        bool paused = false;
    };
    Channel* Find(int channel);
    const Channel* Find(int channel) const;
    void Empty(Channel& channel);

    std::array<Channel, kChannelCount> mChannels;
    std::shared_ptr<platform::audio::Mixer> mMixer;
};

// The process's library: adds a holder (see FModLibrary::Acquire).
inline std::shared_ptr<FModLibrary> AcquireFmod() { return FModLibrary::Acquire(); }

} // namespace Wren
