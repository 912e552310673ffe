/*
 * Exercises the pak archive layer end to end. PakWriter builds archives from single entries or a
 * whole folder, and PakInterface registers them with AddArchiveFile. Names are resolved through
 * NormalizeName for FindEntry and OpenFile, which fall back to the real file system when an entry
 * is absent or the mode is not plain reading. Read, seek, line, wide-character and search calls
 * are checked on both kinds of handle, and PakReader is compared with the free
 * PakOpen/PakGetChar/PakSeek functions. Most tests use a fresh PakInterface over their own
 * temporary folder; the buffered-reader test registers its archive with the interface returned by
 * GetPakInterface instead.
 */
#include "framework/pak/pak_format.h"
#include "framework/pak/pak_interface.h"
#include "framework/pak/pak_reader.h"
#include "framework/pak/pak_writer.h"
#include "platform/fs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Wren::PakFile;
using Wren::PakInterface;
using Wren::PakWriter;

// Copies the characters byte for byte; embedded NULs survive only if the string itself was built
// with an explicit length.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void WriteFile(const std::string& path, const std::string& content)
{
    // Creates the parent folders first so fixtures can write nested paths such as
    // src/Levels/deep/b.xml in one call.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps "\r\n" exactly as given on disk, which the text-mode and carriage-return
    // tests depend on.
    std::ofstream(path, std::ios::binary) << content;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Creates no folders, so callers write straight into the temporary folder; an empty vector
    // leaves a zero-length file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadAll(PakInterface& pak, PakFile* f)
{
    std::string s;
    // A deliberately small buffer makes every longer entry take many calls: the 5000-byte entry
    // needs 714 full reads, one of 2 bytes, then a read of 0.
    char buf[7];
    int n;
    // Element size 1 makes the returned count a byte count; the loop stops on 0 or a negative
    // result.
    while ((n = pak.ReadFromFile(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    return s;
}

// An archive holding one entry with the given bytes, added to a fresh interface.
struct OneEntry {
    // Declared before pak, so the folder holding the archive outlives the interface during
    // destruction.
    testsupport::TempDir dir;
    PakInterface pak;
    PakFile* file = nullptr;
    explicit OneEntry(const std::string& content)
    {
        PakWriter w;
        w.AddEntry("e.bin", Bytes(content));
        std::string error;
        // A failure here is recorded but construction goes on, so file may stay null.
        EXPECT_TRUE(w.WriteFile(dir.file("one.pak"), error)) << error;
        EXPECT_TRUE(pak.AddArchiveFile(dir.file("one.pak")));
        file = pak.OpenFile("e.bin", "rb");
        EXPECT_NE(file, nullptr);
    }
    // The body runs before the members are destroyed, so the handle is closed while pak still
    // exists; a null handle is skipped.
    ~OneEntry()
    {
        if (file)
            pak.CloseFile(file);
    }
};

// Slashes become backslashes, letters are upper-cased, empty and "." components vanish, and ".."
// removes the whole preceding component when there is one.
TEST(PakNormalizeName, GivesTheLookupForm)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"data//sound\\..\\image/a.png", "DATA\\IMAGE\\A.PNG"},
        {"Data/Sound//x.ogg", "DATA\\SOUND\\X.OGG"},
        {"DATA\\SOUND\\X.OGG", "DATA\\SOUND\\X.OGG"},
        {"./Data/./Sound/x.ogg", "DATA\\SOUND\\X.OGG"},
        {"AB\\..\\C", "C"}, // the whole component goes, not all but its first character
        {"..\\x", "..\\X"}, // nothing to step back from: kept
        {"a/b/c/../../d", "A\\D"},
        {"x.tar.gz", "X.TAR.GZ"},
        {"..foo/bar", "..FOO\\BAR"},
        // Dots work on whole components, as the file system a name falls back to reads them:
        // only "." and ".." are steps, any other name with dots is a name.
        {"a/..b", "A\\..B"},
        {"a/.b/.../c..", "A\\.B\\...\\C.."},
        {"a//.//b", "A\\B"},
        {"a/b/..", "A\\"},
        // Steps above the root stay, and a later ".." does not cancel one of them.
        {"../../x", "..\\..\\X"},
        {"a/../../x", "..\\X"},
        {"", ""},
    };
    // Trace of "a/b/c/../../d": components A, B and C are collected, each ".." drops the last one,
    // and D follows, giving "A\D".
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(PakInterface::NormalizeName(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(PakNormalizeName, DropsTheCurrentFolderAndRefusesOverlongNames)
{
    // An absolute path under the current folder must lose that prefix, so it looks up the same key
    // as the relative name.
    std::string cwd = platform::fs::current_folder();
    ASSERT_FALSE(cwd.empty());
    std::string out;
    // The doubled separator after the prefix shows the prefix is still removed when extra
    // separators follow it.
    ASSERT_TRUE(PakInterface::NormalizeName(cwd + "//data/x.ogg", out));
    EXPECT_EQ(out, "DATA\\X.OGG");

    // 255 characters are accepted and 256 refused; the next case passes 301 characters whose
    // normal form is only 202 long, so the limit applies to the result.
    ASSERT_TRUE(PakInterface::NormalizeName(std::string(255, 'a'), out));
    EXPECT_EQ(out.size(), 255u);
    EXPECT_FALSE(PakInterface::NormalizeName(std::string(256, 'a'), out));
    // A long name whose normal form fits is fine.
    EXPECT_TRUE(PakInterface::NormalizeName(std::string(200, 'a') + std::string(100, '/') + "b", out));
}

TEST(PakArchive, PackerAndReaderRoundTripAndNameFormsFindTheSameEntry)
{
    testsupport::TempDir dir;
    WriteFile(dir.file("src/Sound/x.ogg"), "OggS-data");
    WriteFile(dir.file("src/Levels/a.xml"), "<a/>");
    WriteFile(dir.file("src/Levels/deep/b.xml"), std::string(5000, 'b'));
    WriteFile(dir.file("src/empty.txt"), "");

    PakWriter w;
    std::string error;
    // Every file under src is stored under the "Data" prefix, including the empty file and the
    // two-level-deep one.
    ASSERT_TRUE(w.AddFolder(dir.file("src"), "Data", error)) << error;
    ASSERT_TRUE(w.WriteFile(dir.file("main.pak"), error)) << error;

    PakInterface pak;
    ASSERT_TRUE(pak.AddArchiveFile(dir.file("main.pak"))); // a path with "/" separators

    const Wren::PakEntry* entry = pak.FindEntry("Data/Sound//x.ogg");
    ASSERT_NE(entry, nullptr);
    // The stored name keeps its original case with backslash separators; only the lookup key is
    // normalised.
    EXPECT_EQ(entry->mName, "Data\\Sound\\x.ogg");
    EXPECT_NE(entry->mFileTime, 0u);
    // Upper-cased, dotted and "../"-stepping forms all normalise to the same key and so return the
    // same entry pointer.
    for (std::string name : {"DATA\\SOUND\\X.OGG", "./data/sound/x.ogg", "data/levels/../Sound/X.ogg"})
        EXPECT_EQ(pak.FindEntry(name), entry) << name;
    EXPECT_EQ(pak.FindEntry(platform::fs::current_folder() + "/Data/Sound/x.ogg"), entry);

    struct Expect {
        const char* name;
        std::string content;
    } expects[] = {
        {"data/sound/x.ogg", "OggS-data"},
        {"DATA\\LEVELS\\A.XML", "<a/>"},
        {"Data/Levels/Deep/B.xml", std::string(5000, 'b')},
        {"data/empty.txt", ""},
    };
    for (const Expect& e : expects) {
        // Upper-case "RT" still opens the archive entry, as the non-null mEntry shows.
        for (const char* mode : {"r", "rb", "RT"}) {
            PakFile* f = pak.OpenFile(e.name, mode);
            ASSERT_NE(f, nullptr) << e.name;
            EXPECT_NE(f->mEntry, nullptr);
            EXPECT_EQ(ReadAll(pak, f), e.content) << e.name;
            // The end flag is set after a full read, also for the zero-length entry, and CloseFile
            // reports 0.
            EXPECT_NE(pak.IsFileAtEnd(f), 0);
            EXPECT_EQ(pak.CloseFile(f), 0);
        }
    }
}

TEST(PakArchive, DamagedOrForeignFilesAreRefusedWithNothingAdded)
{
    testsupport::TempDir dir;
    PakWriter w;
    w.AddEntry("Data\\a.txt", Bytes("hello"));
    w.AddEntry("Data\\b.txt", Bytes("world!"));
    std::vector<std::uint8_t> good;
    // Build yields the archive's bytes in memory as they would be written, scrambled; plain()
    // undoes the scramble.
    ASSERT_TRUE(w.Build(good));
    // XOR with the same key is its own inverse, so plain() and scramble() convert between the two
    // forms.
    auto plain = [&] {
        std::vector<std::uint8_t> v = good;
        for (auto& b : v)
            b ^= Wren::kPakScrambleKey;
        return v;
    };
    auto scramble = [](std::vector<std::uint8_t> v) {
        for (auto& b : v)
            b ^= Wren::kPakScrambleKey;
        return v;
    };
    // Layout of the plain bytes: 8 header, record a (2 + 10 + 12), record b (2 + 10 + 12), end byte, data.
    const std::size_t recordB = 8 + 24;
    // The end byte sits at 56, right after the two 24-byte records; in each record the second byte
    // is the name length and the four bytes after the name are the size, lowest byte first.
    const std::size_t endByte = recordB + 24;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Every case is built by editing plain bytes and rescrambling, so only the named field is
    // wrong.
    cases.push_back({"empty file", {}});
    {
        auto v = plain();
        v[0] ^= 1;
        cases.push_back({"wrong signature", scramble(v)});
    }
    {
        auto v = plain();
        // Byte 4 holds the version; 1 must be refused.
        v[4] = 1;
        cases.push_back({"version 1", scramble(v)});
    }
    // The reader expects scrambled bytes, so a plain copy of a good archive is refused.
    cases.push_back({"unscrambled", plain()});
    // Cut to 37 bytes, which ends inside record b's name.
    cases.push_back({"cut inside the directory", std::vector<std::uint8_t>(good.begin(), good.begin() + recordB + 5)});
    // Cut to exactly 56 bytes: both records are whole but the end byte is absent.
    cases.push_back({"no end of directory", std::vector<std::uint8_t>(good.begin(), good.begin() + endByte)});
    cases.push_back({"cut inside the data", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    {
        auto v = plain();
        // With its low byte 0xFF and high byte 0x7F, b's size becomes 0x7F0000FF, about 2.1
        // billion bytes for a file of a few dozen.
        v[recordB + 2 + 10] = 0xFF; // size of b far beyond the file
        v[recordB + 2 + 10 + 3] = 0x7F;
        cases.push_back({"entry beyond the file", scramble(v)});
    }
    {
        auto v = plain();
        v[8 + 2 + 10] = 0xFF; // size of a: 0xFFFFFFFF wraps when added as 32-bit
        v[8 + 2 + 10 + 1] = 0xFF;
        v[8 + 2 + 10 + 2] = 0xFF;
        v[8 + 2 + 10 + 3] = 0xFF;
        cases.push_back({"size with the sign bit", scramble(v)});
    }
    {
        auto v = plain();
        v[recordB + 1] = 250; // name length running past the end
        cases.push_back({"name past the end", scramble(v)});
    }

    // Each case overwrites the same file and uses a fresh interface, so no earlier case can
    // register anything.
    for (const Case& c : cases) {
        std::string path = dir.file("bad.pak");
        WriteBytes(path, c.bytes);
        PakInterface pak;
        EXPECT_FALSE(pak.AddArchiveFile(path)) << c.what;
        EXPECT_EQ(pak.FindEntry("data/a.txt"), nullptr) << c.what;
        // The refused archive's own path must not be findable either, so nothing of a failed
        // archive is kept.
        EXPECT_EQ(pak.FindEntry(path), nullptr) << c.what;
    }
    PakInterface pak;
    // A missing file fails too, and the same interface still accepts a good archive afterwards.
    EXPECT_FALSE(pak.AddArchiveFile(dir.file("missing.pak")));
    WriteBytes(dir.file("good.pak"), good);
    EXPECT_TRUE(pak.AddArchiveFile(dir.file("good.pak")));
    EXPECT_NE(pak.FindEntry("data/b.txt"), nullptr);
}

TEST(PakArchive, LaterEntriesReplaceEarlierOnes)
{
    testsupport::TempDir dir;
    PakWriter first;
    first.AddEntry("a.txt", Bytes("one"));
    // "A.TXT" has the same key as "a.txt", so within one archive the later record wins and "two"
    // is read.
    first.AddEntry("A.TXT", Bytes("two"));
    first.AddEntry("b.txt", Bytes("bee"));
    PakWriter second;
    second.AddEntry("b.txt", Bytes("BEE!"));
    std::string error;
    ASSERT_TRUE(first.WriteFile(dir.file("1.pak"), error));
    ASSERT_TRUE(second.WriteFile(dir.file("2.pak"), error));
    PakInterface pak;
    ASSERT_TRUE(pak.AddArchiveFile(dir.file("1.pak")));
    // The second archive's b.txt replaces the first's.
    ASSERT_TRUE(pak.AddArchiveFile(dir.file("2.pak")));
    for (auto [name, content] : {std::pair{"a.txt", "two"}, std::pair{"b.txt", "BEE!"}}) {
        PakFile* f = pak.OpenFile(name, "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadAll(pak, f), content);
        pak.CloseFile(f);
    }
    // The archive file itself reads back unscrambled.
    PakFile* self = pak.OpenFile(dir.file("2.pak"), "rb");
    ASSERT_NE(self, nullptr);
    std::uint32_t signature = 0;
    // One 4-byte element, so the count is 1; the value must equal the plain signature, not the
    // scrambled bytes on disk.
    EXPECT_EQ(pak.ReadFromFile(&signature, 4, 1, self), 1);
    EXPECT_EQ(signature, Wren::kPakSignature);
    pak.CloseFile(self);
}

TEST(PakArchive, OtherModesThanReadingUseTheRealFile)
{
    testsupport::TempDir dir;
    // The entry is named like a real path so that both can be reached by one name.
    std::string real = dir.file("out.txt");
    PakWriter w;
    // The entry name is the absolute path of the real file, so one name reaches both the entry and
    // the file.
    w.AddEntry(real, Bytes("archived"));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir.file("m.pak"), error));
    PakInterface pak;
    ASSERT_TRUE(pak.AddArchiveFile(dir.file("m.pak")));

    for (const char* mode : {"wb", "a", "r+"}) {
        // The real file is rewritten before each mode because "wb" empties it.
        WriteFile(real, "disk");
        PakFile* f = pak.OpenFile(real, mode);
        ASSERT_NE(f, nullptr) << mode;
        // Any mode other than reading gives a handle with a stream and no entry, even though the
        // archive holds that name.
        EXPECT_EQ(f->mEntry, nullptr) << mode;
        EXPECT_NE(f->mStream, nullptr) << mode;
        pak.CloseFile(f);
    }
    // Plain reading prefers the archive, so its bytes come back and not "disk".
    PakFile* f = pak.OpenFile(real, "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(pak, f), "archived");
    pak.CloseFile(f);
    // A name the archive lacks is read from the disk, found whatever its case and separators.
    WriteFile(dir.file("Loose/File.TXT"), "loose");
    // On disk the file is "Loose/File.TXT"; the backslash, doubled slash and lower case still
    // reach it.
    f = pak.OpenFile(dir.str() + "\\loose//file.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mEntry, nullptr);
    EXPECT_EQ(ReadAll(pak, f), "loose");
    pak.CloseFile(f);
    EXPECT_EQ(pak.OpenFile(dir.file("nothing.txt"), "r"), nullptr);
    // 400 characters exceed the 255-character name limit, so the open fails.
    EXPECT_EQ(pak.OpenFile(std::string(400, 'q'), "r"), nullptr);
}

TEST(PakRead, CharactersSkipCarriageReturnsAndBlockReadsDoNot)
{
    OneEntry one(std::string("A\r\nB"));
    Wren::PakInterface& pak = one.pak;
    std::vector<int> got;
    // Character reads of an archive entry skip '\r': "A\r\nB" gives 65, 10, 66.
    for (int c; (c = pak.GetFileChar(one.file)) != -1;)
        got.push_back(c);
    EXPECT_EQ(got, (std::vector<int>{65, 10, 66}));
    EXPECT_EQ(pak.GetFileChar(one.file), -1);
    pak.SeekFile(one.file, 0, 0);
    // Block reads return all four bytes, '\r' included.
    EXPECT_EQ(ReadAll(pak, one.file), "A\r\nB");
    // Unget moves back one byte and never below 0.
    EXPECT_EQ(pak.UngetFileChar('x', one.file), 'x');
    EXPECT_EQ(pak.GetFileChar(one.file), 'B');
    pak.SeekFile(one.file, 0, 0);
    pak.UngetFileChar('x', one.file);
    EXPECT_EQ(pak.TellFile(one.file), 0);
}

// The buffered reader gives what PakGetChar gives, character for character (carriage returns
// dropped in archive entries and text-mode files, kept in binary files), across its block
// boundaries, and its raw reads give what PakRead gives.
TEST(PakRead, BufferedReaderFollowsTheCharacterAndBlockReads)
{
    std::string content;
    // Builds about 40,000 bytes mixing "\n" (every third line) and "\r\n" endings, runs of 0 to 6
    // stray '\r' and a two-byte non-ASCII sequence, so the reader's block boundaries fall at
    // varied points.
    for (int i = 0; content.size() < 40000; ++i)
        content += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n") + std::string(i % 7, '\r') + "\xD0\x9B";
    testsupport::TempDir dir;
    WriteFile(dir.file("real.txt"), content);
    PakWriter w;
    w.AddEntry("packed.txt", Bytes(content));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir.file("r.pak"), error)) << error;
    // The free functions work on the global interface, so the archive is registered there; nothing
    // here removes it.
    ASSERT_TRUE(static_cast<PakInterface*>(Wren::GetPakInterface())->AddArchiveFile(dir.file("r.pak")));

    const struct {
        std::string name;
        const char* mode;
    } cases[] = {{dir.file("real.txt"), "r"}, {dir.file("real.txt"), "rb"}, {"packed.txt", "r"}, {"packed.txt", "rb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.mode);
        // Two handles to the same name keep the plain and buffered positions independent.
        PakFile* plain = Wren::PakOpen(c.name, c.mode);
        PakFile* buffered = Wren::PakOpen(c.name, c.mode);
        ASSERT_TRUE(plain && buffered);
        Wren::PakReader reader;
        reader.Reset(buffered);
        std::size_t count = 0;
        for (;;) {
            // PeekChar must equal the next GetChar, and both must match the plain read right up to
            // its negative end value.
            const int want = Wren::PakGetChar(plain);
            ASSERT_EQ(reader.PeekChar(), want) << "at " << count;
            ASSERT_EQ(reader.GetChar(), want) << "at " << count;
            if (want < 0)
                break;
            ++count;
        }
        Wren::PakSeek(plain, 0, 0);
        Wren::PakSeek(buffered, 0, 0);
        // Reset again after the seek so the reader starts over from the rewound handle.
        reader.Reset(buffered);
        // Ten spare bytes make Read stop at the real end and report content.size() - 1 after the
        // one GetByte.
        std::vector<std::uint8_t> raw(content.size() + 10);
        EXPECT_EQ(reader.GetByte(), static_cast<std::uint8_t>(content[0]));
        // Raw reads keep every '\r', even for text-mode handles.
        EXPECT_EQ(reader.Read(raw.data(), raw.size()), content.size() - 1);
        EXPECT_EQ(std::string(raw.begin(), raw.begin() + static_cast<long>(content.size() - 1)), content.substr(1));
        EXPECT_EQ(reader.GetByte(), -1);
        Wren::PakClose(plain);
        Wren::PakClose(buffered);
    }
}

TEST(PakRead, SeekClampsAndPartialElementsDoNotCount)
{
    OneEntry one("0123456789");
    Wren::PakInterface& pak = one.pak;
    struct Case {
        std::int32_t offset;
        int origin;
        std::int32_t expect;
    } cases[] = {{-5, 0, 0}, {4, 0, 4}, {3, 1, 7}, {-100, 1, 0}, {100, 0, 10}, {-2, 2, 8}, {5, 2, 10}, {1, 7, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(pak.SeekFile(one.file, c.offset, c.origin), 0);
        EXPECT_EQ(pak.TellFile(one.file), c.expect) << c.offset << "," << c.origin;
    }
    pak.SeekFile(one.file, 0, 0);
    char buf[12] = {};
    // Three 4-byte elements are asked for and only 10 bytes remain: the count is 2, yet all 10
    // bytes are copied and the position reaches 10.
    EXPECT_EQ(pak.ReadFromFile(buf, 4, 3, one.file), 2);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(pak.TellFile(one.file), 10);
    // Element size 0 reads nothing and returns 0.
    EXPECT_EQ(pak.ReadFromFile(buf, 0, 3, one.file), 0);
    pak.SeekFile(one.file, 9, 0);
    EXPECT_EQ(pak.IsFileAtEnd(one.file), 0);
    EXPECT_EQ(pak.GetFileChar(one.file), '9');
    EXPECT_NE(pak.IsFileAtEnd(one.file), 0); // at once, without a failed read
}

TEST(PakRead, LinesAndWideCharacters)
{
    {
        OneEntry one("ABCDEF");
        char buf[8];
        // A size of 4 leaves room for 3 characters and the terminator, so the line is split as
        // "ABC" and then "DEF".
        ASSERT_NE(one.pak.GetFileLine(buf, 4, one.file), nullptr);
        EXPECT_STREQ(buf, "ABC");
        ASSERT_NE(one.pak.GetFileLine(buf, 8, one.file), nullptr);
        EXPECT_STREQ(buf, "DEF");
        EXPECT_EQ(one.pak.GetFileLine(buf, 8, one.file), nullptr);
    }
    {
        OneEntry one("AB\r\nC");
        char buf[8];
        ASSERT_NE(one.pak.GetFileLine(buf, 8, one.file), nullptr);
        // The "\r\n" ending is returned as "\n", and a final line without an ending still comes
        // back.
        EXPECT_STREQ(buf, "AB\n");
        ASSERT_NE(one.pak.GetFileLine(buf, 8, one.file), nullptr);
        EXPECT_STREQ(buf, "C");
        EXPECT_EQ(one.pak.GetFileLine(buf, 8, one.file), nullptr);
    }
    {
        // The explicit length keeps the NUL bytes; wide characters are read two bytes at a time,
        // low byte first, so "\x3B\x04" gives 0x043B.
        OneEntry one(std::string("A\0\r\0\x3B\x04Z", 7));
        EXPECT_EQ(one.pak.GetFileWideChar(one.file), 'A');
        EXPECT_EQ(one.pak.GetFileWideChar(one.file), 0x043B); // the carriage return unit is skipped
        EXPECT_EQ(one.pak.GetFileWideChar(one.file), 0xFFFF); // one byte left
    }
}

TEST(PakSearch, ArchiveEntriesFirstInKeyOrderThenTheFileSystem)
{
    testsupport::TempDir dir;
    const std::string base = dir.str();
    PakWriter w;
    // Entry names sit under the temporary folder so one pattern reaches both the archive entries
    // and the real files beside them.
    w.AddEntry(base + "/Data/Levels/b.xml", Bytes("bb"));
    w.AddEntry(base + "/Data/Levels/a.xml", Bytes("a"));
    // An explicit file time, checked against the search data for c.xml.
    w.AddEntry(base + "/Data/Levels/Deep/c.xml", Bytes("ccc"), 0x01D0000012345678ull);
    w.AddEntry(base + "/Data/Levels/d.png", Bytes("d"));
    w.AddEntry(base + "/Data/e.txt", Bytes("e"));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir.file("m.pak"), error));
    // The real files use lower-case folders, matched by patterns written in other cases.
    WriteFile(dir.file("data/levels/z.xml"), "zz");
    WriteFile(dir.file("data/levels/y.txt"), "y");

    PakInterface pak;
    ASSERT_TRUE(pak.AddArchiveFile(dir.file("m.pak")));

    auto search = [&](const std::string& pattern) {
        std::vector<std::string> names;
        Wren::PakFindData data;
        Wren::PakFindHandle h = pak.FindFirstEntry(pattern, &data);
        // The invalid handle means nothing matched; no close is needed then.
        if (h == Wren::kPakInvalidFindHandle)
            return names;
        do {
            // Only the last name component is reported, not the full entry path.
            names.push_back(data.mFileName);
            if (data.mFileName == "c.xml") {
                EXPECT_EQ(data.mFileSizeLow, 3u);
                EXPECT_EQ(data.mLastWriteTime, 0x01D0000012345678ull);
            }
        } while (pak.FindNextEntry(h, &data) && names.size() < 50);
        EXPECT_TRUE(pak.CloseFind(h));
        return names;
    };
    using V = std::vector<std::string>;
    // Archive matches come first in key order, including c.xml from the deeper folder; z.xml from
    // disk follows, while d.png and y.txt do not match.
    EXPECT_EQ(search(base + "/DATA/LEVELS/*.XML"), (V{"a.xml", "b.xml", "c.xml", "z.xml"}));
    EXPECT_EQ(search(base + "\\data\\levels\\*.xml"), (V{"a.xml", "b.xml", "c.xml", "z.xml"}));
    // Key order: "DATA\\E.TXT" sorts before "DATA\\LEVELS\\...", "D.PNG" before "DEEP\\".
    EXPECT_EQ(search(base + "/Data/*"), (V{"e.txt", "a.xml", "b.xml", "d.png", "c.xml", "levels"}));
    EXPECT_EQ(search(base + "/Data/*.*"), (V{"e.txt", "a.xml", "b.xml", "d.png", "c.xml", "levels"}));
    EXPECT_EQ(search(base + "/Data/Levels/a.xml"), V{}); // no star: the file system only, which lacks it
    EXPECT_EQ(search(base + "/Data/Levels/z.xml"), V{"z.xml"});
    EXPECT_EQ(search(base + "/nothing/*"), V{});
}

} // namespace

namespace {

TEST(PakRead, RealFilesInTextModeDropCarriageReturnsLikeArchiveEntries)
{
    testsupport::TempDir dir;
    WriteFile(dir.file("t.txt"), "A\r\nB\r\n");
    PakInterface pak;
    struct Case {
        const char* mode;
        std::vector<int> chars;
        const char* firstLine;
    } cases[] = {
        {"r", {65, 10, 66, 10}, "A\n"},
        {"rt", {65, 10, 66, 10}, "A\n"},
        {"rb", {65, 13, 10, 66, 13, 10}, "A\r\n"},
    };
    for (const Case& c : cases) {
        PakFile* f = pak.OpenFile(dir.file("t.txt"), c.mode);
        ASSERT_NE(f, nullptr);
        std::vector<int> got;
        for (int ch; (ch = pak.GetFileChar(f)) != -1;)
            got.push_back(ch);
        EXPECT_EQ(got, c.chars) << c.mode;
        EXPECT_NE(pak.IsFileAtEnd(f), 0);
        // SeekFile returns 0 for a real file as well.
        EXPECT_EQ(pak.SeekFile(f, 0, 0), 0);
        char line[16];
        ASSERT_NE(pak.GetFileLine(line, sizeof line, f), nullptr);
        EXPECT_STREQ(line, c.firstLine) << c.mode;
        pak.SeekFile(f, 0, 0);
        EXPECT_EQ(ReadAll(pak, f), "A\r\nB\r\n") << c.mode; // block reads deliver every byte
        // The position counts bytes, so it is 6 in every mode.
        EXPECT_EQ(pak.TellFile(f), 6);
        pak.CloseFile(f);
    }
}

} // namespace
