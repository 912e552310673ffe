/*
 * Decodes WAV, Sun audio, Ogg Vorbis and MP3 data into PCM buffers and builds the WAV bytes of
 * plain and cached copies. Each file reader pulls the whole file through ReadPakFileBytes, capped
 * at kMaxSoundBytes, then hands the bytes to the matching byte decoder, which fills `out` only
 * once the data is accepted. The cached-WAV writer emits "dep " and "xor " chunks that
 * DecodeWavBytes understands: the dependency is checked through GetFileWriteTime, and the key
 * undoes the byte mixing done in BuildCachedWav.
 */
#include "framework/sound/sound_files.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/pak/pak_interface.h"
#include "platform/fs.h"
#include "platform/mp3_decoder.h"
#include "platform/ogg_vorbis.h"

namespace Wren {

namespace {

// No sound file (or decoded sound) is larger than this.
constexpr std::size_t kMaxSoundBytes = 512u << 20;

std::uint32_t Le32(const std::uint8_t* p)
{
    // Assembles four bytes least significant first, so {0x10, 0x00, 0x00, 0x00} gives 16.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Be32(const std::uint8_t* p)
{
    // Big-endian counterpart used by the Sun audio header.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

void PutLe32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLe16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// True when the "dep " chunk's source still has the recorded write time.
bool DependencyHolds(const std::uint8_t* body, std::uint32_t size)
{
    if (size < 2)
        return false;
    const std::uint32_t nameLength = Le16(body);
    // The body is a 16-bit name length, the name, then two little-endian 32-bit halves of the
    // time, so it needs at least 2 + nameLength + 8 bytes; the checks subtract rather than add so
    // that nothing wraps.
    if (size - 2 < nameLength || size - 2 - nameLength < 8)
        return false;
    const std::string name(reinterpret_cast<const char*>(body + 2), nameLength);
    const std::uint64_t recorded = static_cast<std::uint64_t>(Le32(body + 2 + nameLength)) |
                                   (static_cast<std::uint64_t>(Le32(body + 6 + nameLength)) << 32);
    std::uint64_t current = 0;
    GetFileWriteTime(name, current);
    return current == recorded;
}

} // namespace

bool GetFileWriteTime(const std::string& fileName, std::uint64_t& fileTime)
{
    const std::optional<std::uint64_t> time = platform::fs::last_write_file_time(fileName);
    fileTime = time.value_or(0);
    return time.has_value();
}

bool ReadPakFileBytes(const std::string& fileName, std::string& out, std::size_t maxSize)
{
    PakFile* file = PakOpen(fileName, "rb");
    if (file == nullptr)
        return false;
    // A failed seek, a negative size or a size above maxSize fails the read; an empty file
    // succeeds with an empty `out` and no PakRead.
    bool ok = PakSeek(file, 0, 2) == 0;
    const int size = ok ? PakTell(file) : -1;
    ok = ok && size >= 0 && static_cast<std::size_t>(size) <= maxSize && PakSeek(file, 0, 0) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = size == 0 || PakRead(out.data(), 1, size, file) == size;
    }
    PakClose(file);
    return ok;
}

bool DecodeWavBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    PcmFormat format; // 1 channel, 22050 Hz, 16 bits until a "fmt " chunk says otherwise
    std::uint8_t key = 0;
    std::size_t pos = 12;
    // Chunks follow one another with no padding: a chunk at pos 12 whose body is 10 bytes puts the
    // next one at pos 30. Fewer than 8 bytes left ends the walk with no "data" found, which fails.
    while (size - pos >= 8) {
        const std::uint8_t* id = data + pos;
        const std::uint32_t chunkSize = Le32(data + pos + 4);
        const std::size_t body = pos + 8;
        // Since chunkSize never exceeds size - body, pos never passes size and the subtraction in
        // the loop test cannot wrap.
        if (chunkSize > size - body)
            return false; // a chunk reaching past the file
        const std::uint8_t* p = data + body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // Only format tag 1 is accepted, and the body must hold the 16 bytes read below.
            if (chunkSize < 16 || Le16(p) != 1)
                return false;
            format.channels = Le16(p + 2);
            format.rate = static_cast<int>(std::min<std::uint32_t>(Le32(p + 4), std::numeric_limits<int>::max()));
            format.bits = Le16(p + 14);
            if (!format.valid())
                return false;
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            if (!DependencyHolds(p, chunkSize))
                return false;
        } else if (std::memcmp(id, "xor ", 4) == 0) {
            // The key only affects a "data" chunk that comes after it; a key of 0 leaves the
            // samples unchanged.
            if (chunkSize >= 1)
                key = p[0];
        } else if (std::memcmp(id, "data", 4) == 0) {
            // The first "data" chunk ends the parse, so any chunk after it is never read and the
            // format is whatever the last earlier "fmt " set.
            out.format = format;
            out.bytes.assign(p, p + chunkSize);
            if (key != 0)
                for (std::uint8_t& b : out.bytes)
                    b ^= key;
            return true;
        }
        pos = body + chunkSize;
    }
    return false;
}

bool DecodeWavFile(const std::string& fileName, PcmBuffer& out)
{
    std::string bytes;
    return ReadPakFileBytes(fileName, bytes, kMaxSoundBytes) &&
           DecodeWavBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

std::int16_t MuLawToLinear(std::uint8_t code)
{
    const int o = code | 128;
    int m;
    if (o >= 240)
        m = (255 - o) * 2;
    else if (o >= 224)
        m = (247 - o) * 4;
    else if (o >= 208)
        m = (235 - o) * 8;
    else if (o >= 192)
        m = (221 - o) * 16;
    else if (o >= 176)
        m = (206 - o) * 32;
    else if (o >= 160)
        m = 12192 - o * 64;
    else if (o >= 144)
        m = 22368 - o * 128;
    else
        m = 40672 - o * 256; // the codes 0 and 128 continue this segment (the loudest values)
    // Scales the segment value to 16 bits; the sign comes from the top bit of the code. For
    // example, code 129 gives o = 129, m = 40672 - 129 x 256 = 7648, and 7648 x 4 = 30592, which
    // stays positive. Code 255 gives m = 0.
    const int sample = m * 4;
    return static_cast<std::int16_t>(code >= 128 ? sample : -sample);
}

bool DecodeAuBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out)
{
    if (size < 24 || std::memcmp(data, ".snd", 4) != 0)
        return false;
    const std::uint32_t offset = Be32(data + 4);
    std::uint32_t dataSize = Be32(data + 8);
    const std::uint32_t encoding = Be32(data + 12);
    PcmFormat format;
    format.rate = static_cast<int>(std::min<std::uint32_t>(Be32(data + 16), std::numeric_limits<int>::max()));
    // Clamped before the narrowing cast; format.valid() then rejects any count it cannot use.
    format.channels = static_cast<int>(std::min<std::uint32_t>(Be32(data + 20), 1000));
    if (encoding == 1)
        format.bits = 16;
    else if (encoding == 2)
        format.bits = 8;
    else
        return false;
    // The data must start after the 24-byte header and inside the file.
    if (!format.valid() || offset < 24 || offset > size)
        return false;
    const std::size_t available = size - offset;
    if (dataSize == 0xFFFFFFFFu)
        dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(available, 0xFFFFFFFEu));
    if (dataSize > available)
        return false; // a header whose size reaches past the file
    const std::uint8_t* p = data + offset;
    out.format = format;
    if (encoding == 2) {
        // Sun's linear 8-bit samples are signed; 8-bit PCM is unsigned.
        out.bytes.resize(dataSize);
        for (std::uint32_t i = 0; i < dataSize; ++i)
            out.bytes[i] = static_cast<std::uint8_t>(p[i] ^ 0x80);
    } else {
        // Mu-law expands each byte into a 16-bit little-endian sample, so 100 coded bytes become
        // 200 bytes of PCM.
        out.bytes.resize(static_cast<std::size_t>(dataSize) * 2);
        for (std::uint32_t i = 0; i < dataSize; ++i) {
            const auto s = static_cast<std::uint16_t>(MuLawToLinear(p[i]));
            out.bytes[2 * i] = static_cast<std::uint8_t>(s & 0xFF);
            out.bytes[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
        }
    }
    return true;
}

bool DecodeAuFile(const std::string& fileName, PcmBuffer& out)
{
    std::string bytes;
    return ReadPakFileBytes(fileName, bytes, kMaxSoundBytes) &&
           DecodeAuBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

bool DecodeOggBytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out)
{
    auto decoder = platform::vorbis::Decoder::open(std::make_unique<platform::vorbis::MemorySource>(data, size));
    if (!decoder)
        return false;
    const PcmFormat format{decoder->channels(), decoder->rate(), 16};
    const std::int64_t total = decoder->total_frames();
    // Comparing frames against kMaxSoundBytes / block_align keeps the multiplication below from
    // overflowing.
    if (!format.valid() || total < 0 ||
        static_cast<std::uint64_t>(total) > kMaxSoundBytes / static_cast<std::size_t>(format.block_align()))
        return false;
    // The stream's own statement of its length is not trusted for memory: the
    // buffer grows with what really decodes.
    const std::size_t wanted = static_cast<std::size_t>(total) * static_cast<std::size_t>(format.block_align());
    std::vector<std::uint8_t> pcm;
    // The reservation is capped at 1 MiB so that an inflated frame count cannot force a large
    // allocation before any audio has decoded.
    pcm.reserve(std::min<std::size_t>(wanted, 1u << 20));
    constexpr int kChunk = 16384;
    while (pcm.size() < wanted) {
        const std::size_t start = pcm.size();
        const int ask = static_cast<int>(std::min<std::size_t>(kChunk, wanted - start));
        pcm.resize(start + static_cast<std::size_t>(ask));
        // The buffer is grown before each read and trimmed to what arrived; a read of 0 or less
        // drops the grown part and stops.
        const long n = decoder->read(pcm.data() + start, ask);
        if (n <= 0) {
            pcm.resize(start);
            break;
        }
        pcm.resize(start + static_cast<std::size_t>(n));
    }
    // With a block_align of 4, a stream announcing 1000 frames must yield exactly 4000 bytes, and
    // a stream that ends early fails.
    if (pcm.size() != wanted)
        return false;
    out.format = format;
    out.bytes = std::move(pcm);
    return true;
}

bool DecodeOggFile(const std::string& fileName, PcmBuffer& out)
{
    std::string bytes;
    return ReadPakFileBytes(fileName, bytes, kMaxSoundBytes) &&
           DecodeOggBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

bool DecodeMp3Bytes(const std::uint8_t* data, std::size_t size, PcmBuffer& out)
{
    auto decoder = platform::mp3::Decoder::open(data, size);
    if (!decoder)
        return false;
    const PcmFormat format{decoder->channels(), decoder->rate(), 16};
    if (!format.valid())
        return false;
    const std::size_t frameBytes = static_cast<std::size_t>(format.block_align());
    constexpr int kChunk = 8192; // frames
    std::vector<std::uint8_t> pcm;
    for (;;) {
        const std::size_t start = pcm.size();
        // Growth is refused before the buffer would pass kMaxSoundBytes, and that refusal fails
        // the whole decode.
        if (start + kChunk * frameBytes > kMaxSoundBytes)
            return false;
        pcm.resize(start + kChunk * frameBytes);
        const int n = decoder->read_frames(reinterpret_cast<std::int16_t*>(pcm.data() + start), kChunk);
        // A short or failed read keeps only the frames that really arrived; a negative count keeps
        // none.
        pcm.resize(start + static_cast<std::size_t>(std::max(n, 0)) * frameBytes);
        if (n <= 0)
            break;
    }
    // A stream that yields no frames at all fails.
    if (pcm.empty())
        return false;
    out.format = format;
    out.bytes = std::move(pcm);
    return true;
}

namespace {

// "RIFF", the length field (data size + 36), "WAVE" and the "fmt " chunk of
// a PCM sound.
void PutWavHeader(std::string& s, const PcmFormat& f, std::uint32_t dataSize)
{
    s += "RIFF";
    // The 36 counts "WAVE", the "fmt " chunk with its 8-byte head and 16-byte body, and the 8-byte
    // head of "data".
    PutLe32(s, dataSize + 36);
    s += "WAVEfmt ";
    PutLe32(s, 16);
    PutLe16(s, 1);
    PutLe16(s, static_cast<std::uint16_t>(f.channels));
    PutLe32(s, static_cast<std::uint32_t>(f.rate));
    // The byte rate is the rate times the bytes per frame, and block_align is the bytes per frame.
    PutLe32(s, static_cast<std::uint32_t>(f.rate * f.block_align()));
    PutLe16(s, static_cast<std::uint16_t>(f.block_align()));
    PutLe16(s, static_cast<std::uint16_t>(f.bits));
}

} // namespace

std::string BuildPlainWav(const PcmBuffer& pcm)
{
    // The size limit keeps dataSize + 36 inside 32 bits.
    if (pcm.bytes.size() > 0xFFFFFFFFu - 36)
        return std::string();
    const auto d = static_cast<std::uint32_t>(pcm.bytes.size());
    std::string s;
    // 44 is the 8 bytes of "RIFF" and the length field plus the 36 counted in the length.
    s.reserve(44 + d);
    PutWavHeader(s, pcm.format, d);
    s += "data";
    PutLe32(s, d);
    s.append(reinterpret_cast<const char*>(pcm.bytes.data()), pcm.bytes.size());
    return s;
}

std::string BuildCachedWav(const PcmBuffer& pcm, const std::string& sourceName, std::uint64_t sourceTime,
                           std::uint8_t key)
{
    if (sourceName.size() > 0xFFFF || pcm.bytes.size() > 0xFFFFFFFFu - 36)
        return std::string();
    const auto n = static_cast<std::uint32_t>(sourceName.size());
    const auto d = static_cast<std::uint32_t>(pcm.bytes.size());
    std::string s;
    // 71 is 44, plus 18 bytes of "dep " head, length field and time, plus 9 bytes of "xor " head
    // and key.
    s.reserve(71 + n + d);
    PutWavHeader(s, pcm.format, d);
    s += "dep ";
    // The body is the 2-byte length, the name and the 8-byte time.
    PutLe32(s, n + 10);
    PutLe16(s, static_cast<std::uint16_t>(n));
    s += sourceName;
    PutLe32(s, static_cast<std::uint32_t>(sourceTime));
    PutLe32(s, static_cast<std::uint32_t>(sourceTime >> 32));
    s += "xor ";
    PutLe32(s, 1);
    s.push_back(static_cast<char>(key));
    s += "data";
    PutLe32(s, d);
    const std::size_t start = s.size();
    s.append(reinterpret_cast<const char*>(pcm.bytes.data()), pcm.bytes.size());
    // Only the sample bytes after the "data" head are combined with the key; the headers stay
    // readable.
    for (std::size_t i = start; i < s.size(); ++i)
        s[i] = static_cast<char>(s[i] ^ key);
    return s;
}

} // namespace Wren
