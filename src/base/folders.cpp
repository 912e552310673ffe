/*
 * Wraps the platform file-system layer in helpers that check for null (and sometimes empty) paths
 * and report every failure as false or an empty PathBuf. create_folders walks the folder part of a
 * path one segment at a time and makes each missing folder. relocate_file calls it before its
 * rename, and made_subfolder calls it before it hands back a joined subfolder. special_folder maps
 * an id to one of the user's platform folders, and the subfolder helpers build on that.
 */
#include "base/folders.h"

#include "platform/durable_write.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace ravel {

namespace fs = platform::fs;

bool delete_file(const char* path) { return path && fs::remove_file(path); }

bool relocate_file(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    // Its result is not returned here; if the folder is still missing, the rename that follows
    // fails instead.
    create_folders(to);
    return fs::rename_no_replace(from, to);
}

bool replace_file(const char* from, const char* to)
{
    if (!from || !to || !*from || !*to)
        return false;
    return fs::rename_replace(from, to);
}

bool file_exists(const char* path) { return path && *path && fs::exists(path); }

bool create_folders(const char* path)
{
    if (!path)
        return false;
    const std::string_view p(path);
    // Only the folder part counts: everything up to the last separator.
    const auto last = p.find_last_of("\\/");
    // A bare file name has no folder part, so there is nothing to make.
    if (last == std::string_view::npos)
        return true;
    const std::string_view dir = p.substr(0, last + 1);

    std::string built;
    std::size_t pos = 0;
    // A leading separator makes the path absolute (a network path "\\server\" has no meaning here).
    if (fs::is_separator(dir[0])) {
        built = "/";
        // All leading separators are skipped, so "//x/" builds "/x".
        while (pos < dir.size() && fs::is_separator(dir[pos]))
            ++pos;
    }
    while (pos < dir.size()) {
        std::size_t next = pos;
        while (next < dir.size() && !fs::is_separator(dir[next]))
            ++next;
        const std::string_view segment = dir.substr(pos, next - pos);
        // For the last segment, next equals dir.size(), so pos passes the end and the loop stops.
        pos = next + 1;
        // Doubled separators, as in "a//b/", give empty segments, which are skipped.
        if (segment.empty())
            continue;
        // Segments are always joined with '/', whatever the input used: "a\b\" is built as "a/b".
        if (!built.empty() && built.back() != '/')
            built += '/';
        built += segment;
        // "." and ".." stay in the built path so later segments resolve against them, but they are
        // not created themselves.
        if (segment == "." || segment == "..")
            continue;
        if (!fs::exists(built) && !fs::make_folder(built)) {
            // Someone else may have made it meanwhile.
            if (!fs::is_folder(built))
                return false;
        }
    }
    return true;
}

bool remove_folder_tree(const char* path) { return path && fs::remove_tree_durably(path); }

PathBuf special_folder(int folder_id)
{
    PathBuf r;
    std::string s;
    if (folder_id == csidl_appdata)
        s = fs::user_data_folder();
    else if (folder_id == special_folder_config)
        s = fs::user_config_folder();
    else if (folder_id == special_folder_state)
        s = fs::user_state_folder();
    // An unknown id leaves s empty; a value that assign rejects also gives an empty result.
    if (!r.assign(s))
        r.clear();
    return r;
}

PathBuf app_data_folder() { return special_folder(csidl_appdata); }

namespace {

PathBuf made_subfolder(PathBuf folder, std::string_view base_name)
{
    if (folder.empty() || base_name.empty())
        return PathBuf();
    // A separator is added only when the folder does not already end in one.
    if (!fs::is_separator(folder.view().back()) && !folder.append("/"))
        return PathBuf();
    if (!folder.append(base_name))
        return PathBuf();
    // The user's folder itself may be missing on a fresh system: make the whole chain.
    if (!create_folders((folder.str() + "/").c_str()) || !fs::is_folder(folder.view()))
        return PathBuf();
    return folder;
}

} // namespace

PathBuf app_data_subfolder(std::string_view base_name) { return made_subfolder(app_data_folder(), base_name); }

PathBuf app_state_subfolder(std::string_view base_name)
{
    return made_subfolder(special_folder(special_folder_state), base_name);
}

PathBuf short_path(std::wstring_view wide_path)
{
    PathBuf r;
    // If the converted text cannot be assigned, the result is empty.
    if (!r.assign(platform::text::wide_to_utf8(wide_path)))
        r.clear();
    return r;
}

} // namespace ravel
