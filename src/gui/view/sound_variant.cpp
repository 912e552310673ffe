/*
 * Keeps sound names from data inside their folder, tests for sound files with any extension, and
 * plays a random numbered variant of a sound, finding the variants through sound_file_exists.
 */
#include "gui/view/sound_variant.h"

#include <vector>

#include "base/file_finder.h"
#include "gui/app/game_random.h"
#include "wren/sound_by_path.h"

namespace ravel::gloam::gui {

std::string sound_path_inside(const std::string& folder, const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return std::string();
    std::vector<std::string> parts;
    std::string part;
    // The loop runs one index past the end, so the last part is handled like a part closed by a
    // separator.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part.find(':') != std::string::npos) // a drive or a stream name
            return std::string();
        if (part == "..") {
            // ".." removes a part already kept, so a/../b gives b, while ../b and a/../../b give
            // empty.
            if (parts.empty())
                return std::string();
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    if (parts.empty())
        return std::string();
    std::string path = folder;
    for (std::size_t i = 0; i < parts.size(); ++i)
        path += (i == 0 ? "" : "/") + parts[i];
    return path;
}

bool sound_file_exists(const std::string& path)
{
    // An absent dot or separator becomes -1. A dot inside a folder name, as in snd.d/boom, comes
    // before the slash, so ".*" is still appended.
    const auto dot = static_cast<long long>(path.rfind('.') == std::string::npos ? -1 : path.rfind('.'));
    const auto slash =
        static_cast<long long>(path.find_last_of("\\/") == std::string::npos ? -1 : path.find_last_of("\\/"));
    const std::string pattern = dot > slash ? path : path + ".*";
    ravel::FileFinder finder(pattern, ravel::FileFinder::mask_files);
    return finder.begin() != finder.end();
}

void play_sound_variant(const std::string& base)
{
    int n = 0;
    // Only consecutive variants are counted: _0 and _2 without _1 give n = 1.
    while (sound_file_exists(base + "_" + std::to_string(n)))
        ++n;
    if (n > 0)
        ravel::wren::play_sound(base + "_" + std::to_string(random_draw() % n), false);
    else if (sound_file_exists(base))
        ravel::wren::play_sound(base, false);
}

} // namespace ravel::gloam::gui
