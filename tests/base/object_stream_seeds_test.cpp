// The seed files of the object-stream fuzz target are valid streams of today's format: they
// load without failure and the current-form ones are written back byte for byte.
#include "../../fuzz/object_stream_classes.h"

#include "base/io_file_stream.h"

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testsupport::read_file;

// Seeds are read from the source tree, so these tests and the writer below use the same files.
const std::string seeds = testsupport::source_dir() + "/fuzz/seeds/object_stream/";

// A stream holds roots in pairs, a RefsPtr and then a boost::shared_ptr, repeated for as many
// pairs as it has.
struct Roots {
    std::vector<ravel::RefsPtr<fuzz_objects::Node>> refs;
    std::vector<boost::shared_ptr<fuzz_objects::Node>> shared;
};

Roots read_roots(ravel::io::IStream& is)
{
    Roots r;
    // The loop stops when the stream fails or has no bytes left; the caller checks good() to tell
    // the two apart.
    while (is.good() && is.bytes_left() > 0) {
        r.refs.emplace_back();
        ravel::io::read_refs(is, r.refs.back());
        r.shared.emplace_back();
        ravel::io::read_shared_ptr(is, r.shared.back());
    }
    return r;
}

} // namespace

TEST(ObjectStreamSeeds, CurrentFilesLoadAndWriteBackUnchanged)
{
    testsupport::TempDir dir;
    for (const char* name : {"single.dat", "graph.dat"}) {
        SCOPED_TRACE(name);
        const std::string original = read_file(seeds + name);
        ASSERT_FALSE(original.empty());
        Roots roots;
        {
            ravel::io::IFStream is(seeds + name, 1, 13);
            roots = read_roots(is);
            EXPECT_TRUE(is.good());
        }
        ASSERT_FALSE(roots.refs.empty());
        ASSERT_TRUE(roots.refs[0]);
        // The copy goes to a temporary folder, so the seeds in the source tree are never
        // overwritten.
        const std::string copy = dir.file(name);
        {
            // Scoping the writer ends it before read_file below reads the copy back.
            ravel::io::OFStream os(copy, 18, 13);
            for (std::size_t i = 0; i < roots.refs.size(); ++i) {
                ravel::io::write_refs(os, roots.refs[i]);
                ravel::io::write_shared_ptr(os, roots.shared[i]);
            }
        }
        // Byte equality shows that reading and writing undo each other for these files, shared and
        // circular references included.
        EXPECT_EQ(read_file(copy), original);
        // Dropping the roots releases this test's holds on the nodes before collect_nodes runs; in
        // graph.dat, a and b point at each other.
        roots = Roots();
        fuzz_objects::collect_nodes();
    }
}

TEST(ObjectStreamSeeds, SkippedAndLegacyFilesLoad)
{
    {
        // Opened with bad | fail as its last argument, this stream gives no object and the state
        // skipped for the unknown class, and reading can carry on after it.
        ravel::io::IFStream is(seeds + "unknown.dat", 1, ravel::io::Stream::bad | ravel::io::Stream::fail);
        EXPECT_EQ(is.load_object(), nullptr);
        EXPECT_EQ(is.rdstate(), ravel::io::Stream::skipped);
        // The marker starts at 1, so reading 0 proves the read took place; the writer puts a 0
        // right after the unknown object.
        std::uint32_t marker = 1;
        EXPECT_TRUE(is.read_u32(marker));
        EXPECT_EQ(marker, 0u);
        // After the skipped object, the single known Node root still loads.
        Roots roots = read_roots(is);
        EXPECT_TRUE(is.good());
        ASSERT_EQ(roots.refs.size(), 1u);
        EXPECT_TRUE(roots.refs[0]);
    }
    {
        ravel::io::IFStream is(seeds + "legacy.dat", 1, 13);
        // legacy.dat is written by hand below with no header, so the stream must see it as
        // unframed.
        EXPECT_FALSE(is.is_framed());
        std::unique_ptr<ravel::io::Object> leaf(is.load_object());
        ASSERT_TRUE(leaf);
        // 5 is the value written after the class name when legacy.dat is made.
        EXPECT_EQ(static_cast<fuzz_objects::Leaf*>(leaf.get())->value, 5);
    }
    fuzz_objects::collect_nodes();
}

// Writes the seed files again (run with GLOAM_WRITE_SEEDS=1); otherwise does nothing.
TEST(ObjectStreamSeeds, WriteSeedsOnRequest)
{
    // Skipped by default, since it rewrites the source-tree files that the other tests compare
    // against.
    if (!std::getenv("GLOAM_WRITE_SEEDS"))
        GTEST_SKIP() << "set GLOAM_WRITE_SEEDS=1 to write the fuzz seeds";
    using namespace fuzz_objects;
    using ravel::RefsPtr;
    // Writes roots in the pairs read_roots expects; where sps is shorter, a null shared_ptr
    // completes the pair, as in single.dat.
    auto write_roots = [](ravel::io::OStream& os, const std::vector<RefsPtr<Node>>& roots,
                          const std::vector<boost::shared_ptr<Node>>& sps) {
        for (std::size_t i = 0; i < roots.size(); ++i) {
            ravel::io::write_refs(os, roots[i]);
            ravel::io::write_shared_ptr(os, i < sps.size() ? sps[i] : boost::shared_ptr<Node>());
        }
    };
    { // one node with a leaf, strings and a wide title
        RefsPtr<Node> n(new Node());
        n->value = 7;
        n->name = "first";
        // A non-ASCII wide character puts the wide-string form into the seed.
        n->title = L"T\u00e9st";
        n->position = {1.5f, -2.0f};
        Leaf* leaf = new Leaf();
        leaf->value = 3;
        leaf->words = {"a", "bc"};
        n->extra.reset(leaf);
        ravel::io::OFStream os(seeds + "single.dat");
        write_roots(os, {n}, {});
    }
    { // shared children, a cycle, shared and weak pointers
        RefsPtr<Node> a(new Node()), b(new Node()), c(new Node());
        // b appears twice among a's children, and a and b point at each other, so the seed holds
        // repeated and circular references.
        a->children = {b, c, b};
        b->children = {a};
        boost::shared_ptr<Node> s(new Node());
        s->name = "shared";
        a->shared = s;
        c->shared = s;
        b->back = s;
        ravel::io::OFStream os(seeds + "graph.dat");
        // Both shared roots are the same s, which a and c also hold, so one shared object is
        // reached from several places.
        write_roots(os, {a, c}, {s, s});
    }
    { // an object of an unknown class, a marker, then a known one
        RefsPtr<Node> n(new Node());
        Leaf l;
        ravel::io::OFStream os(seeds + "unknown.dat");
        // A Leaf is saved under a class name the reader does not know, which gives unknown.dat its
        // skipped object.
        os.save_object(&l, "class ravel::fuzz::Unknown");
        os.write_u32(0);
        write_roots(os, {n}, {});
    }
    { // a legacy stream: no header, no body lengths
        const std::string name = "class ravel::fuzz::Leaf";
        std::string bytes;
        // Appends v lowest byte first, four bytes in all.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        u32(2);
        u32(static_cast<std::uint32_t>(name.size()));
        bytes += name;
        // The class name is followed by a zero byte.
        bytes.push_back(0);
        u32(5);
        u32(0);
        // Written with std::ofstream, not OFStream, so the bytes are exactly those built above,
        // with no header or lengths added.
        std::ofstream(seeds + "legacy.dat", std::ios::binary) << bytes;
    }
    collect_nodes();
}
