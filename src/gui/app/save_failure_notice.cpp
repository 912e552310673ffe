#include "gui/app/save_failure_notice.h"

#include <string>

#include "platform/message_box.h"
#include "platform/text.h"
#include "wren/skin.h"

namespace ravel::gloam::gui {

namespace {

struct SaveNoticeText {
    const char* key;
    const char* built_in;
};

const SaveNoticeText save_notice_texts[] = {
    {"menu/save-failed/@players",
     "The players' progress could not be saved (the disk may be full or the save folder read-only).\n"
     "The game goes on; the progress is saved again at the next chance."},
    {"menu/save-failed/@settings",
     "The settings could not be saved (the disk may be full or the settings folder read-only).\n"
     "The game goes on with them; they are saved again at the next change."},
};

bool save_notice_told[2] = {false, false};

std::string save_notice_text(const SaveNoticeText& text)
{
    const ravel::wren::Skin* skin = ravel::wren::skin();
    if (skin != nullptr && skin->has_text(text.key))
        return platform::text::wide_to_utf8(skin->text(text.key));
    return text.built_in;
}

} // namespace

void note_save(SavedFile file, bool saved)
{
    const auto index = static_cast<std::size_t>(file);
    if (saved) {
        save_notice_told[index] = false;
        return;
    }
    if (save_notice_told[index])
        return;
    save_notice_told[index] = true;
    platform::message_box::show({save_notice_text(save_notice_texts[index]), "Gloam"});
}

void reset_save_notices()
{
    for (bool& told : save_notice_told)
        told = false;
}

} // namespace ravel::gloam::gui
