// Telling the player about the saves of their files: that a file could not be saved (a full disc, a
// read-only folder), once until a save of that file works again, since every later failure would
// only repeat it; and that the level's saved game was found damaged, set aside or left in place. The
// texts are the string table's ("menu/save-failed/@players", "@settings", "@level";
// "menu/saved-files/@level_damaged", "@level_damaged_in_place");
// before the table exists the same words are built in.
#pragma once

namespace ravel::gloam::gui {

enum class SavedFile { players, settings, level };

// Notes how a save of the file went; a failure not told since the file was last saved is told now.
void note_save(SavedFile file, bool saved);

// Tells that the level's saved game did not read (or its bytes were not those saved) and was set
// aside, or could not be (`set_aside` false: a read-only save folder): the level starts again.
void tell_damaged_level_save(bool set_aside);

// Forgets what was told (tests).
void reset_save_notices();

} // namespace ravel::gloam::gui
