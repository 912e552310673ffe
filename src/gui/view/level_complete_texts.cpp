/*
 * Picks the string-table root the level-complete card shows and tells whether a dark level was won
 * unlit; the root falls back from the dark texts to the level's own texts to the card's.
 */
#include "gui/view/level_complete_texts.h"

#include "logic/drawing_params.h"
#include "logic/objs.h"

namespace ravel::gloam::gui {

std::string level_complete_texts_root(const std::string& level_path, bool left_dark,
                                      const std::function<bool(const std::string&)>& has_text)
{
    const std::string card = "menu/LevelCompleteScreen";
    const std::string level = card + "/" + logic::file_base_name(level_path);
    if (!has_text(level + "/@text"))
        return card;
    // The dark texts count only when the level's own text exists, since the first test has already
    // returned the card's root otherwise.
    if (left_dark && has_text(level + "/dark/@text"))
        return level + "/dark";
    return level;
}

bool level_left_dark(const logic::ObjList& objects, bool dark_level)
{
    if (!dark_level)
        return false;
    // Only material objects are tested; any lit one means the level was not left dark.
    for (const auto& obj : objects)
        if (const auto* m = dynamic_cast<const logic::MaterialObj*>(obj.get()); m && m->lit)
            return false;
    return true;
}

} // namespace ravel::gloam::gui
