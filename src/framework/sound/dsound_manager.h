// The framework's sound manager and its instances, playing on the platform's
// mixer (platform/audio.h). The names are the framework's own; the sounds
// play on the software mixer of this platform.
//
// A manager made without a mixer (no sound wanted, or no output device) still
// keeps ids, names and volumes, loads nothing (a load answers true and leaves
// the id free) and hands out silent instances: their Play answers false and
// every other operation does nothing.
//
// Loading a name given without extension tries, in order:
//   1. the cached copy: the data folder + "cached\" + the name + ".wav",
//      used only while its recorded source is unchanged (names that are
//      absolute, drive-qualified, shorter than three characters or that
//      climb out with ".." have no cached copy);
//   2. name + ".wav" (no cache is written);
//   3. name + ".mp3" (only when the manager was made with the use-FMOD flag;
//      decoded through the shared FMOD library from a real file, never from
//      the archive), then name + ".ogg", then name + ".au": on success the
//      cached copy is written.
// A failed load leaves the id free and without a name.
//
// With the use-FMOD flag and a mixer, the manager holds the shared FMOD
// library (framework/music/fmod_library.h) from its construction to its end,
// initialised on its mixer; without the flag it never touches it.
//
// Volumes: an instance is heard at p = master x volume x base volume,
// attenuated by AttenuationOf(p) hundredths of a decibel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/sound/sound_manager.h"
#include "platform/audio.h"

namespace Wren {

class DSoundManager;
class FModLibrary;

inline constexpr int kSoundChannelCount = 32;

class DSoundInstance : public SoundInstance {
public:
    // A silent instance when `source` is null.
    DSoundInstance(DSoundManager& owner, std::shared_ptr<const platform::audio::PcmBuffer> source);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // True when the instance has a voice on the mixer (it is not silent).
    bool HasVoice() const { return mVoice != nullptr; }
    // The attenuation last applied, in hundredths of a decibel.
    int GetAttenuation() const { return mAttenuation; }
    // The frequency the voice plays at (0 for a silent instance).
    std::uint32_t GetFrequency() const;
    // Applies master x volume x base volume to the voice.
    void ApplyVolume();

private:
    friend class DSoundManager;

    DSoundManager& mOwner;
    std::shared_ptr<const platform::audio::PcmBuffer> mSource;
    platform::audio::VoiceHandle mVoice = nullptr;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    std::uint32_t mDefaultFrequency = 44100;
    int mAttenuation = 0;
};

class DSoundManager : public SoundManager {
public:
    // Without a mixer the manager is silent (see above); with one and the
    // use-FMOD flag it takes and initialises the FMOD library.
    explicit DSoundManager(std::shared_ptr<platform::audio::Mixer> mixer, bool useFMod = false);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool IsReady() override;
    int LoadSoundByName(const std::string& fileName) override;
    bool LoadSound(int soundId, const std::string& fileName) override;
    void ReleaseSound(int soundId) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int soundId, double volume) override;
    bool SetBasePan(int soundId, int pan) override;
    SoundInstance* GetSoundInstance(int soundId) override;
    void ReleaseAllSounds() override;
    void ReleaseAllChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void SetCooperativeWindow(void* window, bool windowed) override;
    void StopAllChannels() override;
    int GetFreeSoundId() override;
    int CountLoadedSounds() override;

    // The loaders: each fills the id on success and leaves it free on failure.
    bool LoadWavFile(int soundId, const std::string& fileName);
    bool LoadOggFile(int soundId, const std::string& fileName);
    // False at once without the use-FMOD flag.
    bool LoadMp3File(int soundId, const std::string& fileName);
    bool LoadAuFile(int soundId, const std::string& fileName);
    // Writes the id's sound as a cached WAV file recording the source's name
    // and write time; false for an empty cache name or an id without a sound.
    bool WriteCachedWav(int soundId, const std::string& cacheFileName, const std::string& sourceFileName);
    // The cached copy's file name for a sound name, or empty (see above).
    static std::string CacheFileName(const std::string& soundName);

    // The attenuation in hundredths of a decibel for the product p of the
    // volumes: trunc((log10(9p + 1) - 1) x 2333), or -10000 (silence) below
    // -2000.
    static int AttenuationOf(double product);

    int FindFreeChannel();
    void ReleaseFinishedChannels();

    // The id's name ("" when free); the id's decoded size in bytes.
    std::string GetSoundName(int soundId) const;
    std::uint32_t GetDecodedSize(int soundId) const;
    platform::audio::Mixer* GetMixer() const { return mMixer.get(); }
    double GetEffectVolume() const { return mMasterVolume; }
    // Whether MP3 decoding through the FMOD library was asked for.
    bool UsesFMod() const { return mUseFMod; }
    // The FMOD library the manager holds, or null (no flag or no mixer).
    FModLibrary* GetFModLibrary() const { return mFMod.get(); }

private:
    friend class DSoundInstance;
    static bool ValidId(int soundId) { return soundId >= 0 && soundId < kSoundIdCount; }
    bool StoreSound(int soundId, platform::audio::PcmBuffer&& pcm);
    std::shared_ptr<const platform::audio::PcmBuffer> SoundOf(int soundId) const;

    // The id tables are read by the main thread while the resource-loading
    // thread loads other ids: reads and writes of them take this lock
    // (decoding does not).
    mutable std::mutex mSlotLock;
    std::array<std::shared_ptr<const platform::audio::PcmBuffer>, kSoundIdCount> mSounds;
    std::array<std::string, kSoundIdCount> mNames;
    std::array<std::uint32_t, kSoundIdCount> mDecodedSizes{};
    std::array<double, kSoundIdCount> mBaseVolumes;
    std::array<int, kSoundIdCount> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, kSoundChannelCount> mChannels;
    double mMasterVolume = 1.0;
    double mOutputVolume = 1.0; // the output volume while there is no mixer
    std::uint32_t mLastSweepTime = 0;
    std::shared_ptr<platform::audio::Mixer> mMixer;
    bool mUseFMod = false;
    std::shared_ptr<FModLibrary> mFMod;
};

// The application's sound manager: on the process's mixer unless no sound is
// wanted or no output device opens.
std::unique_ptr<SoundManager> CreateSoundManager(bool noSound, bool useFMod);

} // namespace Wren
