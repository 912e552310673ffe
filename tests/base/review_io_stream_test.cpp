// Framed bodies whose length fields are patched after the file or memory buffer has already
// flushed or grown: the bytes must be the same as on a plain in-memory stream, and read back.
#include "base/factory.h"
#include "base/io_file_stream.h"
#include "base/io_stream.h"
#include "base/mem_buf.h"

#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ravel::io::IStream;
using ravel::io::Object;
using ravel::io::OStream;

namespace review_io {

// A body with a payload and nested untracked sub-objects (each one framed on its own).
class Chunk : public Object {
public:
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
        is.read_count(n, 4);
        for (std::uint32_t i = 0; i < n; ++i)
            kids.emplace_back(is.load_object_as<Chunk>());
    }
    std::string payload;
    std::vector<std::shared_ptr<Chunk>> kids;  // copyable, as factories require
};

ravel::Factory<Chunk, 3> chunk_factory("class review_io::Chunk");

std::unique_ptr<Chunk> chunk(std::size_t size, char fill)
{
    auto c = std::make_unique<Chunk>();
    c->payload.assign(size, fill);
    return c;
}

// Bodies of several buffer sizes, nested three deep.
std::unique_ptr<Chunk> big_tree()
{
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
    if (a.payload != b.payload || a.kids.size() != b.kids.size())
        return false;
    for (std::size_t i = 0; i < a.kids.size(); ++i)
        if (!a.kids[i] || !b.kids[i] || !same_tree(*a.kids[i], *b.kids[i]))
            return false;
    return true;
}

using testsupport::read_file;

}  // namespace review_io

using namespace review_io;

TEST(FramedBodies, FileAndMemoryBuffersPatchLengthsLikeAPlainStream)
{
    const auto tree = big_tree();
    std::stringbuf plain;
    {
        OStream os(&plain);
        os.save_object(tree.get());
        os.save_object(tree.get());  // a reference to the same object
        ASSERT_TRUE(os.good());
    }
    const std::string content = plain.str();
    // The first body length is the whole root body: everything but the id, the record and the length itself.
    const std::size_t record = 4 + 4 + 4 + std::string("class review_io::Chunk").size();
    std::uint32_t root_length = 0;
    std::memcpy(&root_length, content.data() + record, 4);
    EXPECT_EQ(root_length, content.size() - record - 4 - 4);

    testsupport::TempDir dir;
    const std::string path = dir.file("tree.dat");
    {
        ravel::io::OFStream os(path, 18, 13);
        os.save_object(tree.get());
        os.save_object(tree.get());
        EXPECT_TRUE(os.close());
    }
    EXPECT_EQ(read_file(path), std::string("ravel::io::Stream") + std::string("\x02\0\0\0", 4) + content);

    ravel::io::MemBuf mem;
    {
        OStream os(&mem);
        os.save_object(tree.get());
        os.save_object(tree.get());
        ASSERT_TRUE(os.good());
    }
    ASSERT_EQ(mem.size(), content.size());
    EXPECT_EQ(std::string(mem.data(), mem.size()), content);

    // Both read back with every body check passing.
    {
        ravel::io::IFStream is(path, 1, 13);
        std::unique_ptr<Chunk> back(is.load_object_as<Chunk>());
        ASSERT_TRUE(back);
        EXPECT_TRUE(same_tree(*back, *tree));
        EXPECT_EQ(is.load_object(), back.get());
    }
    {
        mem.rewind();
        IStream is(&mem);
        std::unique_ptr<Chunk> back(is.load_object_as<Chunk>());
        ASSERT_TRUE(back);
        EXPECT_TRUE(same_tree(*back, *tree));
        EXPECT_EQ(is.load_object(), back.get());
    }
}
