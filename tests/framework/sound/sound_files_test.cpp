/*
 * Tests the decoders that turn WAV, Sun audio and Ogg input into a PcmBuffer of format and raw
 * bytes, the mu-law expansion table, and the dep chunk that ties a cached WAV built by
 * BuildCachedWav to its source's write time. Two wrappers adapt std::string to the decoders'
 * pointer-and-size interface. Each refusal test feeds one malformed input per case and expects
 * false, naming the case when it passes.
 */
#include "framework/sound/sound_files.h"

#include <gtest/gtest.h>

#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;
using namespace soundtest;

bool DecodeWav(const std::string& bytes, PcmBuffer& out)
{
    // Passes the string's own bytes as uint8_t without copying them.
    return DecodeWavBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}
bool DecodeAu(const std::string& bytes, PcmBuffer& out)
{
    return DecodeAuBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(MuLawTest, CodesExpandToTheSegmentValues)
{
    struct Case {
        int code;
        int sample;
    };
    // Code 129 and code 1 give one magnitude with opposite signs, as do 128 and 0; 255 and 127
    // both give zero.
    for (const Case& c : {Case{129, 30592}, Case{1, -30592}, Case{255, 0}, Case{127, 0}, Case{240, 120}, Case{239, 128},
                          Case{160, 7808}, Case{144, 15744}, Case{143, 16256}, Case{128, 31616}, Case{0, -31616}}) {
        EXPECT_EQ(MuLawToLinear(static_cast<std::uint8_t>(c.code)), c.sample) << c.code;
    }
    // Louder codes never give smaller magnitudes.
    for (int code = 129; code < 255; ++code)
        EXPECT_GE(MuLawToLinear(static_cast<std::uint8_t>(code)), MuLawToLinear(static_cast<std::uint8_t>(code + 1)));
}

TEST(WavReaderTest, ReadsFormatKeyAndDataAndSkipsOtherChunks)
{
    // The LIST chunk ahead of "fmt " must be skipped, and the xor key applies to the data: 0x01 ^
    // 0x0F = 0x0E, 0x04 ^ 0x0F = 0x0B.
    const std::string wav = Riff({Chunk("LIST", "abc"), Chunk("fmt ", FmtBody(2, 11025, 8)), Chunk("xor ", "\x0F"),
                                  Chunk("data", std::string("\x01\x02\x03\x04", 4))});
    PcmBuffer pcm;
    ASSERT_TRUE(DecodeWav(wav, pcm));
    EXPECT_EQ(pcm.format.channels, 2);
    EXPECT_EQ(pcm.format.rate, 11025);
    EXPECT_EQ(pcm.format.bits, 8);
    EXPECT_EQ(pcm.bytes, (std::vector<std::uint8_t>{0x0E, 0x0D, 0x0C, 0x0B}));

    // Without "fmt ": 1 channel, 22050 Hz, 16 bits.
    ASSERT_TRUE(DecodeWav(Riff({Chunk("data", "\x10\x00")}), pcm));
    EXPECT_EQ(pcm.format.channels, 1);
    EXPECT_EQ(pcm.format.rate, 22050);
    EXPECT_EQ(pcm.format.bits, 16);
}

TEST(WavReaderTest, RefusesWhatItCannotUse)
{
    const std::string data = Chunk("data", "\x01\x02");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Chunk's third argument overrides the size written in the chunk header, so a header can claim
    // more bytes than the file holds.
    const Case cases[] = {
        {"no RIFF", "RIFX" + Riff({data}).substr(4)},
        {"no WAVE", Riff({data}).replace(8, 4, "AVI ")},
        {"short header", "RIFF\x04\0\0\0WAV"},
        {"no data chunk", Riff({Chunk("fmt ", FmtBody(1, 22050, 16))})},
        {"compressed format", Riff({Chunk("fmt ", FmtBody(1, 22050, 16, 2)), data})},
        {"short fmt", Riff({Chunk("fmt ", FmtBody(1, 22050, 16).substr(0, 14)), data})},
        {"three channels", Riff({Chunk("fmt ", FmtBody(3, 22050, 16)), data})},
        {"12 bits", Riff({Chunk("fmt ", FmtBody(1, 22050, 12)), data})},
        {"rate 0", Riff({Chunk("fmt ", FmtBody(1, 0, 16)), data})},
        {"data size past the file", Riff({Chunk("data", "\x01\x02", 0x7FFFFFF0)})},
        {"data size with the top bit set", Riff({Chunk("data", "\x01\x02", 0xFFFFFFFF)})},
        {"skipped chunk past the file", Riff({Chunk("junk", "", 0xFFFFFFF8), data})},
        {"dep chunk too short for its name", Riff({Chunk("dep ", "\x20\x00name"), data})},
    };
    for (const Case& c : cases) {
        PcmBuffer pcm;
        EXPECT_FALSE(DecodeWav(c.bytes, pcm)) << c.what;
    }
}

TEST(WavReaderTest, PadBytesAfterOddChunksAreNotSkipped)
{
    // The chunk after an odd-sized one starts right after its body: a pad byte shifts it.
    const std::string padded = Riff({Chunk("abc ", "x") + std::string(1, '\0'), Chunk("data", "\x01\x02")});
    PcmBuffer pcm;
    // With the pad byte the reader lands one byte early, reads no "data" id and fails.
    EXPECT_FALSE(DecodeWav(padded, pcm));
    EXPECT_TRUE(DecodeWav(Riff({Chunk("abc ", "x"), Chunk("data", "\x01\x02")}), pcm));
}

TEST(WavReaderTest, DependencyChunkComparesTheSourcesWriteTime)
{
    testsupport::TempDir dir;
    const std::string source = dir.file("source.ogg");
    testsupport::write_file(source, "x");
    std::uint64_t time = 0;
    ASSERT_TRUE(GetFileWriteTime(source, time));
    EXPECT_GT(time, 116444736000000000ull) << "100-ns units since 1601: after 1970";

    PcmBuffer pcm;
    pcm.format = {1, 22050, 16};
    pcm.bytes = {1, 2, 3, 4};
    PcmBuffer back;
    // Round trip with key 0x5C: the time matches, so the data comes back unchanged.
    EXPECT_TRUE(DecodeWav(BuildCachedWav(pcm, source, time, 0x5C), back));
    EXPECT_EQ(back.bytes, pcm.bytes);
    EXPECT_FALSE(DecodeWav(BuildCachedWav(pcm, source, time + 1, 0x5C), back));
    // Adding 2^32 leaves the low 32 bits equal, so only a check of the high half can refuse it.
    EXPECT_FALSE(DecodeWav(BuildCachedWav(pcm, source, time + (1ull << 32), 0x5C), back)) << "both halves count";
    // A source that cannot be found reads as time 0.
    EXPECT_TRUE(DecodeWav(BuildCachedWav(pcm, dir.file("missing.ogg"), 0, 0x5C), back));
    // A long source name is read back whole.
    const std::string longName = dir.file(std::string(300, 'n'));
    EXPECT_TRUE(DecodeWav(BuildCachedWav(pcm, longName, 0, 0x5C), back));
}

TEST(AuReaderTest, DecodesMuLawAndLinearData)
{
    PcmBuffer pcm;
    ASSERT_TRUE(DecodeAu(AuFile(24, 3, 1, 8000, 1, "\x81\x01\xFF"), pcm));
    EXPECT_EQ(pcm.format.bits, 16);
    EXPECT_EQ(pcm.format.rate, 8000);
    // Each mu-law byte becomes a little-endian 16-bit sample: 0x81 gives 30592 (0x7780, bytes 80
    // 77), 0x01 gives -30592 (0x8880), 0xFF gives 0.
    EXPECT_EQ(pcm.bytes, (std::vector<std::uint8_t>{0x80, 0x77, 0x80, 0x88, 0, 0}));

    // Linear 8-bit data is signed in the file and unsigned in PCM; a data offset past the
    // header skips what lies between.
    ASSERT_TRUE(DecodeAu(AuFile(32, 3, 2, 11025, 2, std::string("\x00\x7F\x80", 3)), pcm));
    EXPECT_EQ(pcm.format.bits, 8);
    EXPECT_EQ(pcm.format.channels, 2);
    EXPECT_EQ(pcm.bytes, (std::vector<std::uint8_t>{0x80, 0xFF, 0x00}));

    // A size of all ones reaches to the end of the file.
    ASSERT_TRUE(DecodeAu(AuFile(24, 0xFFFFFFFF, 2, 8000, 1, "abcd"), pcm));
    EXPECT_EQ(pcm.bytes.size(), 4u);
}

TEST(AuReaderTest, RefusesHeadersThatDoNotFitTheFile)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Sun audio header fields are big-endian: the replaced offsets read as 256, past the file, and
    // 16, inside the header. Doubling 0x80000001 for 16-bit output needs more than 32 bits.
    const Case cases[] = {
        {"size past the file", AuFile(24, 5, 1, 8000, 1, "abc")},
        {"size that would overflow when doubled", AuFile(24, 0x80000001, 1, 8000, 1, "abc")},
        {"offset past the file", AuFile(24, 1, 1, 8000, 1, "abc").replace(4, 4, std::string("\0\0\1\0", 4))},
        {"offset inside the header", AuFile(24, 1, 1, 8000, 1, "abc").replace(4, 4, std::string("\0\0\0\x10", 4))},
        {"encoding 3 (16-bit linear)", AuFile(24, 2, 3, 8000, 1, "ab")},
        {"no channels", AuFile(24, 2, 1, 8000, 0, "ab")},
        {"rate 0", AuFile(24, 2, 1, 0, 1, "ab")},
        {"short header", std::string(".snd\0\0\0\x18", 8)},
        {"wrong magic", AuFile(24, 2, 1, 8000, 1, "ab").replace(0, 4, "snd.")},
    };
    for (const Case& c : cases) {
        PcmBuffer pcm;
        EXPECT_FALSE(DecodeAu(c.bytes, pcm)) << c.what;
    }
}

TEST(OggReaderTest, DecodesTheWholeStream)
{
    PcmBuffer pcm;
    ASSERT_TRUE(DecodeOggFile(TestData("sound/tone_mono.ogg").string(), pcm));
    EXPECT_EQ(pcm.format.channels, 1);
    EXPECT_EQ(pcm.format.rate, 22050);
    EXPECT_EQ(pcm.format.bits, 16);
    // The test tone lasts a quarter second: 22050 / 4 frames.
    EXPECT_EQ(pcm.frames(), 22050 / 4);
    // A tone of half the full scale.
    std::int16_t peak = 0;
    // Builds each little-endian 16-bit sample and keeps the largest positive one.
    for (std::size_t i = 0; i + 1 < pcm.bytes.size(); i += 2)
        peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(pcm.bytes[i] | (pcm.bytes[i + 1] << 8)));
    EXPECT_NEAR(peak, 16384, 2000);
}

TEST(OggReaderTest, RefusesDamagedAndCutStreams)
{
    testsupport::TempDir dir;
    const std::string whole = testsupport::read_file(TestData("sound/tone_mono.ogg"));
    ASSERT_GT(whole.size(), 1000u);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string damagedHeader = whole;
    // Flips bits in one byte within the stream's headers.
    damagedHeader[30] ^= 0x55;
    const Case cases[] = {
        {"cut in its headers", whole.substr(0, 60)},
        {"cut in its audio", whole.substr(0, whole.size() - 400)},
        {"damaged header", damagedHeader},
        {"not Ogg at all", std::string(200, 'x')},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so each decode sees only its own bytes.
        testsupport::write_file(dir.file("x.ogg"), c.bytes);
        PcmBuffer pcm;
        EXPECT_FALSE(DecodeOggFile(dir.file("x.ogg"), pcm)) << c.what;
    }
    PcmBuffer pcm;
    EXPECT_FALSE(DecodeOggFile(dir.file("missing.ogg"), pcm));
}

} // namespace
