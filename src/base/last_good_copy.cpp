#include "base/last_good_copy.h"

#include "base/log.h"
#include "base/save_file.h"
#include "base/whole_file.h"
#include "platform/fs.h"

namespace ravel {

namespace {

// The bytes of a damaged file kept under a free ".damaged" name; the name, or empty.
std::string keep_damaged_bytes(const std::string& path)
{
    std::string bytes;
    if (!read_whole_file(path.c_str(), bytes))
        return std::string();
    for (int i = 0; i < 100; ++i) {
        std::string target = path + ".damaged" + (i == 0 ? std::string() : std::to_string(i));
        if (platform::fs::exists(target))
            continue;
        return save_file(target, bytes) ? target : std::string();
    }
    return std::string();
}

} // namespace

std::string last_good_copy_path(const std::string& path) { return path + ".bak"; }

bool save_file_keeping_copy(const std::string& path, std::string_view data)
{
    if (!save_file(path, data))
        return false;
    if (!save_file(last_good_copy_path(path), data))
        log_error.entry() << "Could not save the last good copy of " << path << '\n';
    return true;
}

bool save_object_file_keeping_copy(const std::string& path, const std::function<void(io::OStream&)>& write,
                                   int exception_mask)
{
    std::string bytes;
    return object_file_bytes(write, exception_mask, bytes) && save_file_keeping_copy(path, bytes);
}

GuardedLoad load_keeping_copy(const std::string& path, const std::function<bool(const std::string& file)>& read)
{
    GuardedLoad result;
    if (!platform::fs::exists(path))
        return result;
    if (read(path)) {
        result.outcome = GuardedLoad::Outcome::loaded;
        return result;
    }
    const std::string copy = last_good_copy_path(path);
    std::string good;
    if (platform::fs::exists(copy) && read(copy) && read_whole_file(copy.c_str(), good)) {
        result.outcome = GuardedLoad::Outcome::restored;
        result.damaged_path = keep_damaged_bytes(path);
        if (result.damaged_path.empty()) {
            log_error.entry() << "Could not keep the damaged file " << path << " aside\n";
            result.damaged_in_place = true;
        } else if (!save_file(path, good)) {
            log_error.entry() << "Could not put the last good copy of " << path << " back\n";
        }
        log_info.entry() << "The damaged file " << path << " was replaced by its last good copy\n";
        return result;
    }
    result.outcome = GuardedLoad::Outcome::damaged;
    result.damaged_path = set_aside_damaged_file(path);
    result.damaged_in_place = result.damaged_path.empty();
    // What the damaged file itself gave, not what a damaged copy gave.
    if (platform::fs::exists(copy))
        read(result.damaged_in_place ? path : result.damaged_path);
    return result;
}

} // namespace ravel
