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
    const std::string& ending = load.restored() ? restored : endings.nothing_whole;
    // The damaged file stays in its place: the copy's bytes kept aside, if any, are in the log.
    if (load.damaged_in_place())
        return damaged_file_notice(texts.damaged_in_place, std::string(), ending);
    std::string kept = load.damaged_path;
    if (!load.damaged_copy_path.empty())
        kept += (kept.empty() ? "" : "\n") + load.damaged_copy_path;
    return damaged_file_notice(texts.damaged, kept, ending);
}

SavedFileTexts saved_file_texts(const SavedFileWords& words, const SavedFileTextSource& source)
{
    return {source(words.damaged), source(words.damaged_in_place), source(words.missing)};
}

} // namespace ravel::gloam
