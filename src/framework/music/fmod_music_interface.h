// The second music player: tracker modules and whole-file sample songs on
// the shared FMOD library (framework/music/fmod_library.h). The application
// chooses it only when its use-FMOD flag is set; the sound manager made
// before it has then initialised the library on its mixer. Without that
// every load fails and nothing is heard.
//
// Songs are addressed by an id the caller chooses:
//   - LoadMusic loads a tracker module (a real file, never from the archive);
//     it plays from an order of its order list, looping back to the song's
//     restart position at its end, or stopping there when played without
//     looping.
//   - LoadSampleSong loads a whole decoded sample from the name given without
//     extension: the decoded copy kept as the data folder + "cached\" + the
//     name without folder + ".wav" when it exists (it is never checked against
//     its source), else name + ".ogg", whose decoded copy is then written
//     there. Two songs whose files share a name share one copy. A sample song
//     plays on the library's channel whose number is its id (0..63), looping
//     when it was loaded with the loop flag.
//   - LoadJoinedSamples joins two such samples of one format into one song
//     that plays the first and then loops the second.
// Loading under an id that holds a song keeps the first song and answers
// true. A sample song never reports itself playing (IsMusicPlaying answers for
// modules only).
//
// Volumes and fades as the default player's: every song has a volume, a cap
// (1.0) and a step that UpdateMusic adds once per update. A fade-out is
// started even on a silent song. A song is heard at its volume times the
// overall music volume, in whole hundredths. Unloading, pausing or resuming
// every song, the volume cap and amplification do nothing in this player.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/music/fmod_library.h"
#include "framework/music/music_interface.h"

namespace Wren {

struct FModSongEntry {
    FModSampleRef mSample;             // a sample song's sample
    std::unique_ptr<FModSong> mModule; // a module song's module: the song is a module when it is set
    double mVolume = 0.0;
    double mVolumeStep = 0.0;
    double mVolumeCap = 1.0;
    bool mStopWhenSilent = false;
    bool mLoop = false; // a sample song loops
};

class FModMusicInterface : public MusicInterface {
public:
    FModMusicInterface();
    ~FModMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int startOffset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeInMusic(int songId, int startOffset, double speed, bool noLoop) override;
    void FadeOutMusic(int songId, bool stopWhenSilent, double speed) override;
    void FadeOutAllMusic(bool stopWhenSilent, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsMusicPlaying(int songId) override;
    void SetVolume(double volume) override;
    void UpdateMusic() override;
    virtual bool LoadJoinedSamples(int songId, const std::string& firstFile, const std::string& secondFile, bool loop);
    virtual bool LoadSampleSong(int songId, const std::string& fileName, bool loop);

    // The sample of a file named without extension, from its decoded copy or
    // its Ogg file (see above); null when neither loads.
    FModSampleRef LoadCachedSample(const std::string& fileName);
    // The decoded copy's file name for a file named without extension.
    static std::string CachedSampleName(const std::string& fileName);

    // The song under the id, or null.
    const FModSongEntry* FindSong(int songId) const;
    FModLibrary& GetLibrary() const { return *mLibrary; }

private:
    FModSongEntry* Find(int songId);
    // Adds the song unless the id holds one.
    void AddSong(int songId, FModSongEntry&& song);
    void ApplyVolume(int songId, const FModSongEntry& song);
    void Stop(int songId, const FModSongEntry& song);
    void SetPaused(int songId, bool paused);

    std::map<std::int32_t, FModSongEntry> mSongs;
    std::shared_ptr<FModLibrary> mLibrary;
    double mMasterVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

} // namespace Wren
