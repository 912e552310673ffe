// The demo file (".dmo"): what a recorded run leaves on the disc, and the numbered demo files
// of a folder.
//
// Layout, integers little-endian:
//   signature 0x42BEEF78 (4) | version (4) | random seed (4) | L (2) | product version (L bytes,
//   at most 255, no terminator) | M (4) and the marker block (M bytes), from version 2 on |
//   demo length, the update count when the file was written (4) | the record stream (the rest)
// The marker block holds an Int32 count, then per marker its name (16-bit length, bytes) and
// its update count (Int32). Files written here carry no markers; markers come from files made
// elsewhere.
//
// The reader takes any bytes: every count and length is checked against what the file holds,
// so a damaged or foreign file gives "Invalid demo file." and never reads outside the data.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "framework/demo/buffer.h"

namespace Wren {

inline constexpr std::uint32_t kDemoSignature = 0x42BEEF78;
inline constexpr std::uint32_t kDemoVersion = 2;
// Product versions longer than this are stored cut to it.
inline constexpr std::size_t kDemoMaxVersionLength = 255;

struct DemoFile {
    std::uint32_t version = kDemoVersion; // as read; a file is always written as kDemoVersion
    std::uint32_t seed = 0;
    std::string productVersion;
    std::list<std::pair<std::string, std::int32_t>> markers; // (name, update) in file order
    std::int32_t length = 0;
    Buffer stream; // read position at the start
};

// The bytes of `file` (its stream's whole bytes, GetByteLength of them).
std::string EncodeDemoFile(const DemoFile& file);

// Reads demo-file bytes made for the program of version `productVersion`. On failure `error` is
// "Invalid demo file." or "This demo file appears to be for '<recorded version>'".
bool DecodeDemoFile(std::string_view bytes, const std::string& productVersion, DemoFile& out, std::string& error);

// The same from the file at `path`; a file that cannot be read gives "Demo file not found: <path>".
bool LoadDemoFile(const std::string& path, const std::string& productVersion, DemoFile& out, std::string& error);

// Writes the file (created or replaced whole); false when it cannot be written.
bool SaveDemoFile(const std::string& path, const DemoFile& file);

// The numbered demo files `folder` + `prefix` + N + ".dmo" (N decimal digits): returns the
// highest N (0 when there is none). With `deleteOldest`, when at least `keep` of them exist the
// one with the lowest N is deleted (one per call), so that a new recording keeps `keep` files.
std::int32_t NumberDemoFiles(const std::string& folder, const std::string& prefix, std::int32_t keep,
                             bool deleteOldest);

// The path of numbered demo file `number`.
std::string NumberedDemoPath(const std::string& folder, const std::string& prefix, std::int32_t number);

} // namespace Wren
