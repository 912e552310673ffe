// The last good copy of a saved file: "<file>.bak" beside it, the bytes of the file's last
// successful save. A file found damaged at the next start (a lost or flipped byte, a file that
// no longer reads) is replaced by its last good copy, so one bad byte never costs the player the
// whole file. A file found missing while its copy reads whole (removed by hand, or lost between
// setting a damaged file aside and writing the next save) is put back from its copy the same way:
// a copy is never replaced by a state read from nothing.
//
// The file and its copy each keep a checksum beside them (base/file_checksum.h): a file that reads
// but whose bytes are not those saved counts as damaged, and a copy whose bytes are not those saved
// is no good copy (it never takes the file's place, and no state read from it is taken for whole).
// A file without evidence either way (no checksum, or something in the checksum's place that holds
// none) is used when it reads, as files saved before checksums were kept are. The one exception is
// such a file beside a copy whose checksum checks, that holds other bytes and that reads: no save
// leaves the two so (a file's checksum is written before the file and removed after it), so the
// file was changed from outside. It counts as damaged: its bytes are kept aside and the copy takes
// its place, so that no save built on the unchecked bytes ever replaces the checked copy. A copy
// that the reader refuses (one written by a later version) cannot take its place: the file that
// reads is used, as any file without evidence is. When neither the file nor its
// copy is whole, the damaged bytes of both are kept aside before what still reads is used.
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
        missing,          // no file and no copy that reads: nothing was read
        loaded,           // the file read whole
        restored,         // the file was damaged; its last good copy read whole and is the file again
        restored_missing, // no file; its last good copy read whole and is the file again
        damaged,          // the file (or, with no file, its copy) was damaged and nothing whole could be
                          // read: what it gave is kept
    };
    Outcome outcome = Outcome::missing;
    // Where the damaged bytes were kept ("<file>.damaged...", or "<file>.bak.damaged..." for a
    // damaged copy with no file); empty when nothing was damaged, or when they could not be kept:
    // the damaged file then stays where it was (see in_place_path).
    std::string damaged_path;
    // Where the bytes of a damaged copy beside a file that was damaged too (or read without
    // evidence) were kept ("<file>.bak.damaged..."); empty when there was none.
    std::string damaged_copy_path;
    // The file's last good copy was read instead of the file, but could not be written in the
    // file's place (a full disc, a read-only folder, a damaged file that would not move): the
    // previous save is what the reader holds, not yet what the file holds.
    bool put_back_failed = false;
    // A damaged file (the file or its copy) that could not be set aside: no later save may
    // overwrite it (see set_aside_before_save). Empty when there is none.
    std::string in_place_path;

    // The file was found damaged and nothing whole was left to read.
    bool nothing_whole() const { return outcome == Outcome::damaged; }
    // The file was found damaged (whether or not its copy was restored).
    bool found_damage() const { return outcome == Outcome::restored || outcome == Outcome::damaged; }
    // The file's last good copy read whole and took the file's place (damaged or missing).
    bool restored() const { return outcome == Outcome::restored || outcome == Outcome::restored_missing; }
    // The file was missing and came back from its copy.
    bool restored_missing() const { return outcome == Outcome::restored_missing; }
    bool damaged_in_place() const { return !in_place_path.empty(); }
};

// Reads `path` through `read` (which replaces the reader's state with the file's content and
// answers true when the file read whole). A damaged file (or anything in the file's place that
// does not read, such as a folder, or a file without a checksum beside a copy that checks, holds
// other bytes and reads) is kept aside and its last good copy is read instead; when that
// fails as well, the damaged copy is set aside too and the damaged file is read again, so the
// reader keeps what the file itself gave (what read before the damage). A missing file is replaced
// by its last good copy when that reads whole; a damaged copy with no file is set aside, keeping
// what it gave, so the next save writes neither over it nor over a copy from nothing. Whatever lies
// in the checksum's place of a file that reads without holding a checksum is set aside, so that
// the next save writes the checksum anew.
GuardedLoad load_keeping_copy(const std::string& path, const std::function<bool(const std::string& file)>& read);

// Before a save of what `loaded` read: the damaged file the load could not set aside is set aside
// now. False while it is still in the way: nothing may be saved then.
bool set_aside_before_save(GuardedLoad& loaded);

} // namespace ravel
