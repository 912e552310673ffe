// The application object's sound effects and its choice of music player.
#include "framework/app/app_base.h"
#include "framework/music/bass_music_interface.h"
#include "framework/music/fmod_music_interface.h"
#include "framework/music/music_interface.h"
#include "framework/sound/sound_manager.h"
#include "platform/audio.h"

namespace Wren {

// Without a sound manager nothing plays; an unknown sound id also plays nothing. The pan is set
// before Play so the sound starts at that position.
void WrenAppBase::PlaySoundPanned(int soundId, int pan)
{
    if (mSoundManager == nullptr)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

void WrenAppBase::PlaySoundById(int soundId)
{
    if (mSoundManager == nullptr)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId))
        instance->Play(false, true);
}

// Answers 0.0 while no sound manager exists.
double WrenAppBase::GetMixerVolume() { return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 0.0; }

void WrenAppBase::SetMixerSfxVolume(double volume)
{
    // Kept even without a sound manager, so WriteSettingsToRegistry still saves the chosen volume
    // (times 100).
    mSfxVolume = volume;
    if (mSoundManager != nullptr)
        mSoundManager->SetMasterVolume(volume);
}

MusicInterface* WrenAppBase::CreateMusicInterface(WindowHandle)
{
    // The checks run in order: no sound wins over the FMod choice, and BASS on the shared mixer is
    // the default. The caller owns the returned object; Init hands it to mMusicInterface.
    if (mNoSound)
        return new MusicInterface();
    if (mUseFMod)
        return new FModMusicInterface();
    return new BassMusicInterface(platform::audio::Mixer::shared());
}

} // namespace Wren
