#include "base/last_good_copy.h"

#include "base/file_checksum.h"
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

// Whether `file` reads whole through `read` and its checksum (when it has one) accepts its bytes.
// `read` runs either way, so the reader holds what the file gave.
bool reads_whole_and_checks(const std::string& file, const std::function<bool(const std::string& file)>& read)
{
    const bool whole = read(file);
    if (!whole)
        return false;
    if (check_file_checksum(file) != ChecksumCheck::differs)
        return true;
    log_error.entry() << "The file " << file << " reads but its bytes are not those saved (its checksum differs)\n";
    return false;
}

// The copy's bytes when it reads whole through `read` and checks; false otherwise.
bool read_good_copy(const std::string& copy, const std::function<bool(const std::string& file)>& read,
                    std::string& good)
{
    return platform::fs::exists(copy) && reads_whole_and_checks(copy, read) && read_whole_file(copy.c_str(), good);
}

// The last good copy takes the place of the file (already out of the way, or never there).
void put_copy_back(const std::string& path, const std::string& good)
{
    if (!save_checked_file(path, good))
        log_error.entry() << "Could not put the last good copy of " << path << " back\n";
}

// The load found `place` damaged with nothing whole to read: its bytes go aside, or stay in place
// for the next save to move.
void set_aside_as_damaged(GuardedLoad& result, const std::string& place)
{
    result.outcome = GuardedLoad::Outcome::damaged;
    result.damaged_path = set_aside_damaged_file(place);
    if (result.damaged_path.empty())
        result.in_place_path = place;
}

} // namespace

std::string last_good_copy_path(const std::string& path) { return path + ".bak"; }

bool save_file_keeping_copy(const std::string& path, std::string_view data)
{
    if (!save_checked_file(path, data))
        return false;
    if (!save_checked_file(last_good_copy_path(path), data))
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
    const std::string copy = last_good_copy_path(path);
    std::string good;
    if (!platform::fs::exists(path)) {
        if (!platform::fs::exists(copy))
            return result;
        if (read_good_copy(copy, read, good)) {
            result.outcome = GuardedLoad::Outcome::restored_missing;
            put_copy_back(path, good);
            log_info.entry() << "The missing file " << path << " was replaced by its last good copy\n";
            return result;
        }
        // The damaged copy is all there is: what it gave is kept, and its bytes are moved out of
        // the way of the next save.
        set_aside_as_damaged(result, copy);
        return result;
    }
    if (reads_whole_and_checks(path, read)) {
        result.outcome = GuardedLoad::Outcome::loaded;
        return result;
    }
    if (read_good_copy(copy, read, good)) {
        result.outcome = GuardedLoad::Outcome::restored;
        // A copy of the damaged bytes needs room on the disk, and a folder has no bytes to copy:
        // the damaged file is then moved aside instead.
        result.damaged_path = keep_damaged_bytes(path);
        if (result.damaged_path.empty())
            result.damaged_path = set_aside_damaged_file(path);
        if (result.damaged_path.empty()) {
            log_error.entry() << "Could not keep the damaged file " << path << " aside\n";
            result.in_place_path = path;
        } else {
            put_copy_back(path, good);
        }
        log_info.entry() << "The damaged file " << path << " was replaced by its last good copy\n";
        return result;
    }
    set_aside_as_damaged(result, path);
    // What the damaged file itself gave, not what a damaged copy gave.
    if (platform::fs::exists(copy))
        read(result.damaged_in_place() ? path : result.damaged_path);
    return result;
}

bool set_aside_before_save(GuardedLoad& loaded)
{
    if (!loaded.damaged_in_place())
        return true;
    if (platform::fs::exists(loaded.in_place_path)) {
        const std::string aside = set_aside_damaged_file(loaded.in_place_path);
        if (aside.empty())
            return false;
        loaded.damaged_path = aside;
    }
    loaded.in_place_path.clear();
    return true;
}

} // namespace ravel
