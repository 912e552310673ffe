#include "gui/app/damaged_file_notice.h"

#include "platform/fs.h"

namespace ravel::gloam {

std::string damaged_file_notice(const std::string& damaged, const std::string& kept_as, const std::string& restored)
{
    std::string text = damaged + (kept_as.empty() ? std::string(".") : " as:\n" + platform::fs::normalize_separators(kept_as));
    if (!restored.empty())
        text += "\n\n" + restored;
    return text;
}

std::string saved_file_notice(const ravel::GuardedLoad& load, const SavedFileTexts& texts, const std::string& restored)
{
    if (load.restored_missing())
        return damaged_file_notice(texts.missing, std::string(), restored);
    if (load.found_damage())
        return damaged_file_notice(texts.damaged, load.damaged_path, load.restored() ? restored : std::string());
    return std::string();
}

} // namespace ravel::gloam
