#include "gui/app/data_folder.h"

#include "base/path_buf.h"
#include "base/paths.h"

#include <algorithm>

namespace ravel::gloam {

namespace {

std::string& folder_text()
{
    static std::string folder;
    return folder;
}

bool is_parent_step_at(const std::string& path, std::size_t pos, std::size_t prefix)
{
    // The text after "/.." must end the segment.
    const std::size_t after = pos + 3;
    if (after < path.size() && path[after] != '/')
        return false;
    // A path that starts with "." or ".." right before the step has nothing to remove it against.
    if ((pos == 1 && path[0] == '.') || (pos == 2 && path[0] == '.' && path[1] == '.'))
        return false;
    // Neither has a segment that is itself a parent step.
    if (pos >= prefix + 2 && path[pos - 1] == '.' && path[pos - 2] == '.' &&
        (pos == prefix + 2 || path[pos - 3] == '/'))
        return false;
    return true;
}

void remove_parent_steps(std::string& path, std::size_t prefix)
{
    std::size_t pos = path.find("/..", prefix);
    while (pos != std::string::npos) {
        if (!is_parent_step_at(path, pos, prefix)) {
            pos = path.find("/..", pos + 1);
            continue;
        }
        // The step's end: past the "/" that follows it, or the end of the text.
        const std::size_t end = std::min(pos + 4, path.size());
        std::size_t start;
        if (pos == prefix) {
            // "/.." at the root (or right after the drive): the parent of the root is the root.
            start = pos + 1;
        } else {
            const std::size_t slash = path.rfind('/', pos - 1);
            start = (slash == std::string::npos || slash < prefix) ? prefix : slash + 1;
        }
        path.erase(start, end - start);
        pos = path.find("/..", start > prefix ? start - 1 : prefix);
    }
}

} // namespace

const std::string& data_folder() { return folder_text(); }

void set_data_folder(const std::string& path)
{
    std::string normalised = path;
    normalize_path(normalised);
    folder_text() = normalised;
}

std::string data_path(const std::string& relative) { return folder_text() + relative; }

void normalize_path(std::string& path)
{
    if (path.empty())
        return;
    if (path[0] == '.' && (path.size() == 1 || path[1] != '.')) {
        ravel::PathBuf current;
        current.assign_current_directory();
        path = current.str() + "/" + path;
    }
    ravel::to_lower(path);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.back() != '/')
        path += '/';
    const std::size_t prefix = (path.size() >= 3 && path[0] != '/' && path[1] == ':') ? 2 : 0;
    remove_parent_steps(path, prefix);
    if (path.empty())
        path = ".";
}

} // namespace ravel::gloam
