// The last good copy of a saved file: "<file>.bak" beside it, the bytes of the file's last
// successful save. A file found damaged at the next start (a lost or flipped byte, a file that
// no longer reads) is replaced by its last good copy, so one bad byte never costs the player the
// whole file.
//
// Every write goes through the durable save (base/save_file.h): the file first, then its copy,
// so a kill between the two leaves the new file and the previous copy, both whole. Restoring
// keeps the damaged file's bytes as "<file>.damaged" (".damaged1" ... when taken) and then
// replaces the file in one step: at no moment is the file missing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravel {

// Where the last good copy of `path` lies: path + ".bak".
std::string last_good_copy_path(const std::string& path);

// Saves `data` as the whole content of `path` (base/save_file.h), then as its last good copy.
// The result is that of the file's own save; a copy that could not be written is logged (the
// previous copy then stays).
bool save_file_keeping_copy(const std::string& path, std::string_view data);

namespace io {
class OStream;
}

// The same for an object-stream file (see save_object_file in base/save_file.h).
bool save_object_file_keeping_copy(const std::string& path, const std::function<void(io::OStream&)>& write,
                                   int exception_mask);

struct GuardedLoad {
    enum class Outcome {
        missing,  // no file: nothing was read
        loaded,   // the file read whole
        restored, // the file was damaged; its last good copy read whole and is the file again
        damaged,  // the file was damaged and no good copy could be read: what the file gave is kept
    };
    Outcome outcome = Outcome::missing;
    // Where the damaged bytes were kept ("<file>.damaged..."); empty when nothing was damaged, or
    // when they could not be kept: the damaged file then stays in place (see damaged_in_place).
    std::string damaged_path;
    // The damaged file is still where it was: it must not be overwritten by a later save.
    bool damaged_in_place = false;

    // The file was found damaged (whether or not its copy was restored).
    bool found_damage() const { return outcome == Outcome::restored || outcome == Outcome::damaged; }
    bool restored() const { return outcome == Outcome::restored; }
};

// Reads `path` through `read` (which replaces the reader's state with the file's content and
// answers true when the file read whole). A damaged file is kept aside and its last good copy is
// read instead; when that fails as well, the damaged file is read again, so the reader keeps what
// the file itself gave (what read before the damage).
GuardedLoad load_keeping_copy(const std::string& path, const std::function<bool(const std::string& file)>& read);

} // namespace ravel
