#include "gui/screens/level_music.h"

#include "wren/music_playlist.h"

namespace ravel::gloam::gui {

std::string level_playlist(const std::string& music_file)
{
    // Gives back the name only when it is non-empty and the playlist exists; otherwise returns an
    // empty string.
    return !music_file.empty() && ravel::wren::playlist_exists(music_file) ? music_file : std::string();
}

} // namespace ravel::gloam::gui
