/*
 * Reads a level's ambient sound list, starts looped sounds once and replays one-shot sounds at
 * random times on the clock it is given. init and the destructor empty the list through clear.
 * update restarts the one-shots that are due through start, and start plans each one's next time
 * with schedule.
 */
#include "gui/view/level_sounds.h"

#include <exception>

#include "base/log.h"
#include "gui/app/game_random.h"
#include "gui/view/sound_variant.h"
#include "wren/sound_by_path.h"
#include "wren/vector_text.h"
#include "wren/xml_attributes_file.h"

namespace ravel::gloam::gui {

namespace {

const char* const ambient_folder = "data//sound//game//amb//";

} // namespace

LevelSoundsPlayer::~LevelSoundsPlayer() { clear(); }

void LevelSoundsPlayer::clear()
{
    // Only looped sounds with a real handle are stopped; one-shot sounds are left to finish.
    for (const LevelSound& sound : sounds_) {
        if (sound.looped && sound.sound != 0)
            ravel::wren::stop_sound(sound.sound);
    }
    sounds_.clear();
}

void LevelSoundsPlayer::init(const std::string& path)
{
    clear();
    ravel::wren::XmlAttributesFile file;
    if (!file.load(path))
        return;
    // Entries are read in index order until the first index that lacks any of the three
    // attributes, so a gap ends the list.
    for (int i = 0;; ++i) {
        const std::string key = "sounds/sound" + std::to_string(i);
        if (!file.has(key + "/@fname") || !file.has(key + "/@looped") || !file.has(key + "/@time_interval"))
            break;
        LevelSound sound;
        sound.fname = file.text(key + "/@fname");
        try {
            sound.looped = ravel::wren::get_attribute<bool>(file, key + "/@looped", false);
        } catch (const std::exception& e) {
            ravel::log_error.entry() << "Ambient sounds of " << path << ": " << key << "/@looped: " << e.what() << '\n';
            break;
        }
        sound.time_interval = parse_vector2(file.text(key + "/@time_interval"));
        sounds_.push_back(sound);
        // start and schedule work on the element stored in the list, so its handle and next time
        // stay there.
        LevelSound& added = sounds_.back();
        if (added.looped)
            start(added);
        else
            schedule(added);
    }
}

void LevelSoundsPlayer::update()
{
    const float clock = clock_();
    for (LevelSound& sound : sounds_) {
        // The clock of a paused game stands still, so no one-shot comes due while paused.
        if (!sound.looped && clock >= sound.next_time)
            start(sound);
    }
}

void LevelSoundsPlayer::start(LevelSound& sound)
{
    const std::string path = sound_path_inside(ambient_folder, sound.fname);
    // A name that leaves the folder gives an empty path and handle 0; a one-shot is still planned
    // again.
    sound.sound = path.empty() ? 0 : ravel::wren::play_sound(path, sound.looped);
    if (!sound.looped)
        schedule(sound);
}

void LevelSoundsPlayer::schedule(LevelSound& sound)
{
    // With the interval (5, 10) and the clock at 100, the next start falls between 105 and 110.
    sound.next_time = clock_() + random_float(sound.time_interval.x, sound.time_interval.y);
}

} // namespace ravel::gloam::gui
