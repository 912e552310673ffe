// Stored volumes and the mute count of the application object.
#include "framework/app/app_base.h"

#include "base/not_yet_built.h"
#include "framework/music/music_interface.h"

namespace Wren {

double WrenAppBase::GetMusicVolume() { return mMusicVolume; }
double WrenAppBase::GetSfxVolume() { return mSfxVolume; }
bool WrenAppBase::IsMuted() { return mMuteCount > 0; }

void WrenAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void WrenAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    // The sound manager receives the volume (0 while muted) here.
    GLOAM_NOT_YET_BUILT("handing the effects volume to the sound manager", "sound effects");
}

void WrenAppBase::PushMute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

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
