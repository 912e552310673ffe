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
    const std::string target = free_damaged_name(path);
    return !target.empty() && save_file(target, bytes) ? target : std::string();
}

enum class FileJudgement {
    checked,   // reads whole and its checksum accepts its bytes
    unchecked, // reads whole, with no evidence either way
    damaged,   // does not read whole, or its checksum names other bytes
};

// Reads `file` through `read` and judges it by its checksum. `read` runs either way, so the reader
// holds what the file gave.
FileJudgement judge_file(const std::string& file, const std::function<bool(const std::string& file)>& read)
{
    if (!read(file))
        return FileJudgement::damaged;
    switch (check_file_checksum(file)) {
    case ChecksumCheck::matches: return FileJudgement::checked;
    case ChecksumCheck::none:
    case ChecksumCheck::unfounded: return FileJudgement::unchecked;
    case ChecksumCheck::differs: break;
    }
    log_error.entry() << "The file " << file << " reads but its bytes are not those saved (its checksum differs)\n";
    return FileJudgement::damaged;
}

// The copy's bytes when it reads whole through `read` and nothing speaks against it; false otherwise.
bool read_good_copy(const std::string& copy, const std::function<bool(const std::string& file)>& read,
                    std::string& good)
{
    return platform::fs::exists(copy) && judge_file(copy, read) != FileJudgement::damaged &&
           read_whole_file(copy.c_str(), good);
}

// The last good copy takes the place of the file (damaged, with its bytes kept elsewhere, or never
// there): the damaged bytes are no content the checksum may still accept.
void put_copy_back(GuardedLoad& result, const std::string& path, const std::string& good)
{
    if (save_checked_file_over_damage(path, good))
        return;
    log_error.entry() << "Could not put the last good copy of " << path << " back\n";
    result.put_back_failed = true;
}

// The file was found damaged and its last good copy, `good`, read whole: the damaged bytes are kept
// and the copy takes the file's place.
void replace_by_good_copy(GuardedLoad& result, const std::string& path, const std::string& good)
{
    result.outcome = GuardedLoad::Outcome::restored;
    // A copy of the damaged bytes needs room on the disk, and a folder has no bytes to copy: the
    // damaged file is then moved aside instead.
    result.damaged_path = keep_damaged_bytes(path);
    if (result.damaged_path.empty())
        result.damaged_path = set_aside_damaged_file(path);
    if (result.damaged_path.empty()) {
        log_error.entry() << "Could not keep the damaged file " << path << " aside\n";
        result.in_place_path = path;
        result.put_back_failed = true;
    } else {
        put_copy_back(result, path, good);
    }
    if (!result.put_back_failed)
        log_info.entry() << "The damaged file " << path << " was replaced by its last good copy\n";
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

// Whether `path`, read whole without evidence either way, lies beside a copy whose checksum checks
// and that holds other bytes. No save leaves the two so (a file's checksum is written before the
// file and removed after it): the file was changed from outside, and a save built on it must not
// replace the only bytes known good.
bool unchecked_beside_checked_copy(const std::string& path)
{
    const std::string copy = last_good_copy_path(path);
    std::string bytes;
    std::string copy_bytes;
    return platform::fs::exists(copy) && !platform::fs::is_folder(copy) && read_whole_file(path.c_str(), bytes) &&
           read_whole_file(copy.c_str(), copy_bytes) && copy_bytes != bytes &&
           check_bytes_checksum(copy, copy_bytes) == ChecksumCheck::matches;
}

// A file that read whole without evidence either way is used. What lay in its checksum's place goes
// aside (the next save writes the checksum anew). A copy with other bytes and no evidence for it is
// judged by reading it: a damaged one's bytes are kept before a save replaces them (the reader reads
// the file again after reading such a copy).
void use_unchecked_file(GuardedLoad& result, const std::string& path,
                        const std::function<bool(const std::string& file)>& read)
{
    result.outcome = GuardedLoad::Outcome::loaded;
    set_aside_unfounded_checksum(path);
    const std::string copy = last_good_copy_path(path);
    std::string bytes;
    std::string copy_bytes;
    if (!platform::fs::exists(copy) || !read_whole_file(path.c_str(), bytes))
        return;
    const bool copy_reads = !platform::fs::is_folder(copy) && read_whole_file(copy.c_str(), copy_bytes);
    if (copy_reads && copy_bytes == bytes)
        return;
    ChecksumCheck copy_check = copy_reads ? check_bytes_checksum(copy, copy_bytes) : ChecksumCheck::differs;
    if (!checksum_is_evidence(copy_check)) {
        copy_check = read(copy) ? ChecksumCheck::none : ChecksumCheck::differs;
        read(path);
    }
    if (copy_check == ChecksumCheck::differs)
        result.damaged_copy_path = set_aside_damaged_file(copy);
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
            put_copy_back(result, path, good);
            if (!result.put_back_failed)
                log_info.entry() << "The missing file " << path << " was replaced by its last good copy\n";
            return result;
        }
        // The damaged copy is all there is: what it gave is kept, and its bytes are moved out of
        // the way of the next save.
        set_aside_as_damaged(result, copy);
        return result;
    }
    switch (judge_file(path, read)) {
    case FileJudgement::checked: result.outcome = GuardedLoad::Outcome::loaded; return result;
    case FileJudgement::unchecked:
        if (unchecked_beside_checked_copy(path)) {
            // Only a copy that reads can take the file's place: one the reader refuses (written by
            // a later version, say) leaves the file that reads the best there is.
            if (read_good_copy(copy, read, good)) {
                log_error.entry() << "The file " << path << " has no checksum and differs from its last good copy, "
                                  << "which checks: it is taken for damaged\n";
                replace_by_good_copy(result, path, good);
                return result;
            }
            log_info.entry() << "The file " << path << " has no checksum and differs from its last good copy, "
                             << "which checks but does not read: the file is used\n";
            read(path);
        }
        use_unchecked_file(result, path, read);
        return result;
    case FileJudgement::damaged: break;
    }
    const bool copy_there = platform::fs::exists(copy);
    if (read_good_copy(copy, read, good)) {
        replace_by_good_copy(result, path, good);
        return result;
    }
    // Nothing whole is left: the damaged bytes of the file and of its copy go aside before what the
    // file still gives is used, so that no save replaces either.
    set_aside_as_damaged(result, path);
    if (copy_there) {
        result.damaged_copy_path = set_aside_damaged_file(copy);
        // What the damaged file itself gave, not what a damaged copy gave.
        read(result.damaged_in_place() ? path : result.damaged_path);
    }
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
