#pragma once
// Sound files made by the tests themselves: WAV chunks, whole WAV and Sun audio files, 16-bit
// sample blocks, and the mixer's next frames.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "support/files.h"
#include "support/test_paths.h"

namespace soundtest {

inline void PutLe(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutBe(std::string& s, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One chunk: id, the body's size (or `size` when given), the body.
inline std::string Chunk(std::string_view id, std::string_view body, std::int64_t size = -1)
{
    std::string s(id);
    PutLe(s, static_cast<std::uint32_t>(size >= 0 ? size : static_cast<std::int64_t>(body.size())), 4);
    s += body;
    return s;
}

inline std::string FmtBody(int channels, int rate, int bits, int tag = 1)
{
    std::string s;
    PutLe(s, static_cast<std::uint32_t>(tag), 2);
    PutLe(s, static_cast<std::uint32_t>(channels), 2);
    PutLe(s, static_cast<std::uint32_t>(rate), 4);
    PutLe(s, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    PutLe(s, static_cast<std::uint32_t>(channels * bits / 8), 2);
    PutLe(s, static_cast<std::uint32_t>(bits), 2);
    return s;
}

inline std::string Samples16(const std::vector<std::int16_t>& samples)
{
    std::string s;
    for (std::int16_t v : samples)
        PutLe(s, static_cast<std::uint16_t>(v), 2);
    return s;
}

inline std::string Riff(std::initializer_list<std::string> chunks)
{
    std::string body;
    for (const std::string& c : chunks)
        body += c;
    std::string s = "RIFF";
    PutLe(s, static_cast<std::uint32_t>(body.size() + 4), 4);
    return s + "WAVE" + body;
}

// A plain 16-bit PCM WAV file.
inline std::string PcmWav(int channels, int rate, const std::vector<std::int16_t>& samples)
{
    return Riff({Chunk("fmt ", FmtBody(channels, rate, 16)), Chunk("data", Samples16(samples))});
}

// A Sun audio file: header words, then the data at `offset`.
inline std::string AuFile(std::uint32_t offset, std::uint32_t size, std::uint32_t encoding, std::uint32_t rate,
                          std::uint32_t channels, std::string_view data)
{
    std::string s = ".snd";
    for (std::uint32_t v : {offset, size, encoding, rate, channels})
        PutBe(s, v);
    if (offset > s.size())
        s.resize(offset, '\0');
    return s + std::string(data);
}

// A file of the project's own test data ("sound/tone_mono.ogg").
inline std::filesystem::path TestData(const std::string& name)
{
    return std::filesystem::path(testsupport::test_data_dir()) / name;
}

// The next `frames` frames of the mixer's interleaved stereo output.
inline std::vector<std::int16_t> MixFrames(platform::audio::Mixer& mixer, int frames)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

} // namespace soundtest
