/*
 * Computes the program's folder, the user's application-data folder and the product folder once
 * into one process-wide record, and answers path queries from it. init fills the record on its
 * first call only, so a postfix given to set_postfix after any other query is stored but never
 * reaches the product folder. product_path and resource_path read the record without calling init,
 * while the other queries call it first.
 */
#include "wren/path_manager.h"

#include "base/file_finder.h"
#include "base/folders.h"
#include "base/log.h"
#include "base/path_buf.h"
#include "base/paths.h"
#include "wren/skin_settings.h"

namespace ravel::wren {

namespace {

LogChannel log_path_manager("WrenWrapper.PathManager", log_kind_info);

// The record behind every query; computed makes the folder search, the folder creation and the log
// lines happen once per process, until reset_for_tests.
struct Folders {
    std::string process;
    std::string user;
    std::string product;
    std::string postfix;
    bool computed = false;
};

Folders& folders()
{
    static Folders f;
    return f;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

} // namespace

void PathManager::set_postfix(const std::string& postfix)
{
    folders().postfix = postfix;
    init();
}

void PathManager::init()
{
    Folders& f = folders();
    if (f.computed)
        return;
    f.computed = true;
    PathBuf module;
    if (module.assign_module_path() > 0) {
        const std::string path = module.str();
        // Either separator ends the folder, and the separator is kept: "C:\app\run.exe" gives
        // "C:\app\". A module path with no separator leaves the process path empty.
        const std::size_t last = path.find_last_of("\\/");
        f.process = last == std::string::npos ? std::string() : path.substr(0, last + 1);
    }
    f.user = app_data_folder().str() + "/";
    // Without a postfix the product folder stays empty, and user_path falls back to the program's
    // folder.
    if (!f.postfix.empty()) {
        f.product = f.user + f.postfix;
        // A postfix that already ends in '/' gets no second one: "Game" and "Game/" both give the
        // user folder followed by "Game/".
        if (f.product.back() != '/')
            f.product += '/';
        // A folder that cannot be made shows later, where files are written into it.
        create_folders(f.product.c_str());
    }
    log_path_manager << "Postfix: " << f.postfix << std::endl;
    log_path_manager << "Process path: " << f.process << std::endl;
    log_path_manager << "System's user path: " << f.user << std::endl;
    log_path_manager << "System's product path: " << f.product << std::endl;
}

std::string PathManager::process_path()
{
    init();
    return folders().process;
}

std::string PathManager::user_folder()
{
    init();
    return folders().user;
}

std::string PathManager::product_path() { return folders().product; }

std::string PathManager::user_path(const std::string& relative)
{
    init();
    const Folders& f = folders();
    return (f.product.empty() ? f.process : f.product) + relative;
}

std::string PathManager::resource_path(const std::string& path)
{
    const std::string lower = to_lower_copy(path);
    std::size_t p = lower.find("data");
    const std::string& process = folders().process;
    const std::size_t c = process.find("data");
    // A path that starts with "data" keeps that match. Otherwise, when the program folder's name
    // holds "data", the search starts again just past that position. For example, with process
    // "c:/mydata/", "c:/mydata/data/x.png" first matches at 5, and the second search finds 10.
    if (p != 0 && p != std::string::npos && c != std::string::npos)
        p = lower.find("data", c + 4);
    if (p == std::string::npos)
        return path;
    // What comes before "data" (the program's folder) keeps its case: the file system's names do.
    return path.substr(0, p) + "data/" + language() + lower.substr(p + 4);
}

void PathManager::reset_for_tests() { folders() = Folders(); }

bool resource_file_exists(const std::string& path)
{
    // Only the text after the last separator is searched for a dot, so a dot in a folder name is
    // no extension: "a.b/c" is searched as "a.b/c.*".
    std::size_t name_start = 0;
    for (std::size_t i = path.size(); i > 0; --i)
        if (is_separator(path[i - 1])) {
            name_start = i;
            break;
        }
    const bool has_extension = path.find('.', name_start) != std::string::npos;
    const FileFinder finder(has_extension ? path : path + ".*", FileFinder::mask_files);
    return finder.begin() != finder.end();
}

} // namespace ravel::wren
