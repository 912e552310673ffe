#pragma once
// What a run made, changed or removed under a folder: every file and folder there (folders it links
// to included) with its size and time of last change, and the paths that differ between two such
// listings. A folder's time changes when an entry is made or removed in it, so a file written and
// removed again shows too.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// By path relative to the folder (the folder itself is "."); a folder's size is 0.
using FileStamps = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;

inline FileStamps file_stamps_under(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const auto stamp = [](const fs::directory_entry& entry) {
        return std::make_pair(entry.is_directory() ? std::uintmax_t{0} : entry.file_size(),
                              fs::last_write_time(entry.path()));
    };
    FileStamps stamps;
    stamps["."] = stamp(fs::directory_entry(folder));
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink))
        stamps[fs::relative(entry.path(), folder).string()] = stamp(entry);
    return stamps;
}

// The paths made, changed or removed between the two listings.
inline std::vector<std::string> changed_paths(const FileStamps& before, const FileStamps& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : after)
        if (const auto was = before.find(path); was == before.end() || was->second != stamp)
            changed.push_back(path);
    for (const auto& [path, stamp] : before)
        if (after.find(path) == after.end())
            changed.push_back(path);
    return changed;
}

} // namespace testsupport
