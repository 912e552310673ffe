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

bool try_folder(AbstractFile& file, PathBuf folder, std::string_view base, std::string_view ext, int mode)
{
    if (!folder.empty() && !fs::is_separator(folder.view().back()) && !folder.append("/"))
        return false;
    PathBuf target = folder;
    if (!target.append(base) || !target.append(ext))
        return false;

    // An empty file (the run before found the disc full) holds nothing worth the previous copy.
    if ((mode & (AbstractFile::mode_out | AbstractFile::mode_trunc)) && file_exists(target.c_str()) &&
        !fallback_file_is_empty(target)) {
        PathBuf prev = folder;
        if (prev.append(base) && prev.append(".prev") && prev.append(ext)) {
            delete_file(prev.c_str());
            fs::rename_no_replace(target.view(), prev.view());
        }
    }
    if (file.open(target.c_str(), mode))
        return true;
    if (mode & AbstractFile::mode_in)
        return false;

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

} // namespace

bool open_file_with_fallback(AbstractFile& file, const char* name, int mode)
{
    if (file.is_open() || !name)
        return false;
    const SplitPath parts = split_path(name);
    const bool reading = mode & AbstractFile::mode_in;

    // A name with a folder is tried there first; a read looks nowhere else.
    if (!parts.folder.empty() || fs::is_separator(name[0])) {
        PathBuf folder;
        // "/x.log": the folder part is empty but the root is meant.
        if (parts.folder.empty())
            folder.assign("/");
        else
            folder.assign(parts.folder);
        if (try_folder(file, folder, parts.name, parts.extension, mode))
            return true;
        if (reading)
            return false;
    }

    // A bare name belongs beside the program, where the game's own files are.
    {
        PathBuf module;
        if (module.assign_module_path() > 0) {
            const int sep = module.find_last_of("\\/");
            module.truncate(sep + 1);
            if (try_folder(file, module, parts.name, parts.extension, mode))
                return true;
            if (reading)
                return false;
        }
    }
    if (reading)
        return false;

    // A write the program's folder refused (an installed game is read-only) goes to the
    // user's data folder + the base name, used whenever it exists or can be made.
    {
        const PathBuf folder = app_data_subfolder(parts.name);
        if (!folder.empty() && try_folder(file, folder, parts.name, parts.extension, mode))
            return true;
    }

    // No data folder: the temporary folder still keeps the output for this session.
    {
        PathBuf temp;
        if (temp.assign_temp_directory() > 0 && try_folder(file, temp, parts.name, parts.extension, mode))
            return true;
    }

    // The last resort is wherever the program was started.
    return try_folder(file, PathBuf("./"), parts.name, parts.extension, mode);
}

} // namespace ravel
