// Stored volumes and the mute count of the application object.
#include "framework/app/app_base.h"

#include "framework/music/music_interface.h"
#include "framework/sound/sound_manager.h"

namespace Wren {

// The getters return the stored volumes, not what the outputs play at; while the mute count is
// above zero both outputs are at zero.
double WrenAppBase::GetMusicVolume() { return mMusicVolume; }
double WrenAppBase::GetSfxVolume() { return mSfxVolume; }
bool WrenAppBase::IsMuted() { return mMuteCount > 0; }

// The requested volume is stored even while muted, so popping the last mute brings it back, and
// the music output gets zero while any mute is pushed.
void WrenAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void WrenAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager != nullptr)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

// Each push should meet a pop with the same flag; re-applying the stored volumes sends zero to
// both outputs once the count is positive.
void WrenAppBase::PushMute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// A pop with the count already at zero changes no count but still re-applies both volumes.
void WrenAppBase::PopMute(bool automatic)
{
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

} // namespace Wren
