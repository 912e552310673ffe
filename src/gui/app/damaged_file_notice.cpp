#include "gui/app/damaged_file_notice.h"

#include "platform/fs.h"

namespace ravel::gloam {

std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& ending)
{
    std::string text =
        damaged + (kept_as.empty() ? std::string(".") : " as:\n" + platform::fs::normalize_separators(kept_as));
    if (!ending.empty())
        text += "\n\n" + ending;
    return text;
}

std::string saved_file_notice(const ravel::GuardedLoad& load, const SavedFileTexts& texts,
                              const SavedFileEndings& endings)
{
    // Told as it happened: a copy that could not be written back is in the game only.
    const std::string& restored = load.put_back_failed ? endings.not_put_back : endings.restored;
    if (load.restored_missing())
        return damaged_file_notice(texts.missing, std::string(), restored);
    if (!load.found_damage())
        return std::string();
    std::string kept = load.damaged_path;
    if (!load.damaged_copy_path.empty())
        kept += (kept.empty() ? "" : "\n") + load.damaged_copy_path;
    return damaged_file_notice(texts.damaged, kept, load.restored() ? restored : endings.nothing_whole);
}

} // namespace ravel::gloam
