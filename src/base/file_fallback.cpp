#include "base/file_fallback.h"

#include <ostream>

#include "base/folders.h"
#include "base/host_file.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/fs.h"

namespace ravel {

namespace fs = platform::fs;

namespace {

bool fallback_file_is_empty(const PathBuf& path)
{
    const fs::Handle h = fs::open(path.view(), fs::Access::read, fs::Creation::open_existing);
    if (h == fs::invalid_handle)
        return false;
    const bool empty = fs::size(h) == 0;
    fs::close(h);
    return empty;
}

bool open_numbered(AbstractFile& file, const PathBuf& folder, std::string_view base, std::string_view ext, int mode)
{
    for (std::uint32_t n = 1; n <= 101; ++n) {
        if (n > 1)
            log_info << "can't create unique file, trying again" << std::endl;
        PathBuf numbered = folder;
        if (!numbered.append(base) || !numbered.append("_") || !numbered.append_base36(n, false) ||
            !numbered.append(ext))
            return false;
        if (file.open(numbered.c_str(), mode))
            return true;
    }
    return false;
}

bool try_folder(AbstractFile& file, PathBuf folder, std::string_view base, std::string_view ext, int mode)
{
    if (!folder.empty() && !fs::is_separator(folder.view().back()) && !folder.append("/"))
        return false;
    PathBuf target = folder;
    if (!target.append(base) || !target.append(ext))
        return false;

    // Only a write that empties the file loses its text; an empty file (the run before found the
    // disc full) holds nothing worth the previous copy.
    PathBuf prev = folder;
    bool set_aside = false;
    if ((mode & AbstractFile::mode_trunc) && file_exists(target.c_str()) && !fs::is_folder(target.view()) &&
        !fallback_file_is_empty(target) && prev.append(base) && prev.append(".prev") && prev.append(ext))
        set_aside = fs::rename_replace(target.view(), prev.view());
    // The kept copy holds what the file held: a private file's copy is its owner's alone, whatever
    // the file's mode was (an earlier version's log).
    if (set_aside && (mode & AbstractFile::mode_private))
        fs::keep_to_owner(prev.view());
    if (file.open(target.c_str(), mode))
        return true;
    if (mode & AbstractFile::mode_in)
        return false;
    if (open_numbered(file, folder, base, ext, mode))
        return true;
    // The folder takes no file: its file goes back to its name (a folder that lets a file be
    // renamed but not made has lost only the older previous copy).
    if (set_aside)
        fs::rename_no_replace(prev.view(), target.view());
    return false;
}

} // namespace

bool open_file_in_named_folder(AbstractFile& file, const char* name, int mode)
{
    if (file.is_open() || !name)
        return false;
    const SplitPath parts = split_path(name);
    if (parts.folder.empty() && !fs::is_separator(name[0]))
        return false;
    // "/x.log": the folder part is empty but the root is meant.
    PathBuf folder;
    if (parts.folder.empty())
        folder.assign("/");
    else
        folder.assign(parts.folder);
    return try_folder(file, folder, parts.name, parts.extension, mode);
}

bool open_file_with_fallback(AbstractFile& file, const char* name, int mode)
{
    if (file.is_open() || !name)
        return false;
    if (open_file_in_named_folder(file, name, mode))
        return true;
    const SplitPath parts = split_path(name);
    const bool has_folder = !parts.folder.empty() || fs::is_separator(name[0]);

    if (mode & AbstractFile::mode_in) {
        // A read looks nowhere else; a bare name is read beside the program, where the game's
        // settings are.
        PathBuf module;
        if (has_folder || module.assign_module_path() <= 0)
            return false;
        module.truncate(module.find_last_of("\\/") + 1);
        return try_folder(file, module, parts.name, parts.extension, mode);
    }

    // A write the name's folder refused goes to a folder of the user's own: the data folder + the
    // base name, used whenever it exists or can be made, then the state folder + the base name.
    const PathBuf data = app_data_subfolder(parts.name);
    if (!data.empty() && try_folder(file, data, parts.name, parts.extension, mode))
        return true;
    const PathBuf state = app_state_subfolder(parts.name);
    return !state.empty() && try_folder(file, state, parts.name, parts.extension, mode);
}

} // namespace ravel
