/*
 * For each level of the campaign, checks its ambient sound list, its music playlist and the state
 * sounds of its dynamic objects, adding one line per problem to a shared list. check_level_sounds
 * gets the level paths and runs CheckLevel on each in turn. Decodes reports a sound as found only
 * when find gives a non-empty path and the Ogg decode yields at least one frame.
 */
#include "support/game_sounds.h"

#include <set>

#include "framework/sound/sound_files.h"
#include "gui/screens/level_music.h"
#include "support/game_data.h"
#include "support/game_levels.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace testsupport::gamedata {

namespace {

namespace core = ravel::gloam::core;

// The sound (a path without extension, as the game plays it) is found and decodes.
bool Decodes(const std::string& path)
{
    const std::string found = find(path);
    Wren::PcmBuffer pcm;
    return !found.empty() && Wren::DecodeOggFile(found, pcm) && pcm.frames() > 0;
}

void CheckLevel(const std::string& level_path, std::vector<std::string>& problems)
{
    // The level's name is what follows the last slash or backslash; for example "levels/l3" gives
    // "l3", and a path with no separator is used whole.
    const std::size_t slash = level_path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? level_path : level_path.substr(slash + 1);

    ravel::wren::XmlAttributesFile ambient;
    const std::string list = "data/sound/game/amb/" + name + ".xml";
    int sounds = 0;
    if (!ambient.load(list))
        problems.push_back(name + ": no ambient list " + list);
    // Entries are read as sound0, sound1 and so on, stopping at the first one missing any of its
    // three attributes. So `sounds` ends as the count of complete entries, and any entry after a
    // gap is never seen.
    for (;; ++sounds) {
        const std::string key = "sounds/sound" + std::to_string(sounds);
        if (!ambient.has(key + "/@fname") || !ambient.has(key + "/@looped") || !ambient.has(key + "/@time_interval"))
            break;
        const std::string sound = "data//sound//game//amb//" + ambient.text(key + "/@fname");
        if (!Decodes(sound))
            problems.push_back(name + ": no ambient sound " + sound);
        // Either conversion can throw. The throw is reported and the loop goes on to the next
        // entry.
        try {
            const auto interval = ravel::gloam::parse_vector2(ambient.text(key + "/@time_interval"));
            // A missing @looped counts as one-shot. A one-shot sound needs a minimum wait above
            // zero and a maximum no smaller than it: "2 5" passes, but "0 5" and "5 2" fail.
            // Looped sounds skip this check.
            if (!ravel::wren::get_attribute<bool>(ambient, key + "/@looped", false) &&
                (interval.x <= 0 || interval.y < interval.x))
                problems.push_back(name + ": " + key + " waits no time between its plays");
        } catch (const std::exception& e) {
            problems.push_back(name + ": " + key + "/@looped is not a bool: " + e.what());
        }
    }
    if (sounds == 0)
        problems.push_back(name + ": the ambient list names no sound");

    const std::string playlist = "data/music/" + name + ".txt";
    // The game screen's own look-up, which must see the archive as well as loose files.
    if (ravel::gloam::gui::level_playlist(playlist) != playlist)
        problems.push_back(name + ": the game screen does not find its music " + playlist);
    const std::vector<std::string> songs = playlist_songs(playlist);
    if (songs.empty())
        problems.push_back(name + ": no songs in " + playlist);
    for (const std::string& song : songs)
        if (!Decodes(song))
            problems.push_back(name + ": " + playlist + " lists " + song + ", which does not decode");

    // Entering state s of a dynamic object plays its sound numbered s - 1 (the first state wraps).
    const auto description = read_skin_file(level_path + ".xml");
    // Objects are read as dyn_obj0, dyn_obj1 and so on, stopping at the first one without @id. An
    // object with no state sound, or an empty one, is skipped.
    for (int d = 0;; ++d) {
        const std::string node = "data/level/dyn_obj" + std::to_string(d);
        if (!description.count(node + "/@id"))
            break;
        const auto sound = description.find(node + "/@change_state_sound");
        if (sound == description.end() || sound->second.empty())
            continue;
        // The states are counted by their @plane_index, and every state s needs its own file
        // "<sound>_s". For example, three states need "_0", "_1" and "_2".
        for (int s = 0; description.count(node + "/state" + std::to_string(s) + "/@plane_index"); ++s)
            if (!Decodes("data//sound//game//" + sound->second + "_" + std::to_string(s)))
                problems.push_back(name + ": no state sound " + sound->second + "_" + std::to_string(s));
    }
}

} // namespace

std::vector<std::string> check_level_sounds()
{
    std::vector<std::string> problems;
    std::string error;
    const std::set<std::string> levels = campaign_game_levels(error);
    // A failure to list the levels becomes the only problem, and no level is checked.
    if (!error.empty())
        return {error};
    for (const std::string& level : levels)
        CheckLevel(level, problems);
    return problems;
}

} // namespace testsupport::gamedata
