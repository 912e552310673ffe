// The demo file: its exact layout, the three errors of a file that cannot be played, damaged
// files of every kind, and the numbered demo files of a folder.
#include "framework/demo/demo_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

namespace {

using namespace Wren;

// Produces the four bytes of v with the lowest byte first, the order the demo file uses for every
// 32-bit field.
std::string U32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// The stream holds 10 + 32 = 42 bits, so its data is 6 bytes.
DemoFile Sample()
{
    DemoFile f;
    f.seed = 0x01020304;
    f.productVersion = "1.008";
    f.markers = {{"Intro", 120}, {"Boss", 9000}};
    f.length = 10000;
    f.stream.WriteBits(0x2A5, 10);
    f.stream.WriteInt32(77);
    return f;
}

TEST(DemoFileTest, WritesTheExactLayoutAndReadsItBack)
{
    const DemoFile f = Sample();
    const std::string bytes = EncodeDemoFile(f);
    std::string markers =
        U32(2) + std::string("\x05\x00", 2) + "Intro" + U32(120) + std::string("\x04\x00", 2) + "Boss" + U32(9000);
    // These are the stream's 6 bytes, and they end the file.
    const std::string stream(reinterpret_cast<const char*>(f.stream.GetData()), 6);
    // After the signature, version 2 and the seed come the product version with its 16-bit length,
    // the byte count of the marker block, the block itself, the length and the stream.
    const std::string expected = U32(0x42BEEF78) + U32(2) + U32(0x01020304) + std::string("\x05\x00", 2) + "1.008" +
                                 U32(static_cast<std::uint32_t>(markers.size())) + markers + U32(10000) + stream;
    EXPECT_EQ(bytes, expected);

    DemoFile back;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(bytes, "1.008", back, error)) << error;
    EXPECT_EQ(back.seed, 0x01020304u);
    EXPECT_EQ(back.length, 10000);
    EXPECT_EQ(back.markers, f.markers);
    // The decoded stream is ready to read from its first bit, so it can be played back without a
    // rewind.
    EXPECT_EQ(back.stream.GetReadPosition(), 0);
    EXPECT_EQ(back.stream.ReadBits(10, false), 0x2A5);
    EXPECT_EQ(back.stream.ReadInt32(), 77);

    testsupport::keep_fuzz_seed("demo_file", "markers.dmo", bytes);
}

TEST(DemoFileTest, AVersionOneFileHasNoMarkerBlock)
{
    // A version-1 file has no marker block: the length 500 follows the product version directly,
    // and the last byte is the whole stream.
    const std::string bytes = U32(0x42BEEF78) + U32(1) + U32(9) + std::string("\x02\x00", 2) + "v1" + U32(500) + "\x31";
    DemoFile back;
    std::string error;
    ASSERT_TRUE(DecodeDemoFile(bytes, "v1", back, error)) << error;
    EXPECT_EQ(back.version, 1u);
    EXPECT_EQ(back.length, 500);
    EXPECT_TRUE(back.markers.empty());
    EXPECT_EQ(back.stream.GetByteLength(), 1);
}

TEST(DemoFileTest, FilesThatCannotBePlayedSayWhy)
{
    testsupport::TempDir dir;
    DemoFile out;
    std::string error;
    const std::string missing = (dir.path() / "none.dmo").string();
    EXPECT_FALSE(LoadDemoFile(missing, "1.008", out, error));
    EXPECT_EQ(error, "Demo file not found: " + missing);

    const std::string good = EncodeDemoFile(Sample());
    // The message names the product version stored in the file, not the one that was asked for.
    EXPECT_FALSE(DecodeDemoFile(good, "1.009", out, error));
    EXPECT_EQ(error, "This demo file appears to be for '1.008'");

    std::string badSignature = good;
    // Changing the lowest byte of the signature 0x42BEEF78 is enough to reject the file.
    badSignature[0] = 0x79;
    // This common prefix is a version-2 file with seed 0 and the product version "v", 15 bytes in
    // all.
    const std::string header = U32(0x42BEEF78) + U32(2) + U32(0) + std::string("\x01\x00", 2) + "v";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong signature", badSignature},
        {"marker block as long as the rest", header + U32(8) + U32(0) + U32(5)},
        {"marker block longer than the file", header + U32(0xFFFFFFF0) + U32(0) + U32(5) + "x"},
        {"more markers counted than held", header + U32(4) + U32(1) + U32(5) + "x"},
        {"negative marker count", header + U32(4) + U32(0x80000000) + U32(5) + "x"},
        {"marker name past its block", header + U32(6) + U32(1) + std::string("\x10\x00", 2) + U32(5) + "x"},
        {"marker without its update", header + U32(7) + U32(1) + std::string("\x01\x00", 2) + "a" + U32(5) + "x"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(DecodeDemoFile(c.bytes, "v", out, error)) << c.what;
        // The block size counts the bytes from the marker count onward: for example, a size of 7
        // covers the count, the name length and "a", but not the 4-byte update.
        EXPECT_EQ(error, "Invalid demo file.") << c.what;
    }
    // Cut anywhere before the first stream byte (the empty stream included), a file is invalid.
    const std::size_t streamStart = good.size() - 6;
    // The loop includes cut == streamStart, so a file that is complete except for its stream is
    // also rejected.
    for (std::size_t cut = 0; cut <= streamStart; ++cut) {
        error.clear();
        ASSERT_FALSE(DecodeDemoFile(std::string_view(good).substr(0, cut), "1.008", out, error)) << cut;
        // The version text is only compared once it is all there.
        if (cut >= 19) {
            // 19 is 4 + 4 + 4 + 2 + 5 bytes, up to the end of "1.008"; shorter cuts may fail with
            // either message.
            EXPECT_EQ(error, "Invalid demo file.") << cut;
        }
    }
}

TEST(DemoFileTest, SavedFileLoadsAgain)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "sub" / "run.dmo").string();
    // The "sub" folder does not exist beforehand, so saving also creates the missing folder.
    ASSERT_TRUE(SaveDemoFile(path, Sample()));
    DemoFile back;
    std::string error;
    ASSERT_TRUE(LoadDemoFile(path, "1.008", back, error)) << error;
    EXPECT_EQ(back.length, 10000);
}

TEST(DemoFileTest, NumberedFilesKeepTheNewestAndCountOnFromTheHighest)
{
    testsupport::TempDir dir;
    const std::string folder = dir.str() + "/";
    // An empty folder yields 0.
    EXPECT_EQ(NumberDemoFiles(folder, "wrenapp", 2, true), 0);
    for (const char* name :
         {"wrenapp3.dmo", "wrenapp7.dmo", "wrenappx.dmo", "wrenapp5.txt", "other9.dmo", "wrenapp.dmo"})
        testsupport::write_file(dir.path() / name, "x");

    // Playing back: two places below the newest is 6, which need not exist.
    EXPECT_EQ(NumberDemoFiles(folder, "wrenapp", 0, false), 7);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wrenapp3.dmo"));
    // Keeping 5 deletes nothing; keeping 2 deletes the oldest of the two, one file per call.
    EXPECT_EQ(NumberDemoFiles(folder, "wrenapp", 5, true), 7);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wrenapp3.dmo"));
    // The return value is still the highest number, 7, after wrenapp3.dmo has been deleted.
    EXPECT_EQ(NumberDemoFiles(folder, "wrenapp", 2, true), 7);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "wrenapp3.dmo"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wrenapp7.dmo"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wrenappx.dmo"));
    // The path is the folder text, the prefix, the number and ".dmo" joined as they are, so the
    // folder keeps its own trailing slash.
    EXPECT_EQ(NumberedDemoPath(folder, "wrenapp", 8), folder + "wrenapp8.dmo");
}

} // namespace
