// Readers of sound files and the writer of the sound cache's WAV files.
//
// Every reader decodes a whole file, read through the pack layer (so it may
// lie in the archive), into PCM and fails with false, leaving `out` as it
// was, on anything it cannot use: a missing or short file, a chunk or header
// whose size reaches past the file, a format other than PCM, more than two
// channels, sample sizes other than 8 and 16 bits.
//
// WAV: "RIFF", a length (ignored), "WAVE", then chunks: 4-byte id, unsigned
// 32-bit body size, body; the next chunk starts right after the body (no pad
// byte). "fmt " gives the format (1 channel, 22050 Hz, 16 bits before it),
// "dep " names a source file and its last-write time (the file is refused
// unless the source's time is still the same), "xor " gives a key byte that
// every data byte was combined with, "data" holds the samples and ends the
// file. Other chunks are skipped.
//
// Sun audio (.au, big-endian): ".snd", data offset, data size (0xFFFFFFFF:
// up to the end), encoding 1 (8-bit mu-law, decoded to 16-bit) or 2 (8-bit
// linear, signed, stored as unsigned 8-bit PCM), rate, channels.
//
// Ogg Vorbis: decoded to 16-bit; the whole stream its last page announces
// must decode.
//
// MP3: decoded to 16-bit, up to the end of the stream or where its format
// changes; at least one frame must decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio.h"

namespace Wren {

using platform::audio::PcmBuffer;
using platform::audio::PcmFormat;

// The last-write time of a real file (never one in the archive) as 100-ns
// units since 1601; false and 0 when it cannot be had.
bool GetFileWriteTime(const std::string& fileName, std::uint64_t& fileTime);

bool DecodeWavBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out);
bool DecodeWavFile(const std::string& fileName, PcmBuffer& out);
bool DecodeAuBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out);
bool DecodeAuFile(const std::string& fileName, PcmBuffer& out);
bool DecodeOggBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out);
bool DecodeOggFile(const std::string& fileName, PcmBuffer& out);
bool DecodeMp3Bytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out);

// One 8-bit mu-law code as a 16-bit sample (129 -> 30592, 1 -> -30592,
// 255 and 127 -> 0).
std::int16_t MuLawToLinear(std::uint8_t code);

// The bytes of a cached WAV file: "fmt ", "dep " (the source's name and
// write time), "xor " (the key) and "data" (the samples combined with the
// key). Empty when the source name is longer than 65535 bytes.
std::string BuildCachedWav(const PcmBuffer& pcm, const std::string& sourceName, std::uint64_t sourceTime,
                           std::uint8_t key);

// The bytes of a plain PCM WAV file: "fmt " and "data" only. Empty when the
// sound is too large for the format.
std::string BuildPlainWav(const PcmBuffer& pcm);

// Reads a whole file through the pack layer; false when it cannot be opened
// or read, or holds more than `maxSize` bytes.
bool ReadPakFileBytes(const std::string& fileName, std::string& out, std::size_t maxSize);

} // namespace Wren
