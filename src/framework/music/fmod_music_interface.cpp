#include "framework/music/fmod_music_interface.h"

#include "base/log.h"

namespace Wren {

namespace {

ravel::LogChannel gFModLog("Wren.Music", ravel::log_kind_warning);

bool Unavailable(const std::string& fileName)
{
    gFModLog << "cannot load \"" << fileName << "\": the FMOD music library is not available on this platform"
             << std::endl;
    return false;
}

} // namespace

bool FModMusicInterface::LoadMusic(int, const std::string& fileName) { return Unavailable(fileName); }

bool FModMusicInterface::LoadJoinedSamples(int, const std::string& firstFile, const std::string&, bool)
{
    return Unavailable(firstFile);
}

bool FModMusicInterface::LoadSampleSong(int, const std::string& fileName, bool) { return Unavailable(fileName); }

} // namespace Wren
