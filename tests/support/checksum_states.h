#pragma once
// The states a saved file's checksum ("<file>.sum") can be found in while the file itself is whole,
// one table for the tests of every saved file: the checksum the save wrote; two lines (the file's
// and an older content's) as saves wrote them before the lines carried a seal, with a hex digit
// changed in one or both, without their own check, or with a blank or junk line after them; the
// two lines with their seal as a save writes them, the newest lost, the two reordered, or a blank or
// junk line after the seal; foreign bytes, an empty file, one grown far beyond any checksum file, a
// folder, and none at all. Only a state with a whole line naming the file is evidence about it;
// each other one must leave the file in use and never block its next save. Only a state whose lines
// are known to be all those a save wrote catches a file whose bytes changed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/checksum.h"
#include "support/files.h"

namespace testsupport {

enum class ChecksumState {
    whole,
    newest_damaged,
    older_damaged,
    both_damaged,
    unchecked_lines,
    blank_after_unsealed,
    junk_after_unsealed,
    sealed,
    newest_lost,
    reordered,
    blank_after_seal,
    junk_after_seal,
    foreign,
    empty,
    oversized,
    folder,
    missing
};

struct ChecksumStateCase {
    const char* name;
    ChecksumState state;
};

inline constexpr ChecksumStateCase checksum_states[] = {
    {"the checksum the save wrote", ChecksumState::whole},
    {"a hex digit changed in the newest line", ChecksumState::newest_damaged},
    {"a hex digit changed in the older line", ChecksumState::older_damaged},
    {"a hex digit changed in both lines", ChecksumState::both_damaged},
    {"lines without their own check, as written before", ChecksumState::unchecked_lines},
    {"a blank line after lines without a seal, as written before", ChecksumState::blank_after_unsealed},
    {"a junk line after lines without a seal, as written before", ChecksumState::junk_after_unsealed},
    {"two lines and their seal, as a save writes them", ChecksumState::sealed},
    {"the newest of two sealed lines lost", ChecksumState::newest_lost},
    {"two sealed lines in reverse order", ChecksumState::reordered},
    {"a blank line after the seal", ChecksumState::blank_after_seal},
    {"a junk line after the seal", ChecksumState::junk_after_seal},
    {"40 foreign bytes", ChecksumState::foreign},
    {"an empty checksum file", ChecksumState::empty},
    {"a checksum file grown to 1 MB", ChecksumState::oversized},
    {"a folder in the checksum's place", ChecksumState::folder},
    {"no checksum file", ChecksumState::missing},
};

// 40 bytes that hold no checksum line (a fixed pseudo-random run, so a failure repeats).
inline std::string foreign_checksum_bytes()
{
    std::string bytes;
    unsigned state = 0x2545F491u;
    for (int i = 0; i < 40; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

// The checksum line of `bytes`: "crc32 <crc> <size>", then (`checked`) the CRC-32 of that text.
inline std::string checksum_line_of(const std::string& bytes, bool checked)
{
    char line[64];
    std::snprintf(line, sizeof line, "crc32 %08x %zu", static_cast<unsigned>(platform::checksum::crc32(bytes)),
                  bytes.size());
    std::string text = line;
    if (checked) {
        std::snprintf(line, sizeof line, " %08x", static_cast<unsigned>(platform::checksum::crc32(text)));
        text += line;
    }
    return text + "\n";
}

// The seal a save writes after `lines`: "lines <count>", then the CRC-32 of all the text before it.
inline std::string checksum_seal_of(const std::string& lines)
{
    std::size_t count = 0;
    for (char c : lines)
        count += c == '\n';
    const std::string sealed = "lines " + std::to_string(count);
    char check[16];
    std::snprintf(check, sizeof check, " %08x\n", static_cast<unsigned>(platform::checksum::crc32(lines + sealed)));
    return sealed + check;
}

// A line no checksum file holds, of letters a checksum line is not made of.
inline constexpr const char* junk_checksum_line = "not a checksum\n";

// The line with one hex digit of its CRC changed.
inline std::string checksum_line_with_changed_digit(std::string line)
{
    char& digit = line[std::string("crc32 ").size()];
    digit = digit == '0' ? '1' : '0';
    return line;
}

// Puts the checksum of `path`, as its save wrote it, into `state`. What the place held before it
// was changed, for a test that checks it was kept: the bytes ("(folder)" for a folder), or empty
// for the whole and the missing states, which leave nothing to keep.
inline std::string put_checksum_in_state(const std::string& path, ChecksumState state)
{
    const std::string sum = path + ".sum";
    const std::string written = read_file(sum);
    std::filesystem::remove_all(sum);
    switch (state) {
    case ChecksumState::whole: write_file(sum, written); return std::string();
    case ChecksumState::newest_damaged:
    case ChecksumState::older_damaged:
    case ChecksumState::both_damaged:
    case ChecksumState::unchecked_lines:
    case ChecksumState::blank_after_unsealed:
    case ChecksumState::junk_after_unsealed:
    case ChecksumState::sealed:
    case ChecksumState::newest_lost:
    case ChecksumState::reordered:
    case ChecksumState::blank_after_seal:
    case ChecksumState::junk_after_seal: {
        const std::string bytes = read_file(path);
        const bool checked = state != ChecksumState::unchecked_lines;
        std::string newest = checksum_line_of(bytes, checked);
        std::string older = checksum_line_of(bytes + " before", checked);
        if (state == ChecksumState::newest_damaged || state == ChecksumState::both_damaged)
            newest = checksum_line_with_changed_digit(newest);
        if (state == ChecksumState::older_damaged || state == ChecksumState::both_damaged)
            older = checksum_line_with_changed_digit(older);
        const std::string seal = checksum_seal_of(newest + older);
        std::string text = newest + older;
        switch (state) {
        case ChecksumState::blank_after_unsealed: text += "\n"; break;
        case ChecksumState::junk_after_unsealed: text += junk_checksum_line; break;
        case ChecksumState::sealed: text += seal; break;
        case ChecksumState::newest_lost: text = older + seal; break;
        case ChecksumState::reordered: text = older + newest + seal; break;
        case ChecksumState::blank_after_seal: text += seal + "\n"; break;
        case ChecksumState::junk_after_seal: text += seal + junk_checksum_line; break;
        default: break;
        }
        write_file(sum, text);
        return text;
    }
    case ChecksumState::foreign: write_file(sum, foreign_checksum_bytes()); return foreign_checksum_bytes();
    case ChecksumState::empty: write_file(sum, std::string()); return std::string();
    case ChecksumState::oversized: {
        const std::string grown = written + std::string((1u << 20) - written.size(), 'x');
        write_file(sum, grown);
        return grown;
    }
    case ChecksumState::folder: std::filesystem::create_directories(sum + "/inside"); return "(folder)";
    case ChecksumState::missing: return std::string();
    }
    return std::string();
}

// Whether the state is evidence about the file: a whole line names its bytes.
inline bool checksum_state_is_evidence(ChecksumState state)
{
    switch (state) {
    case ChecksumState::whole:
    case ChecksumState::older_damaged:
    case ChecksumState::unchecked_lines:
    case ChecksumState::blank_after_unsealed:
    case ChecksumState::junk_after_unsealed:
    case ChecksumState::sealed:
    case ChecksumState::reordered:
    case ChecksumState::blank_after_seal:
    case ChecksumState::junk_after_seal: return true;
    default: return false;
    }
}

// Whether the state catches a file whose bytes changed (one that no line names): its lines are
// whole and known to be all those a save wrote, sealed or from before seals. A line lost or
// reordered under a seal, or one that may be damaged, may have been the one that named the bytes.
inline bool checksum_state_catches_change(ChecksumState state)
{
    switch (state) {
    case ChecksumState::whole:
    case ChecksumState::unchecked_lines:
    case ChecksumState::blank_after_unsealed:
    case ChecksumState::junk_after_unsealed:
    case ChecksumState::sealed:
    case ChecksumState::blank_after_seal:
    case ChecksumState::junk_after_seal: return true;
    default: return false;
    }
}

// Whether something lies aside in the place of the checksum after the state was met: every state
// that holds no whole line leaves a thing that was no checksum. A damaged or lost line beside a
// whole one is no reason: the next save writes the lines anew.
inline bool checksum_state_sets_aside(ChecksumState state)
{
    switch (state) {
    case ChecksumState::both_damaged:
    case ChecksumState::foreign:
    case ChecksumState::empty:
    case ChecksumState::oversized:
    case ChecksumState::folder: return true;
    default: return false;
    }
}

// What lies at a place, in a few words: "(absent)", "(folder)" or the bytes.
inline std::string describe_place(const std::string& path)
{
    if (!std::filesystem::exists(path))
        return "(absent)";
    if (std::filesystem::is_directory(path))
        return "(folder)";
    return read_file(path);
}

} // namespace testsupport
