#pragma once
// The states a saved file's checksum ("<file>.sum") can be found in while the file itself is whole,
// one table for the tests of every saved file: the checksum the save wrote, foreign bytes, an empty
// file, one grown far beyond any checksum file, a folder, and none at all. Only the first is
// evidence about the file; each other one must leave the file in use and never block its next save.
#include <filesystem>
#include <string>

#include "support/files.h"

namespace testsupport {

enum class ChecksumState { whole, foreign, empty, oversized, folder, missing };

struct ChecksumStateCase {
    const char* name;
    ChecksumState state;
};

inline constexpr ChecksumStateCase checksum_states[] = {
    {"the checksum the save wrote", ChecksumState::whole},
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

// Whether something lies aside in the place of the checksum after the state was met: every state
// but the whole one and the missing one leaves a thing that was no checksum.
inline bool checksum_state_sets_aside(ChecksumState state)
{
    return state != ChecksumState::whole && state != ChecksumState::missing;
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
