// Telling the player that a file of theirs could not be saved (a full disc, a read-only folder):
// once, until a save of that file works again, since every later failure would only repeat it.
// The texts are the string table's ("menu/save-failed/@players", "menu/save-failed/@settings");
// before the table exists the same words are built in.
#pragma once

namespace ravel::gloam::gui {

enum class SavedFile { players, settings };

// Notes how a save of the file went; a failure not told since the file was last saved is told now.
void note_save(SavedFile file, bool saved);

// Forgets what was told (tests).
void reset_save_notices();

} // namespace ravel::gloam::gui
