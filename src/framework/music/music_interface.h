// The music player interface. A plain MusicInterface is the silent player:
// every operation does nothing (queries answer false).
#pragma once

#include <string>

namespace Wren {

// Base of both players. Every virtual has an empty default, so a player overrides only what it
// supports and the rest stays silent.
class MusicInterface {
public:
    MusicInterface() = default;
    // Copying is deleted, so a player and the songs it holds are never duplicated.
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    virtual ~MusicInterface() = default;
    virtual bool LoadMusic(int songId, const std::string& fileName)
    {
        (void)songId;
        (void)fileName;
        return false;
    }
    virtual void PlayMusic(int songId, int startOffset, bool noLoop)
    {
        (void)songId;
        (void)startOffset;
        (void)noLoop;
    }
    virtual void StopMusic(int songId) { (void)songId; }
    virtual void PauseMusic(int songId) { (void)songId; }
    virtual void ResumeMusic(int songId) { (void)songId; }
    virtual void StopAllMusic() {}
    // FModMusicInterface overrides none of the unload, pause-all and resume-all calls, so they do
    // nothing there.
    virtual void UnloadMusic(int songId) { (void)songId; }
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    virtual void FadeInMusic(int songId, int startOffset, double speed, bool noLoop)
    {
        (void)songId;
        (void)startOffset;
        (void)speed;
        (void)noLoop;
    }
    virtual void FadeOutMusic(int songId, bool stopWhenSilent, double speed)
    {
        (void)songId;
        (void)stopWhenSilent;
        (void)speed;
    }
    virtual void FadeOutAllMusic(bool stopWhenSilent, double speed)
    {
        (void)stopWhenSilent;
        (void)speed;
    }
    virtual void SetSongVolume(int songId, double volume)
    {
        (void)songId;
        (void)volume;
    }
    // Neither the cap nor the amplification below is overridden by FModMusicInterface.
    virtual void SetSongMaxVolume(int songId, double volume)
    {
        (void)songId;
        (void)volume;
    }
    virtual bool IsMusicPlaying(int songId)
    {
        (void)songId;
        return false;
    }
    // The overall music volume, 0..1.
    virtual void SetVolume(double volume) { (void)volume; }
    virtual void SetMusicAmplify(int songId, double amplify)
    {
        (void)songId;
        (void)amplify;
    }
    // Once per update step.
    virtual void UpdateMusic() {}
};

} // namespace Wren
