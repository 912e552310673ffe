// The checksum kept beside a saved file: "<file>.sum", so that bytes changed on the disc are found
// even where the file still reads (a flipped byte inside a number or a name). The file's own bytes
// stay as they are; a file without a checksum (written before checksums were kept) is read as
// before.
//
// The checksum file holds one line per accepted content, the newest first:
// "crc32 <8 hex digits> <size> <8 hex digits>", the CRC-32 and size of the content, then the CRC-32
// of the line's text before that last space, so that a line changed on the disc shows it. After the
// lines comes their seal, "lines <count> <8 hex digits>": the number of lines and the CRC-32 of the
// checksum file's text before that last space, so that a line lost or reordered shows too. Checksum
// files written before they carried a seal, and lines written before they carried their own check
// ("crc32 <8 hex digits> <size>"), are still read as whole.
// A save writes the checksum of the new content first, with the checksum of the content the file
// holds now when that one checks (or has no checksum), and only then the file: a kill between the
// two leaves the old file and a checksum file that accepts it, a kill after them the new file and
// a checksum file that accepts it. So no kill makes a good file look damaged, and the file's bytes
// never stand unchecked.
//
// The protection never costs what it protects: only a whole line is evidence, and a file is marked
// damaged only when its checksum file has whole lines, none names the file's bytes, and the lines
// are known to be all those the save wrote: their seal checks, or (a checksum file written before
// seals) no line may be a damaged checksum line. A line lost, or one that may have been damaged, may
// have been the one that named the bytes: beside it the file is judged as one without a checksum
// (and its next save writes the lines anew). A blank line, or one of bytes that no checksum line is
// mostly made of, cannot have named anything and changes nothing, and whatever follows a seal that checks
// was not written by the save. Whatever else lies in the checksum's place (foreign bytes, nothing,
// far more bytes than any checksum file, a folder, a file that cannot be read) says nothing about
// the file either, and when it holds no whole line the next checksum written sets that thing aside
// ("<file>.sum.damaged"...) first, so that it never blocks a save.
#pragma once

#include <string>
#include <string_view>

namespace ravel {

// Where the checksum of `path` lies: path + ".sum".
std::string checksum_path(const std::string& path);

enum class ChecksumCheck {
    none,      // nothing in the checksum's place: the file is not checked
    unfounded, // something there that is no evidence: no whole checksum line, or whole lines that
               // do not name the bytes beside one that may be damaged or a seal that does not
               // check (a line lost): the file is not checked either
    matches,   // the file's bytes are among those its checksum file accepts
    differs,   // they are not (or the file cannot be read beside a checksum)
};
// Whether the check is evidence about the file's bytes (matches or differs).
bool checksum_is_evidence(ChecksumCheck check);

ChecksumCheck check_file_checksum(const std::string& path);
// The same for bytes read from the file.
ChecksumCheck check_bytes_checksum(const std::string& path, std::string_view bytes);

// For a file used without evidence because its checksum's place holds no whole line: that thing is
// set aside now ("<file>.sum.damaged"...), and the file's next save writes the checksum anew. The
// name it was kept under; empty when there was nothing to set aside or it could not be moved
// (logged; the next save tries again).
std::string set_aside_unfounded_checksum(const std::string& path);

// Saves `data` as the whole content of `path` with its checksum (both through the durable save,
// base/save_file.h), in the order above. False on failure (the cause in platform::last_error()); the
// file then holds its old content, which its checksum still accepts.
bool save_checked_file(const std::string& path, std::string_view data);
// The same in the place of a file found damaged, whose bytes are already kept elsewhere: its
// checksum accepts the new content only, so that a kill before the file is replaced leaves bytes
// that no longer check, never damaged ones taken for whole.
bool save_checked_file_over_damage(const std::string& path, std::string_view data);

// Removes the file, then its checksum, each removal pushed to the disc with its folder, so that a
// power cut never brings a removed file back. False when the file is still there.
bool remove_checked_file(const std::string& path);

} // namespace ravel
