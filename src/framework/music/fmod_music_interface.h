// The music player over the FMOD library, which does not exist on this
// platform: the player is silent, and every load fails with a log line that
// says so. The application never chooses it (its use-FMOD flag stays unset);
// it is kept so that code written against it builds.
#pragma once

#include <string>

#include "framework/music/music_interface.h"

namespace Wren {

class FModMusicInterface : public MusicInterface {
public:
    FModMusicInterface() = default;

    // Always false: the library is not available.
    static bool IsAvailable() { return false; }

    bool LoadMusic(int songId, const std::string& fileName) override;
    virtual bool LoadJoinedSamples(int songId, const std::string& firstFile, const std::string& secondFile, bool loop);
    virtual bool LoadSampleSong(int songId, const std::string& fileName, bool loop);
};

} // namespace Wren
