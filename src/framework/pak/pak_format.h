#pragma once
// Byte layout of the scrambled archive "main.pak", shared by the reader and the packer tool.
//
// Every byte of an archive (header, directory and data) is stored exclusive-or'ed with
// kPakScrambleKey. After unscrambling: u32 signature, u32 version, directory records back to back
// ({u8 flags, u8 name length, name, u32 size, u64 file time}; a flags byte with bit 7 set ends the
// directory and is its last byte), then the entries' data in directory order without padding.
#include <cstdint>

namespace Wren {

// The one scramble byte of every archive this program reads or writes.
inline constexpr std::uint8_t kPakScrambleKey = 0xF7;

inline constexpr std::uint32_t kPakSignature = 0xBAC04AC0u;
inline constexpr std::uint32_t kPakVersion = 0;
inline constexpr std::uint8_t kPakFlagEndOfDirectory = 0x80;
inline constexpr std::uint8_t kPakFlagFile = 0x00;
// Longest stored entry name (one length byte) and longest lookup name (a 256-byte buffer with
// its terminating zero).
inline constexpr int kPakMaxStoredName = 255;
inline constexpr int kPakMaxName = 255;

} // namespace Wren
