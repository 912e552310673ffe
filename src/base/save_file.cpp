/*
 * Every whole-file save runs through the before-save hook, folder creation and the platform's
 * durable write. Object-stream saves are first built entirely in memory by object_file_bytes, so a
 * stream failure is raised before the disc is touched. Also finds free names for damaged files and
 * moves them aside, and removes the leftovers of interrupted writes over a bounded folder depth.
 */
#include "base/save_file.h"

#include <sstream>

#include "base/before_save.h"
#include "base/folders.h"
#include "base/io_stream.h"
#include "base/log.h"
#include "base/whole_file.h"
#include "platform/durable_write.h"
#include "platform/fs.h"

namespace ravel {

bool save_file(const std::string& path, std::string_view data)
{
    if (path.empty())
        return false;
    ask_before_save(path);
    if (!create_folders(path.c_str()))
        return false;
    return platform::fs::write_durably(path, data);
}

bool object_file_bytes(const std::function<void(io::OStream&)>& write, int exception_mask, std::string& out)
{
    std::stringbuf bytes;
    bool good = false;
    {
        io::OStream os(&bytes);
        os.exceptions(exception_mask);
        os.write_header();
        write(os);
        good = os.good();
    }
    out = bytes.str();
    return good;
}

bool save_object_file(const std::string& path, const std::function<void(io::OStream&)>& write, int exception_mask)
{
    std::string bytes;
    return object_file_bytes(write, exception_mask, bytes) && save_file(path, bytes);
}

std::string free_damaged_name(const std::string& path)
{
    // Index 0 adds no number, so the names tried run .damaged, .damaged1 up to .damaged99.
    for (int i = 0; i < 100; ++i) {
        std::string name = path + ".damaged" + (i == 0 ? std::string() : std::to_string(i));
        if (!platform::fs::exists(name))
            return name;
    }
    return std::string();
}

std::string set_aside_damaged_file(const std::string& path)
{
    // Falls through to the log when all 100 names are taken or the rename fails.
    if (std::string target = free_damaged_name(path); !target.empty() && platform::fs::rename_no_replace(path, target))
        return target;
    log_error.entry() << "Could not set aside the damaged file " << path << '\n';
    return std::string();
}

namespace {

LogChannel log_saves("ravel.saves", log_kind_info);

int remove_interrupted_saves_below(const std::string& folder, int depth)
{
    int removed = platform::fs::remove_interrupted_writes(folder);
    // depth counts the levels still allowed below this folder; at 0 only this folder itself is
    // cleaned.
    if (depth == 0)
        return removed;
    for (const platform::fs::FindRecord& entry : platform::fs::find(folder + "/*")) {
        // Only real folders are entered: a link to a folder is skipped, so a link cannot lead the
        // walk outside the tree or round in a loop.
        const bool real_folder =
            (entry.attributes & platform::fs::attr_folder) != 0 && (entry.attributes & platform::fs::attr_link) == 0;
        if (real_folder && entry.name != "." && entry.name != "..")
            removed += remove_interrupted_saves_below(folder + "/" + entry.name, depth - 1);
    }
    return removed;
}

} // namespace

int remove_interrupted_saves(const std::string& folder)
{
    // The save folders are shallow (the players' level saves lie two folders down): a deeper tree
    // is not the program's.
    const int removed = remove_interrupted_saves_below(folder, 4);
    if (removed > 0)
        log_saves.entry() << "Removed " << removed << " temporary files of interrupted saves in "
                          << platform::fs::normalize_separators(folder) << '\n';
    return removed;
}

} // namespace ravel
