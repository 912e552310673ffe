// ravel::io::BasicFileBuf and FileBuf: buffering, putback, seeking and text positions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/file.h"
#include "base/file_buf.h"
#include "support/file_modes.h"
#include "support/files.h"
#include "support/temp_dir.h"

using ravel::AbstractFile;
using ravel::io::BasicFileBuf;
using ravel::io::FileBuf;

namespace {

using testsupport::read_file;
using testsupport::write_file;

using namespace testsupport::file_modes;

// A file in memory that records every call of read and write.
class MemoryFile : public AbstractFile {
public:
    // The file contents; writes past the end grow it.
    std::string data;
    // The offset shared by read, write and seek, like a real file position.
    std::size_t pos = 0;
    std::vector<int> writes;    // byte count of each write
    std::vector<int> reads;     // requested count of each read
    // Each write subtracts what it accepted, so once the allowance is used up every later write
    // stores nothing.
    int fail_writes_after = -1; // bytes accepted before writes fail; -1 never

    // Only trunc_ affects the data; every open rewinds to 0.
    bool do_open(const char*, int m) override
    {
        if (m & trunc_)
            data.clear();
        pos = 0;
        return true;
    }
    bool do_close() override { return true; }
    int size() override { return static_cast<int>(data.size()); }
    bool flush() override { return true; }
    int read(void* buffer, int count) override
    {
        reads.push_back(count);
        // Reads at most what remains after pos, so at the end the count is 0.
        const int n = std::min<int>(count, static_cast<int>(data.size() - pos));
        std::memcpy(buffer, data.data() + pos, static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return n;
    }
    int write(const void* buffer, int count) override
    {
        writes.push_back(count);
        int n = count;
        // A 4-byte write with an allowance of 2 stores 2 bytes, returns 2 and leaves the allowance
        // at 0.
        if (fail_writes_after >= 0) {
            n = std::min(n, fail_writes_after);
            fail_writes_after -= n;
        }
        // Grows the data before copying when the write runs past the end.
        if (pos + static_cast<std::size_t>(n) > data.size())
            data.resize(pos + static_cast<std::size_t>(n));
        std::memcpy(data.data() + pos, buffer, static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return n;
    }
    int seek(int offset, int origin) override
    {
        // Origins 0, 1 and 2 measure from the start, the current offset and the end.
        long long base = origin == 0   ? 0
                         : origin == 1 ? static_cast<long long>(pos)
                                       : static_cast<long long>(data.size());
        // An unknown origin or a target before the start returns -1 and leaves pos unchanged.
        if (origin < 0 || origin > 2 || base + offset < 0)
            return -1;
        pos = static_cast<std::size_t>(base + offset);
        return static_cast<int>(pos);
    }
    ravel::SystemErrorInfo* error_info() override { return nullptr; }
};

// Sets AbstractFile::page_size for one scope and restores the old value on destruction, so cases
// try page sizes without affecting other tests.
class PageSize {
public:
    explicit PageSize(unsigned n) : old_(AbstractFile::page_size) { AbstractFile::page_size = n; }
    ~PageSize() { AbstractFile::page_size = old_; }

private:
    unsigned old_;
};

} // namespace

// The buffer is a whole number of pages covering at least 4096 bytes: 3000 rounds to 6000 and 1024
// to 4096, while 4096, 5000 and 65536 stay as they are.
TEST(FileBufBuffers, InternalSizeIsAWholeNumberOfPagesOfAtLeast4096)
{
    struct Case {
        unsigned page;
        std::size_t size;
    } cases[] = {{4096, 4096}, {65536, 65536}, {3000, 6000}, {1024, 4096}, {5000, 5000}};
    MemoryFile probe; // fills page_size once before it is overridden
    for (const auto& c : cases) {
        PageSize page(c.page);
        MemoryFile f;
        f.data = "abc";
        f.open("mem", in | binary);
        BasicFileBuf buf;
        buf.bind(&f, "mem");
        // The first input fills the buffer, and the size of that buffer shows as the count of the
        // first file read.
        EXPECT_EQ('a', buf.sgetc());
        EXPECT_EQ(c.size, buf.internal_size()) << c.page;
        ASSERT_FALSE(f.reads.empty());
        EXPECT_EQ(static_cast<int>(c.size), f.reads.front());
    }
}

TEST(FileBufBuffers, UnbufferedOnlyWhenSetBeforeAnyInputOrOutput)
{
    MemoryFile f;
    f.open("mem", in | out | binary);
    BasicFileBuf buf;
    buf.bind(&f, "mem");
    // Called before any input or output, so the buffer becomes unbuffered.
    buf.pubsetbuf(nullptr, 0);
    std::ostream os(&buf);
    os << "hello" << std::flush;
    EXPECT_EQ("hello", f.data);
    // Unbuffered, each of the five characters of "hello" reaches the file in a 1-byte write.
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), f.writes);

    // Buffered: one write for the whole text at the flush.
    MemoryFile g;
    g.open("mem", in | out | binary);
    BasicFileBuf buffered;
    buffered.bind(&g, "mem");
    std::ostream gs(&buffered);
    gs << "hello" << std::flush;
    EXPECT_EQ((std::vector<int>{5}), g.writes);

    // After the first read setbuf changes nothing.
    MemoryFile h;
    h.data = "xyz";
    h.open("mem", in | binary);
    BasicFileBuf late;
    late.bind(&h, "mem");
    EXPECT_EQ('x', late.sbumpc());
    late.pubsetbuf(nullptr, 0);
    // The call was too late: still buffered, and 'y' comes from the same fill, so only one file
    // read happened.
    EXPECT_GE(late.internal_size(), 4096u);
    EXPECT_EQ('y', late.sbumpc());
    EXPECT_EQ(1u, h.reads.size());
}

// Output works only on a file opened for output, input only on one opened for input, and switching
// from reading to writing needs a real repositioning.
TEST(FileBufBuffers, ReadingAndWritingNeedTheFileModeAndASeekBetweenThem)
{
    MemoryFile ro;
    ro.data = "abc";
    ro.open("mem", in | binary);
    BasicFileBuf r;
    r.bind(&ro, "ro");
    // The read-only buffer rejects output without calling write.
    EXPECT_EQ(std::char_traits<char>::eof(), r.sputc('x'));
    EXPECT_TRUE(ro.writes.empty());
    EXPECT_STREQ("ro", r.name());

    MemoryFile wo;
    wo.open("mem", out | binary);
    BasicFileBuf w;
    w.bind(&wo, nullptr);
    // A null name is stored as an empty string.
    EXPECT_STREQ("", w.name());
    EXPECT_EQ(std::char_traits<char>::eof(), w.sgetc());

    MemoryFile rw;
    rw.data = "abcdef";
    rw.open("mem", in | out | binary);
    BasicFileBuf b;
    b.bind(&rw, "rw");
    EXPECT_EQ('a', b.sbumpc());
    EXPECT_EQ(std::char_traits<char>::eof(), b.sputc('X')); // still reading
    EXPECT_EQ(1, b.pubseekoff(0, std::ios_base::cur));      // a query keeps reading
    EXPECT_EQ(std::char_traits<char>::eof(), b.sputc('X'));
    // An absolute seek ends the reading phase, so the next sputc writes at offset 1.
    EXPECT_EQ(1, b.pubseekpos(1));
    EXPECT_EQ('X', b.sputc('X'));
    // sync pushes the pending X to the file, overwriting the 'b'.
    EXPECT_EQ(0, b.pubsync());
    EXPECT_EQ("aXcdef", rw.data);

    // A short write puts the buffer in the error state until a seek.
    MemoryFile bad;
    bad.fail_writes_after = 2;
    bad.open("mem", out | binary);
    BasicFileBuf e;
    e.bind(&bad, "bad");
    // At the flush only 2 of the 4 bytes are accepted.
    e.sputn("abcd", 4);
    EXPECT_EQ(-1, e.pubsync());
    EXPECT_TRUE(e.has_error());
    EXPECT_EQ(std::char_traits<char>::eof(), e.sputc('x'));
    bad.fail_writes_after = -1;
    // The allowance is lifted before the seek, which clears the error state.
    EXPECT_EQ(0, e.pubseekoff(0, std::ios_base::beg));
    EXPECT_FALSE(e.has_error());
}

TEST(FileBufPutback, PutbackAreaOverlaysTheGetArea)
{
    MemoryFile f;
    f.data = "ab";
    f.open("mem", in | binary);
    BasicFileBuf buf;
    buf.bind(&f, "mem");
    // Nothing is consumed yet, so the putback goes into a slot in front of the get area, and a
    // second putback overwrites that slot instead of stacking.
    EXPECT_EQ('a', buf.sgetc()); // fresh get area, nothing consumed
    EXPECT_EQ('x', buf.sputbackc('x'));
    EXPECT_EQ('y', buf.sputbackc('y')); // replaces x
    std::string got;
    for (int c; (c = buf.sbumpc()) != std::char_traits<char>::eof();)
        got += static_cast<char>(c);
    EXPECT_EQ("yab", got);

    // Inside the get area putting back steps back and stores a differing character.
    MemoryFile g;
    g.data = "abc";
    g.open("mem", in | binary);
    BasicFileBuf b2;
    b2.bind(&g, "mem");
    b2.sbumpc();
    b2.sbumpc();
    // Steps back over 'b' without changing it.
    EXPECT_EQ('b', b2.sungetc());
    // Steps back once more, over 'a', and stores 'Q' there because it differs, so reading resumes
    // with Q, then b.
    EXPECT_EQ('Q', b2.sputbackc('Q'));
    EXPECT_EQ('Q', b2.sbumpc());
    EXPECT_EQ('b', b2.sbumpc());

    // Not reading: nothing can be put back.
    BasicFileBuf idle;
    idle.bind(&g, "mem");
    // `idle` has done no input yet, so there is no get area to step back in.
    EXPECT_EQ(std::char_traits<char>::eof(), idle.sputbackc('z'));
}

// In text mode only offset 0 works, from the start or the end; in binary mode any offset inside
// the file works, also inside the current get area.
TEST(FileBufSeek, NonzeroOffsetsOnlyInBinaryMode)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("s.bin");
    write_file(path, "0123456789abcdef");

    FileBuf text(path.c_str(), in);
    ASSERT_TRUE(text.is_open());
    EXPECT_EQ(-1, text.pubseekoff(10, std::ios_base::beg));
    EXPECT_EQ(-1, text.pubseekpos(10));
    EXPECT_EQ(16, text.pubseekoff(0, std::ios_base::end));
    EXPECT_EQ(0, text.pubseekoff(0, std::ios_base::beg));

    FileBuf bin(path.c_str(), in | binary);
    EXPECT_EQ(10, bin.pubseekoff(10, std::ios_base::beg));
    EXPECT_EQ('a', bin.sbumpc());
    EXPECT_EQ(11, bin.pubseekoff(0, std::ios_base::cur));
    EXPECT_EQ(9, bin.pubseekoff(-2, std::ios_base::cur)); // inside the get area
    EXPECT_EQ('9', bin.sbumpc());
    EXPECT_EQ(14, bin.pubseekoff(-2, std::ios_base::end));
    EXPECT_EQ('e', bin.sbumpc());
    EXPECT_EQ(3, bin.pubseekpos(3));
    EXPECT_EQ('3', bin.sbumpc());
    // A target before the start fails.
    EXPECT_EQ(-1, bin.pubseekoff(-20, std::ios_base::end));

    FileBuf closed;
    EXPECT_EQ(-1, closed.pubseekoff(0, std::ios_base::beg));
    // A closed buffer reports -1 from in_avail: no characters can come.
    EXPECT_EQ(-1, closed.in_avail());
}

// Text reading drops the CR, but tellg still counts it: after "ab\r\n" the position is 4, not 3,
// and after the second line it is 8.
TEST(FileBufSeek, TextPositionsCountBothBytesOfEveryLineBreak)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("t.txt");
    write_file(path, "ab\r\ncd\r\nef");
    FileBuf buf(path.c_str(), in);
    std::istream is(&buf);
    std::string line;
    ASSERT_TRUE(std::getline(is, line));
    EXPECT_EQ("ab", line);
    EXPECT_EQ(4, is.tellg());
    ASSERT_TRUE(std::getline(is, line));
    EXPECT_EQ("cd", line);
    EXPECT_EQ(8, is.tellg());
    ASSERT_TRUE(std::getline(is, line));
    EXPECT_EQ("ef", line);
}

TEST(FileBufFile, WriteCloseReopenAndRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("w.txt");
    {
        // Text mode with truncation; the written line feeds must reach the file unchanged.
        FileBuf buf(path.c_str(), out | trunc_);
        ASSERT_TRUE(buf.is_open());
        std::ostream os(&buf);
        os << "line one\nline two\n" << 42;
        // Pending output reaches the file when the buffer is destroyed.
    }
    EXPECT_EQ("line one\nline two\n42", read_file(path)); // no CR added in text mode

    FileBuf buf;
    EXPECT_FALSE(buf.is_open());
    // A default-constructed FileBuf is closed, so close returns null.
    EXPECT_EQ(nullptr, buf.close());
    ASSERT_EQ(&buf, buf.open(path.c_str(), in | binary));
    EXPECT_STREQ("", buf.name()); // open keeps the stored name
    std::istream is(&buf);
    std::string a, b;
    int n = 0;
    is >> a >> b;
    EXPECT_EQ("line", a);
    EXPECT_EQ("one", b);
    // Buffered input remains after the two words.
    EXPECT_GT(buf.in_avail(), 0);
    // The first ignore skips the rest of line one, the second all of line two, leaving "42".
    is.ignore(100, '\n');
    is.ignore(100, '\n');
    is >> n;
    EXPECT_EQ(42, n);
    EXPECT_EQ(&buf, buf.close());
    EXPECT_FALSE(buf.is_open());

    // Opening a missing file fails but leaves an error record; opening it again returns null.
    FileBuf missing(dir.file("missing").c_str(), in);
    EXPECT_FALSE(missing.is_open());
    ASSERT_NE(nullptr, missing.error_info());
    EXPECT_EQ(nullptr, missing.open(dir.file("missing").c_str(), in));
}

TEST(FileBufFile, AttachedHandleStaysOpen)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("h.bin");
    auto h = platform::fs::open(path, platform::fs::Access::read_write, platform::fs::Creation::open_always);
    ASSERT_NE(ravel::File::invalid_handle, h);
    {
        // A buffer built on a handle writes through it but leaves it open, so the size query and
        // close that follow still work on the handle.
        FileBuf buf(h, out | binary);
        ASSERT_TRUE(buf.is_open());
        buf.sputn("data", 4);
    }
    // Destroying the buffer flushed the 4 bytes.
    EXPECT_EQ(4, platform::fs::size(h));
    EXPECT_TRUE(platform::fs::close(h));
    EXPECT_EQ("data", read_file(path));
}

namespace {

// Stores every character as two bytes: the character and its complement. Fixed width 2.
class TwoByteFacet : public std::codecvt<char, char, std::mbstate_t> {
protected:
    // Converts as many whole characters as fit in two-byte slots and returns partial when the
    // output runs out first.
    result do_out(std::mbstate_t&, const char* from, const char* from_end, const char*& from_next, char* to,
                  char* to_end, char*& to_next) const override
    {
        while (from < from_end && to_end - to >= 2) {
            *to++ = *from;
            *to++ = static_cast<char>(~*from);
            ++from;
        }
        from_next = from;
        to_next = to;
        return from == from_end ? ok : partial;
    }
    result do_in(std::mbstate_t&, const char* from, const char* from_end, const char*& from_next, char* to,
                 char* to_end, char*& to_next) const override
    {
        result r = ok;
        while (from < from_end && to < to_end) {
            // A lone last byte cannot form a character, so this is partial, not error.
            if (from_end - from < 2) {
                r = partial;
                break;
            }
            // The second byte must be the complement of the first; anything else is a conversion
            // error.
            if (from[1] != static_cast<char>(~from[0])) {
                r = error;
                break;
            }
            *to++ = from[0];
            from += 2;
        }
        from_next = from;
        to_next = to;
        return r;
    }
    // Reports a real conversion, so the buffer cannot bypass the facet.
    bool do_always_noconv() const noexcept override { return false; }
    // A fixed width of 2 external bytes per character; the seek results below rely on it,
    // character offset 2 becoming file offset 4.
    int do_encoding() const noexcept override { return 2; }
    int do_max_length() const noexcept override { return 2; }
};

// The locale owns the new facet.
std::locale two_byte_locale() { return std::locale(std::locale::classic(), new TwoByteFacet); }

} // namespace

TEST(FileBufConversion, FacetConvertsBothWaysAndSeeksInCharacters)
{
    MemoryFile f;
    f.open("mem", in | out | binary);
    {
        BasicFileBuf buf;
        // Imbued before bind, so the facet converts from the first write.
        buf.pubimbue(two_byte_locale());
        buf.bind(&f, "mem");
        std::ostream os(&buf);
        os << "hello" << std::flush;
    }
    // Five characters become ten bytes, each character followed by its complement.
    ASSERT_EQ(10u, f.data.size());
    EXPECT_EQ('h', f.data[0]);
    EXPECT_EQ(static_cast<char>(~'h'), f.data[1]);

    // Rewinds the memory file so the second buffer reads from the start.
    f.pos = 0;
    BasicFileBuf buf;
    buf.pubimbue(two_byte_locale());
    buf.bind(&f, "mem");
    EXPECT_EQ('h', buf.sbumpc());
    // Positions are file offsets: 10 bytes read, 4 characters of 2 bytes not yet taken.
    EXPECT_EQ(2, buf.pubseekoff(0, std::ios_base::cur));
    // Four characters, "ello", remain in the get area.
    EXPECT_EQ(4, buf.in_avail());
    EXPECT_EQ(4, buf.pubseekoff(2, std::ios_base::beg)); // offsets count characters
    EXPECT_EQ('l', buf.sbumpc());
    EXPECT_EQ('l', buf.sbumpc());
    EXPECT_EQ('o', buf.sbumpc());
    EXPECT_EQ(std::char_traits<char>::eof(), buf.sbumpc());

    // A damaged pair is a conversion error: end of file and the error state until a seek.
    f.data[5] = 'x';
    // Seeking to 0 restarts reading; the damaged second byte of the third pair stops conversion
    // after "he".
    EXPECT_EQ(0, buf.pubseekoff(0, std::ios_base::beg));
    std::string got;
    for (int c; (c = buf.sbumpc()) != std::char_traits<char>::eof();)
        got += static_cast<char>(c);
    EXPECT_EQ("he", got);
    EXPECT_TRUE(buf.has_error());

    // An odd trailing byte is an incomplete character at the end: end of file, no error.
    MemoryFile g;
    // One valid pair for 'a' followed by a single extra byte.
    g.data = std::string("a") + static_cast<char>(~'a') + "b";
    g.open("mem", in | binary);
    BasicFileBuf odd;
    odd.pubimbue(two_byte_locale());
    odd.bind(&g, "mem");
    EXPECT_EQ('a', odd.sbumpc());
    EXPECT_EQ(std::char_traits<char>::eof(), odd.sbumpc());
    EXPECT_FALSE(odd.has_error());
}
