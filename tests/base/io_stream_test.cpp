// Object streams: header, scalar and string encodings, state and failure behaviour.
#include "base/factory.h"
#include "base/io_file_stream.h"
#include "base/io_stream.h"
#include "base/math.h"
#include "base/mem_buf.h"

#include "support/files.h"
#include "support/little_endian.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ravel::io::Failure;
using ravel::io::IStream;
using ravel::io::Object;
using ravel::io::OStream;
using ravel::io::Stream;

namespace {

using testsupport::read_file;

// Builds a byte string from integer values, one char each, so a table like {0xAB, 1} becomes
// exactly those two bytes whatever the signedness of char.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

using testsupport::u32le;

// The 17-character text that opens a stream with a header; the tests expect a 4-byte little-endian
// flags word right after it, for example 2 for a framed stream.
const std::string header = std::string("ravel::io::Stream");

// A buffer that cannot tell its position or size (like a pipe).
class UnseekableBuf : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    // Returning -1 makes every seek and tell fail, so a reader on this buffer cannot compare a
    // count with the bytes left; the damage test relies on this to show which checks still hold
    // without a size.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

} // namespace

// An output with nothing written is still the header and flags 2; reading it back gives a framed
// stream whose first read finds no data.
TEST(ObjectStreamFile, EmptyOutputIsHeaderAndFramedFlag)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("empty.dat");
    {
        ravel::io::OFStream os(path, 18, 13);
        EXPECT_TRUE(os.good());
        EXPECT_TRUE(os.is_framed());
    }
    // The inner scope ends the OFStream first, so its bytes are in the file before it is read.
    EXPECT_EQ(read_file(path), header + bytes({2, 0, 0, 0}));

    ravel::io::IFStream is(path, 1, 13);
    EXPECT_TRUE(is.good());
    EXPECT_TRUE(is.is_framed());
    std::uint8_t b = 0;
    // Clearing the mask lets the failed read report false instead of raising, so EXPECT_FALSE can
    // see the result.
    is.exceptions(0);
    EXPECT_FALSE(is.read_u8(b));
    EXPECT_TRUE(is.failed());
}

TEST(ObjectStreamFile, MissingFileRaisesWithPathAndReopenWorks)
{
    testsupport::TempDir dir;
    const std::string missing = dir.file("nope.dat");
    try {
        ravel::io::IFStream is(missing, 1, 13);
        // Reached only if the constructor did not raise.
        FAIL() << "opening a missing file must raise";
    } catch (const Failure& f) {
        // The message must carry the file name, so a failure can be traced to its file.
        EXPECT_NE(std::string(f.what()).find("nope.dat"), std::string::npos) << f.what();
    }
    // Without the mask the stream just fails; a later open of a good file works.
    ravel::io::IFStream is;
    // A failed open on a default-built stream only sets the state, because the mask given is 0.
    is.open(missing, 1, 0);
    EXPECT_TRUE(is.failed());
    const std::string good = dir.file("good.dat");
    {
        // Default arguments still write a header that the reader below accepts.
        ravel::io::OFStream os(good);
        os.write_u32(77);
    }
    // Opening again on the same object after a failed open must clear the failure, or the read of
    // 77 would fail.
    is.open(good, 1, 13);
    std::uint32_t v = 0;
    EXPECT_TRUE(is.read_u32(v));
    EXPECT_EQ(v, 77u);
}

TEST(ObjectStreamFile, CreateAndOpenMakesFolders)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a/b/c.dat");
    ravel::io::OFStream os;
    ravel::io::OFStream::create_and_open(os, path);
    os.write_string("x");
    EXPECT_TRUE(os.close());
    // A string is its u32 byte count followed by the raw bytes: 1, then "x".
    EXPECT_EQ(read_file(path), header + bytes({2, 0, 0, 0}) + u32le(1) + "x");
}

// Every input the header reader meets: which ones are legacy, which fail, and the flags taken.
TEST(ObjectStreamHeader, InputsAndOutcomes)
{
    struct Case {
        const char* what;
        std::string input;
        bool raises;
        bool framed;
        std::uint32_t first_u32; // what the content starts with (when it does not raise)
    };
    // Short alias so the cases stay on one line each.
    const std::string h = header;
    // The third case shows that a partial header match followed by more bytes is legacy, and
    // reading restarts at offset 0. Its first four bytes 'r','a','v','e' read little-endian give
    // 0x65766172. The fourth case shows that only the four-byte prefix with nothing after it
    // raises.
    const std::vector<Case> cases = {
        {"empty input is legacy", "", false, false, 0},
        {"non-header bytes are legacy from offset 0", u32le(1234), false, false, 1234},
        {"first four header bytes then five more: legacy", "rave" + std::string("l::io"), false, false, 0x65766172},
        {"exactly the first four header bytes raise", "rave", true, false, 0},
        {"full text without flags raises", h, true, false, 0},
        {"flags 2: framed", h + u32le(2) + u32le(9), false, true, 9},
        {"flags 0: not framed", h + u32le(0) + u32le(9), false, false, 9},
        {"flags 3: framed, value 1 ignored", h + u32le(3) + u32le(9), false, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf(c.input);
        IStream is(&buf);
        if (c.raises) {
            EXPECT_THROW(is.read_header(), Failure);
            continue;
        }
        ASSERT_NO_THROW(is.read_header());
        EXPECT_EQ(is.is_framed(), c.framed);
        EXPECT_TRUE(is.good());
        // The empty input has no u32 to read; every other non-raising input starts with one.
        if (c.input.size() >= 4) {
            std::uint32_t v = 0;
            EXPECT_TRUE(is.read_u32(v));
            EXPECT_EQ(v, c.first_u32);
        }
    }
}

TEST(ObjectStreamEncoding, ScalarsStringsAndVectorsHaveTheirExactBytes)
{
    std::stringbuf buf;
    OStream os(&buf);
    os.write_u8(0xAB);
    os.write_bool(true);
    os.write_u32(0x01020304);
    os.write_i32(-2);
    os.write_float(1.5f);
    os.write_vec2f(ravel::math::Vector2f(1.0f, -1.0f));
    os.write_vec2i(ravel::math::Point2i(3, 4));
    os.write_vec3(ravel::math::Vector3i(5, 6, 7));
    os.write_string("abc");
    os.write_string("");
    os.write_wstring(L"A\u00e9\U0001F600");
    std::list<std::string> names = {"x", "yz"};
    os.write_string_list(names);
    ASSERT_TRUE(os.good());

    // -2 is 0xFFFFFFFE in two's complement, and 1.5f has the IEEE bits 0x3FC00000. An empty string
    // is just the count 0. The wide string's count 4 is in UTF-16 units, not characters: 'A', é,
    // and the surrogate pair D83D DE00 for U+1F600 make three characters but four units. A list is
    // its count, then each string.
    std::string expected =
        bytes({0xAB, 1}) + u32le(0x01020304) + u32le(0xFFFFFFFE) + u32le(0x3FC00000) + u32le(0x3F800000) +
        u32le(0xBF800000) + u32le(3) + u32le(4) + u32le(5) + u32le(6) + u32le(7) + u32le(3) + "abc" + u32le(0) +
        u32le(4) + bytes({'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}) + u32le(2) + u32le(1) + "x" + u32le(2) + "yz";
    EXPECT_EQ(buf.str(), expected);

    // The reader takes the same stringbuf, whose get area holds everything written above.
    IStream is(&buf);
    std::uint8_t u8 = 0;
    bool b = false;
    std::uint32_t u = 0;
    std::int32_t i = 0;
    float f = 0;
    ravel::math::Vector2f v2;
    ravel::math::Point2i p2;
    ravel::math::Vector3i v3;
    std::string s1, s2;
    std::wstring w;
    // The stale entry shows that reading a list replaces the contents rather than appending.
    std::vector<std::string> list = {"stale"};
    // The && chain stops at the first failed read, so every later value would stay at its default.
    EXPECT_TRUE(is.read_u8(u8) && is.read_bool(b) && is.read_u32(u) && is.read_i32(i) && is.read_float(f) &&
                is.read_vec2f(v2) && is.read_vec2i(p2) && is.read_vector3(v3) && is.read_string(s1) &&
                is.read_string(s2) && is.read_wstring(w) && is.read_string_list(list));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_TRUE(b);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(v2, ravel::math::Vector2f(1.0f, -1.0f));
    EXPECT_EQ(p2, ravel::math::Point2i(3, 4));
    EXPECT_EQ(v3, ravel::math::Vector3i(5, 6, 7));
    EXPECT_EQ(s1, "abc");
    EXPECT_EQ(s2, "");
    EXPECT_EQ(w, L"A\u00e9\U0001F600");
    EXPECT_EQ(list, (std::vector<std::string>{"x", "yz"}));
}

TEST(ObjectStreamEncoding, ReaderSpecialCounts)
{
    // 0xFFFFFFFF as a string count is an empty string of 4 bytes; any non-zero bool byte is true;
    // 0xFFFFFFFE as a list count is a marker followed by the real count.
    std::stringbuf buf(u32le(0xFFFFFFFF) + bytes({7}) + u32le(0xFFFFFFFE) + u32le(1) + u32le(1) + "q" +
                       u32le(0xFFFFFFFE) + u32le(0) + u32le(42));
    IStream is(&buf);
    // Starting from "old" shows the special count overwrites the string with an empty one.
    std::string s = "old";
    bool b = false;
    std::vector<std::string> list;
    std::vector<std::string> empty = {"x"};
    std::uint32_t tail = 0;
    EXPECT_TRUE(is.read_string(s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(is.read_bool(b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(is.read_string_list(list));
    EXPECT_EQ(list, std::vector<std::string>{"q"});
    EXPECT_TRUE(is.read_string_list(empty));
    EXPECT_TRUE(empty.empty());
    // Reading 42 here proves each special count consumed exactly its own bytes and no more.
    EXPECT_TRUE(is.read_u32(tail));
    EXPECT_EQ(tail, 42u);
}

// Damaged counts fail the stream before anything is sized from them.
TEST(ObjectStreamDamage, HugeCountsFailInsteadOfAllocating)
{
    struct Case {
        const char* what;
        std::string input;
        int kind; // 0 string, 1 wide string, 2 string list, 3 generic count of 12-byte elements
    };
    const std::vector<Case> cases = {
        {"string count near 4 GiB", u32le(0xFFFFFFF0) + "abc", 0},
        {"string count 2 GiB", u32le(0x80000000) + "abc", 0},
        {"wide string count", u32le(0x7FFFFFFF) + "ab", 1},
        {"string list count", u32le(0x40000000) + u32le(1) + "a", 2},
        {"string list count behind the marker", u32le(0xFFFFFFFE) + u32le(0x40000000), 2},
        {"element count", u32le(0x01000000) + std::string(100, 'x'), 3},
    };
    // Each case runs on a seekable and an unseekable buffer. The string cases must raise on both,
    // so their check cannot rest on knowing the size.
    for (bool seekable : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (seekable ? " (seekable)" : " (unseekable)"));
            std::unique_ptr<std::stringbuf> buf =
                seekable ? std::make_unique<std::stringbuf>(c.input) : std::make_unique<UnseekableBuf>(c.input);
            IStream is(buf.get());
            std::string s;
            std::wstring w;
            std::vector<std::string> list;
            std::uint32_t n = 0;
            switch (c.kind) {
            case 0: EXPECT_THROW(is.read_string(s), Failure); break;
            case 1: EXPECT_THROW(is.read_wstring(w), Failure); break;
            case 2: EXPECT_THROW(is.read_string_list(list), Failure); break;
            default:
                // Only a seekable reader can see that 0x01000000 elements of 12 bytes (201,326,592
                // bytes) cannot fit in the 100 bytes left.
                if (seekable)
                    EXPECT_THROW(is.read_count(n, 12), Failure);
                else
                    EXPECT_NO_THROW(is.read_count(n, 12)); // the elements' own reads fail later
                break;
            }
            // A capacity under 4 MiB (4,194,304 bytes) shows no buffer was sized from the damaged
            // count.
            EXPECT_LT(s.capacity(), 4u << 20);
            EXPECT_LT(w.capacity(), 4u << 20);
        }
    }
}

TEST(ObjectStreamState, FailedReadsKeepFailingAndLeaveTheVariable)
{
    std::stringbuf buf(bytes({1, 2}));
    IStream is(&buf);
    // With only bad in the mask, a short read sets fail and returns false instead of raising.
    is.exceptions(Stream::bad); // no raising on fail
    std::uint32_t v = 99;
    EXPECT_FALSE(is.read_u32(v));
    EXPECT_EQ(v, 99u);
    // Two bytes for a 4-byte read give eof and fail together.
    EXPECT_EQ(is.rdstate(), Stream::eof | Stream::fail);
    EXPECT_FALSE(is.read_u32(v));
    EXPECT_EQ(v, 99u);
    // With fail in the mask a read on the failed stream raises again.
    EXPECT_THROW(is.exceptions(Stream::default_exceptions), Failure);
    EXPECT_THROW(is.read_u32(v), Failure);
    EXPECT_EQ(v, 99u);
}

TEST(ObjectStreamState, WritesOnAFailedStreamChangeNothing)
{
    std::stringbuf buf;
    OStream os(&buf);
    os.write_u32(1);
    // Clearing the mask first keeps setstate(fail) from raising if fail is in the mask.
    os.exceptions(0);
    os.setstate(Stream::fail);
    const int state = os.rdstate();
    os.write_u32(2);
    os.write_string("abc");
    // Only the write made before the failure reached the buffer.
    EXPECT_EQ(buf.str(), u32le(1));
    EXPECT_EQ(os.rdstate(), state);
}

TEST(ObjectStreamState, NoBufferIsBad)
{
    IStream is(nullptr);
    // With no buffer, the bad bit is already set at construction, so the first read raises under
    // the default mask.
    EXPECT_EQ(is.rdstate() & Stream::bad, Stream::bad);
    std::uint8_t b = 0;
    EXPECT_THROW(is.read_u8(b), Failure);
    OStream os(nullptr);
    os.exceptions(0);
    EXPECT_FALSE(os.write_u8(1));
}

// Framed bodies whose length fields are patched after the file or memory buffer has already
// flushed or grown: the bytes must be the same as on a plain in-memory stream, and read back.
namespace framed_bodies {

// A body with a payload and nested untracked sub-objects (each one framed on its own).
class Chunk : public Object {
public:
    // The load below must read in the same order: version byte, payload, child count, then the
    // children.
    void save(OStream& os) const override
    {
        os.write_u8(0);
        os.write_string(payload);
        os.write_count(kids.size());
        for (const auto& k : kids)
            os.save_object(k.get(), true);
    }
    void load(IStream& is) override
    {
        std::uint8_t version = 0;
        std::uint32_t n = 0;
        is.read_u8(version);
        is.read_string(payload);
        // The 4 is the per-element size handed to the count check, as the damage test hands 12. A
        // count too large for the bytes left can then fail before the loop runs.
        is.read_count(n, 4);
        for (std::uint32_t i = 0; i < n; ++i)
            kids.emplace_back(is.load_object_as<Chunk>());
    }
    std::string payload;
    std::vector<std::shared_ptr<Chunk>> kids; // copyable, as factories require
};

// The registered name is written into the saved record; the length check in the test counts its 26
// characters.
ravel::Factory<Chunk, 3> chunk_factory("class framed_bodies::Chunk");

std::unique_ptr<Chunk> chunk(std::size_t size, char fill)
{
    auto c = std::make_unique<Chunk>();
    c->payload.assign(size, fill);
    return c;
}

// Bodies of several buffer sizes, nested three deep.
std::unique_ptr<Chunk> big_tree()
{
    // Payloads from 0 to 9000 bytes, nested three levels deep, so length fields are patched for
    // bodies of many sizes.
    auto root = chunk(3000, 'r');
    auto a = chunk(5000, 'a');
    a->kids.push_back(chunk(1, 'x'));
    a->kids.push_back(chunk(9000, 'y'));
    root->kids.push_back(std::move(a));
    root->kids.push_back(chunk(0, 'b'));
    root->kids.push_back(chunk(4093, 'c'));
    return root;
}

bool same_tree(const Chunk& a, const Chunk& b)
{
    // Structural equality; a null child on either side counts as a mismatch.
    if (a.payload != b.payload || a.kids.size() != b.kids.size())
        return false;
    for (std::size_t i = 0; i < a.kids.size(); ++i)
        if (!a.kids[i] || !b.kids[i] || !same_tree(*a.kids[i], *b.kids[i]))
            return false;
    return true;
}

} // namespace framed_bodies

using namespace framed_bodies;

TEST(FramedBodies, FileAndMemoryBuffersPatchLengthsLikeAPlainStream)
{
    const auto tree = big_tree();
    std::stringbuf plain;
    {
        OStream os(&plain);
        os.save_object(tree.get());
        // Saving the same pointer again must write a reference, so the load at the end returns the
        // object loaded first.
        os.save_object(tree.get()); // a reference to the same object
        ASSERT_TRUE(os.good());
    }
    const std::string content = plain.str();
    // The first body length is the whole root body: everything but the id, the record and the length itself.
    const std::size_t record = 4 + 4 + 4 + std::string("class framed_bodies::Chunk").size();
    std::uint32_t root_length = 0;
    std::memcpy(&root_length, content.data() + record, 4);
    // This makes content size = 38 + 4 + root body + 4, so the second save adds exactly 4 bytes
    // after the root body.
    EXPECT_EQ(root_length, content.size() - record - 4 - 4);

    testsupport::TempDir dir;
    const std::string path = dir.file("tree.dat");
    {
        ravel::io::OFStream os(path, 18, 13);
        os.save_object(tree.get());
        os.save_object(tree.get());
        EXPECT_TRUE(os.close());
    }
    // The file differs from the plain stream only by the leading header and flags 2.
    EXPECT_EQ(read_file(path), std::string("ravel::io::Stream") + std::string("\x02\0\0\0", 4) + content);

    ravel::io::MemBuf mem;
    {
        OStream os(&mem);
        os.save_object(tree.get());
        os.save_object(tree.get());
        ASSERT_TRUE(os.good());
    }
    // Checking the size first keeps the comparison from reading past the MemBuf's data.
    ASSERT_EQ(mem.size(), content.size());
    EXPECT_EQ(std::string(mem.data(), mem.size()), content);

    // Both read back with every body check passing.
    {
        ravel::io::IFStream is(path, 1, 13);
        std::unique_ptr<Chunk> back(is.load_object_as<Chunk>());
        ASSERT_TRUE(back);
        EXPECT_TRUE(same_tree(*back, *tree));
        // The second load resolves the reference to the object that back already owns.
        EXPECT_EQ(is.load_object(), back.get());
    }
    {
        // Rewinding the MemBuf is needed because it was left at the end of the writes.
        mem.rewind();
        IStream is(&mem);
        std::unique_ptr<Chunk> back(is.load_object_as<Chunk>());
        ASSERT_TRUE(back);
        EXPECT_TRUE(same_tree(*back, *tree));
        EXPECT_EQ(is.load_object(), back.get());
    }
}
