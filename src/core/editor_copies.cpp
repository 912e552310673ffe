/*
 * Maps a data-file path to a fixed place under the user's data folder. Files are read from that
 * place, and saved there when the data folder's own file cannot be written.
 */
#include "core/editor_copies.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "base/folders.h"
#include "base/log.h"
#include "base/save_file.h"
#include "base/whole_file.h"
#include "core/session_env.h"

namespace ravel::gloam::core {

std::string user_copy_path(const std::string& path)
{
    std::string plain;
    // Example: "C:\Data\Gui\..\Mask.DAT" becomes "c:/data/gui/../mask.dat" and then loses "c:".
    // The empty, "." and ".." segments are dropped, not resolved, which leaves
    // "data/gui/mask.dat".
    for (char c : path)
        plain += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (plain.size() >= 2 && plain[1] == ':')
        plain.erase(0, 2);
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= makes one last pass for the text after the final separator. An empty path gives only
    // an empty segment, and so the bare "editor/" folder.
    while (start <= plain.size()) {
        std::size_t end = plain.find('/', start);
        if (end == std::string::npos)
            end = plain.size();
        const std::string segment = plain.substr(start, end - start);
        if (!segment.empty() && segment != "." && segment != "..")
            segments.push_back(segment);
        start = end + 1;
    }
    std::string relative;
    for (const std::string& segment : segments)
        relative += (relative.empty() ? "" : "/") + segment;
    return app_data_path() + "editor/" + relative;
}

bool read_user_copy(const std::string& path, std::string& bytes, std::size_t max_size)
{
    const std::string copy = user_copy_path(path);
    if (!ravel::file_exists(copy.c_str()))
        return false;
    // Reading into a local keeps the caller's bytes unchanged when the read fails.
    std::string read;
    if (!ravel::read_whole_file(copy.c_str(), read, max_size))
        return false;
    bytes = std::move(read);
    return true;
}

std::string save_with_user_copy(const std::string& path, const std::function<void(ravel::io::OStream&)>& write,
                                int exception_mask)
{
    if (ravel::save_object_file(path, write, exception_mask))
        return path;
    const std::string copy = user_copy_path(path);
    if (ravel::save_object_file(copy, write, exception_mask)) {
        ravel::log_info << "The data folder cannot be written: " << path << " saved as " << copy << std::endl;
        return copy;
    }
    throw std::runtime_error("Could not write: " + path);
}

} // namespace ravel::gloam::core
