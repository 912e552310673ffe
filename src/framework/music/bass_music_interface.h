// The default music player: songs streamed on the platform's mixer
// (platform/audio.h). The class keeps the framework's name; it plays through
// the mixer of this platform, not through an external music library.
//
// Songs are addressed by an id the caller chooses. A song file whose
// extension (after the last '.', compared in lower case) is "ogg" (Ogg
// Vorbis) or "mp3" is decoded as it plays; "wav" is decoded whole at load.
// Any other extension is a tracker module (framework/music/module_stream.h),
// rendered as it plays: it starts at the order named by the offset's low 16
// bits (order 0 for a fade-in at offset -1) and, looping, goes on from its
// restart position at its end.
//
// Every song has a volume, a volume cap (1.0 when loaded) and a volume step.
// UpdateMusic, once per application update, adds each song's step to its
// volume: past the cap the volume is the cap and the step ends; below 0 the
// volume is 0, the step ends and, when the song was asked to stop when
// silent, it stops. The song is heard at its volume (in whole hundredths)
// times the overall music volume (SetVolume, in whole hundredths).
//
// Loading under an id that holds a song keeps the first song (the new one is
// freed) and still answers true. Unloading frees the song's stream.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/music/music_interface.h"
#include "platform/audio.h"

namespace Wren {

class ModuleStream;

struct SongEntry {
    platform::audio::VoiceHandle mVoice = nullptr; // the song's stream on the mixer
    int mBytesPerFrame = 4;                        // of the decoded 16-bit frames (positions are in bytes)
    double mVolume = 0.0;
    double mVolumeStep = 0.0;
    double mVolumeCap = 1.0;
    bool mStopWhenSilent = false;
    bool mLoop = false; // the stream joins its end to its start
    bool mPaused = false;
    ModuleStream* mModule = nullptr; // a tracker module's stream (owned by the voice), else null
};

class BassMusicInterface : public MusicInterface {
public:
    // Without a mixer every load fails and nothing is heard.
    explicit BassMusicInterface(std::shared_ptr<platform::audio::Mixer> mixer);
    ~BassMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int startOffset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeInMusic(int songId, int startOffset, double speed, bool noLoop) override;
    void FadeOutMusic(int songId, bool stopWhenSilent, double speed) override;
    void FadeOutAllMusic(bool stopWhenSilent, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsMusicPlaying(int songId) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int songId, double amplify) override;
    void UpdateMusic() override;

    // The song under the id, or null.
    const SongEntry* FindSong(int songId) const;
    platform::audio::Mixer* GetMixer() const { return mMixer.get(); }

private:
    SongEntry* Find(int songId);
    void ApplyVolume(const SongEntry& song);
    // Starts a song's stream: restarting it unless the offset is -1, then at
    // the offset (in bytes of decoded output) when it is above 0.
    void StartStream(SongEntry& song, int startOffset, bool noLoop);

    std::map<std::int32_t, SongEntry> mSongs;
    std::shared_ptr<platform::audio::Mixer> mMixer;
    int mMusicVolume = 100; // the overall music volume in hundredths
};

} // namespace Wren
