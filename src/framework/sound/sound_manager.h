// The sound-effect interfaces of the framework.
//
// A SoundManager keeps up to kSoundIdCount loaded sounds, addressed by a sound
// id 0..kSoundIdCount-1, each with the name it was loaded from, a base volume
// and a base pan. Playing a sound asks the manager for a SoundInstance: a copy
// of the sound with its own volume, pan and pitch, placed on one of a fixed
// number of channels. A master effect volume scales every instance.
//
// Ids are checked at every entry: an id outside 0..kSoundIdCount-1 (the -1 of
// a failed load among them) is refused with false, null or no effect.
//
// An instance belongs to the channel that holds it: whoever asked for it may
// use it until it reports IsReleased, and never deletes it.
//
// The order of the virtual operations follows the framework's interface;
// other code of the framework calls them by name only.
#pragma once

#include <string>

namespace Wren {

inline constexpr int kSoundIdCount = 256;

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    // Stops the sound and marks the instance released.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Plays at the sound's own rate times 2^(semitones/12); calls do not add up.
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    // Pan in hundredths of a decibel: -10000 left only .. 10000 right only.
    virtual void SetPan(int pan) = 0;
    // Starts from the beginning; false when the instance is silent.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops and rewinds; clears auto-release.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // An auto-release instance that has played and finished releases itself
    // here first.
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

class SoundManager {
public:
    virtual ~SoundManager() = default;
    // True when sounds are heard (an output device is open).
    virtual bool IsReady() = 0;
    // The id of a sound loaded from exactly this name, else a load into the
    // highest free id; -1 when that fails or no id is free.
    virtual int LoadSoundByName(const std::string& fileName) = 0;
    // Loads a name given without extension into the id (see dsound_manager.h
    // for the order of the files tried).
    virtual bool LoadSound(int soundId, const std::string& fileName) = 0;
    virtual void ReleaseSound(int soundId) = 0;
    // The master effect volume 0..1.
    virtual void SetVolume(double volume) = 0;
    // Values for instances made later; false for an id out of range.
    virtual bool SetBaseVolume(int soundId, double volume) = 0;
    virtual bool SetBasePan(int soundId, int pan) = 0;
    // A new instance on a free channel; null for an id out of range, an id
    // without a sound, or when every channel holds a live instance.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    // Drops every loaded sound (the names stay).
    virtual void ReleaseAllSounds() = 0;
    virtual void ReleaseAllChannels() = 0;
    // The output volume of the whole mix, 0..1 (a stored value; the system's
    // mixer is never touched).
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // Kept for the interface's order; does nothing.
    virtual void Reserved() {}
    // The window the sound output belongs to (nothing to do where the output
    // belongs to no window).
    virtual void SetCooperativeWindow(void* window, bool windowed) = 0;
    virtual void StopAllChannels() = 0;
    // The lowest id without a sound, or -1.
    virtual int GetFreeSoundId() = 0;
    virtual int CountLoadedSounds() = 0;
};

} // namespace Wren
