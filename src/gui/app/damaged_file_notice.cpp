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

} // namespace ravel::gloam
