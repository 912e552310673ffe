/*
 * Shows message boxes about files that failed to save and about damaged level saves. Each text
 * comes from the skin's string table when it has the key, and otherwise from the built-in words.
 * note_save keeps one flag per SavedFile, so a run of failures of one file shows a single box; a
 * success clears the flag and arms it again. For example, two failed saves of players show one
 * box, then a success followed by another failure shows a second box.
 */
#include "gui/app/save_failure_notice.h"

#include <iterator>
#include <string>

#include "platform/message_box.h"
#include "platform/text.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

// A string-table key and the fallback text used when the skin is absent or lacks that key.
struct SaveNoticeText {
    const char* key;
    const char* built_in;
};

// By SavedFile.
const SaveNoticeText save_notice_texts[] = {
    {"menu/save-failed/@players",
     "The players' progress could not be saved (the disk may be full or the save folder read-only).\n"
     "The game goes on; the progress is saved again at the next chance."},
    {"menu/save-failed/@settings",
     "The settings could not be saved (the disk may be full or the settings folder read-only).\n"
     "The game goes on with them; they are saved again at the next change."},
    {"menu/save-failed/@level", "The game could not be saved (the disk may be full or the save folder read-only).\n"
                                "The level goes on; its last saved state is kept."},
};

// By whether the damaged save could be moved aside: a notice never says it was when it was not.
const SaveNoticeText damaged_level_save_texts[] = {
    {"menu/saved-files/@level_damaged_in_place",
     "The saved game of this level was damaged and could not be set aside.\n"
     "The level starts again."},
    {"menu/saved-files/@level_damaged", "The saved game of this level was damaged and has been set aside.\n"
                                        "The level starts again."},
};

// One flag per entry of save_notice_texts, all false at start.
bool save_notice_told[std::size(save_notice_texts)] = {};

void show_save_notice(const SaveNoticeText& text)
{
    const ravel::wren::Skin* skin = ravel::wren::skin();
    // Skin texts are wide and converted to UTF-8 for the message box.
    const std::string words = skin != nullptr && skin->has_text(text.key)
                                  ? platform::text::wide_to_utf8(skin->text(text.key))
                                  : std::string(text.built_in);
    platform::message_box::show({words, "Gloam"});
}

} // namespace

void note_save(SavedFile file, bool saved)
{
    // The enum value is the index, so the order of save_notice_texts must follow players,
    // settings, level.
    const auto index = static_cast<std::size_t>(file);
    if (saved) {
        save_notice_told[index] = false;
        return;
    }
    if (save_notice_told[index])
        return;
    // The flag is set before the box is shown.
    save_notice_told[index] = true;
    show_save_notice(save_notice_texts[index]);
}

void tell_damaged_level_save(bool set_aside)
{
    // True picks the "has been set aside" text at index 1; false picks the in-place text.
    show_save_notice(damaged_level_save_texts[set_aside ? 1 : 0]);
}

void reset_save_notices()
{
    for (bool& told : save_notice_told)
        told = false;
}

} // namespace ravel::gloam::gui
