// Object references, factory records, counted references and shared pointers in object streams.
#include "base/factory.h"
#include "base/io_refs.h"
#include "base/io_stream.h"
#include "base/log.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/little_endian.h"

using ravel::RefsPtr;
using ravel::io::Failure;
using ravel::io::IStream;
using ravel::io::Object;
using ravel::io::OStream;
using ravel::io::Stream;

// The tests live in the namespace of their types too: a using-directive at file scope would reach the
// other sources of the test program's batch.
namespace refs_test {

// Number of Node objects now alive: each constructor adds one and the destructor takes one away,
// so tests compare it before and after to show that a load, or a failed load, leaks nothing.
int alive = 0;

// A saved node with counted children.
class Node : public Object {
public:
    Node() { ++alive; }
    explicit Node(std::int32_t v) : value(v) { ++alive; }
    ~Node() override { --alive; }
    // Writes a version byte, the value and the child count, then each child as a counted
    // reference; a Node without children thus has the 9-byte body (1 + 4 + 4) that the byte tests
    // build by hand.
    void save(OStream& os) const override
    {
        os.write_u8(0);
        os.write_i32(value);
        os.write_count(children.size());
        for (const auto& c : children)
            ravel::io::write_refs(os, c);
    }
    // Reads in the order save wrote; a child whose id was already read loads as that same object,
    // which is how a self-reference comes back as a cycle.
    void load(IStream& is) override
    {
        std::uint8_t version = 0;
        std::uint32_t n = 0;
        is.read_u8(version);
        is.read_i32(value);
        is.read_count(n, 8);
        for (std::uint32_t i = 0; i < n; ++i) {
            RefsPtr<Node> c;
            ravel::io::read_refs(is, c);
            children.push_back(c);
        }
    }
    std::int32_t value = 0;
    std::vector<RefsPtr<Node>> children;
};

// Another class, unrelated to Node.
class Leaf : public Object {
public:
    // The body is the value alone, 4 bytes; the default 5 is the trailing u32le(5) in the expected
    // bytes of the record tests.
    void save(OStream& os) const override { os.write_i32(v); }
    void load(IStream& is) override { is.read_i32(v); }
    std::int32_t v = 5;
};

// A class whose load reads a chosen number of bytes fewer or more than its save wrote.
int skew = 0;
// save writes 8 bytes (two u32 values) while load reads 8 + skew, so a negative skew leaves part
// of the body unread and a positive one reads past its end.
class Skewed : public Object {
public:
    void save(OStream& os) const override
    {
        os.write_u32(1);
        os.write_u32(2);
    }
    void load(IStream& is) override
    {
        std::uint8_t b[16];
        is.read_raw(b, static_cast<std::size_t>(8 + skew));
    }
};

// A holder of shared pointers.
class Shared : public Object {
public:
    // The tests point a and b at one Node and w at it too; reading them back must give one shared
    // count, not two owners.
    void save(OStream& os) const override
    {
        ravel::io::write_shared_ptr(os, a);
        ravel::io::write_shared_ptr(os, b);
        ravel::io::write_weak_ptr(os, w);
    }
    void load(IStream& is) override
    {
        ravel::io::read_shared_ptr(is, a);
        ravel::io::read_shared_ptr(is, b);
        ravel::io::read_weak_ptr(is, w);
    }
    boost::shared_ptr<Node> a, b;
    boost::weak_ptr<Node> w;
};

// Registers each test class under the name its records carry; the byte tests spell these names
// out, so renaming one changes the expected streams.
ravel::Factory<Node, 3> node_factory("class refs_test::Node");
ravel::Factory<Leaf, 3> leaf_factory("class refs_test::Leaf");
ravel::Factory<Skewed, 3> skewed_factory("class refs_test::Skewed");
ravel::Factory<Shared, 3> shared_factory("class refs_test::Shared");

using testsupport::u32le;

// The record that brings in a factory name the first time a stream writes it: a zero, the name's
// length, then the name. A name already written appears instead as its index, counted from 1 in
// order of first use, as the factory record tests show.
std::string record(const std::string& name) { return u32le(0) + u32le(static_cast<std::uint32_t>(name.size())) + name; }

// Breaks the cycles of a loaded graph so that it can go.
void break_cycles(const RefsPtr<Node>& root)
{
    std::vector<RefsPtr<Node>> all;
    std::set<Node*> seen;
    // Visits each node once, keyed by address, so a cycle cannot recurse forever; all holds a
    // counted reference to every node, so none is destroyed while children are being cleared.
    std::function<void(const RefsPtr<Node>&)> walk = [&](const RefsPtr<Node>& n) {
        if (!n || !seen.insert(n.get()).second)
            return;
        all.push_back(n);
        for (const auto& c : n->children)
            walk(c);
    };
    walk(root);
    // Clearing the children drops the references the graph holds on itself, so the nodes go once
    // all and the caller's references are released.
    for (auto& n : all)
        n->children.clear();
}

// Three writes: a new object, the same object again, then another. In the expected bytes, id 2
// carries the Node record and its 9-byte body, and id 3 is its count block, recorded under "long"
// with 4 bytes holding the stored count 0. The repeat writes only ids 2 and 3. The second object,
// id 4, names Node by index 1, and its block, id 5, names "long" by index 2.
TEST(ObjectRefs, CountedReferenceHasTheDocumentedBytesAndRepeatsAsIds)
{
    RefsPtr<Node> n(new Node(7));
    std::stringbuf buf;
    {
        OStream os(&buf);
        ravel::io::write_refs(os, n);
        ravel::io::write_refs(os, n);
        RefsPtr<Node> other(new Node(8));
        ravel::io::write_refs(os, other);
        ASSERT_TRUE(os.good());
    }
    const std::string body = std::string(1, '\0') + u32le(7) + u32le(0);
    const std::string expected = u32le(2) + record("class refs_test::Node") + u32le(9) + body + // object
                                 u32le(3) + record("long") + u32le(4) + u32le(0) +              // its block
                                 u32le(2) + u32le(3) +                                          // again: ids only
                                 u32le(4) + u32le(1) + u32le(9) + std::string(1, '\0') + u32le(8) + u32le(0) +
                                 u32le(5) + u32le(2) + u32le(4) + u32le(0);
    EXPECT_EQ(buf.str(), expected);
    EXPECT_EQ(n.use_count(), 1); // the stored count is 0, the live one is untouched

    // The second read finds ids 2 and 3 already loaded and returns the object and block the first
    // read made, so a and b share an address.
    IStream is(&buf);
    RefsPtr<Node> a, b, c;
    ravel::io::read_refs(is, a);
    ravel::io::read_refs(is, b);
    ravel::io::read_refs(is, c);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(c->value, 8);
}

// With true, save_object writes the object untracked: the two untracked saves load as two separate
// objects, while of the two plain saves the second becomes a reference to the first.
TEST(ObjectRefs, NullUntrackedAndRepeatedObjects)
{
    Leaf leaf;
    std::stringbuf buf;
    {
        OStream os(&buf);
        os.save_object(nullptr);
        ravel::io::write_refs(os, RefsPtr<Node>());
        os.save_object(&leaf, true);
        os.save_object(&leaf, true);
        os.save_object(&leaf);
        os.save_object(&leaf);
    }
    IStream is(&buf);
    EXPECT_EQ(is.load_object(), nullptr);
    // A null object takes 4 bytes and a null counted reference 8 more, as the two stream positions
    // show.
    EXPECT_EQ(is.tellg(), std::streampos(4));
    RefsPtr<Node> none;
    ravel::io::read_refs(is, none);
    EXPECT_FALSE(none);
    EXPECT_EQ(is.tellg(), std::streampos(12));
    std::unique_ptr<Object> u1(is.load_object());
    std::unique_ptr<Object> u2(is.load_object());
    ASSERT_TRUE(u1 && u2);
    EXPECT_NE(u1.get(), u2.get());
    std::unique_ptr<Object> t1(is.load_object());
    // t2 is the same object as t1, so only t1 owns it; owning both would delete it twice.
    Object* t2 = is.load_object();
    EXPECT_EQ(t1.get(), t2);
    EXPECT_TRUE(is.good());
}

// A node that holds itself: writing must stop at the repeated id instead of recursing, and loading
// must give the child the very same object and count block.
TEST(ObjectRefs, SelfReferenceLoadsAsACycle)
{
    RefsPtr<Node> n(new Node(1));
    n->children.push_back(n);
    std::stringbuf buf;
    {
        OStream os(&buf);
        ravel::io::write_refs(os, n);
    }
    // The written graph is broken and released first, so alive reaching 0 shows its Node went; the
    // loaded copy is checked the same way below.
    break_cycles(n);
    n.release();
    EXPECT_EQ(alive, 0);

    RefsPtr<Node> back;
    {
        IStream is(&buf);
        ravel::io::read_refs(is, back);
    }
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children.size(), 1u);
    EXPECT_EQ(back->children[0].get(), back.get());
    EXPECT_EQ(back->children[0].refs(), back.refs());
    break_cycles(back);
    back.release();
    EXPECT_EQ(alive, 0);
}

// one and two share one count block. Within one stream the second write is ids only, so the reads
// share object and block; written to two separate streams, each copy loads with a block of its own
// and a use count of 1.
TEST(ObjectRefs, SharedBlocksStaySharedWithinOneStreamOnly)
{
    RefsPtr<Node> one(new Node(3));
    RefsPtr<Node> two = one;
    std::stringbuf same, first, second;
    {
        OStream os(&same);
        ravel::io::write_refs(os, one);
        ravel::io::write_refs(os, two);
        OStream o1(&first);
        ravel::io::write_refs(o1, one);
        OStream o2(&second);
        ravel::io::write_refs(o2, two);
    }
    RefsPtr<Node> a, b;
    {
        IStream is(&same);
        ravel::io::read_refs(is, a);
        ravel::io::read_refs(is, b);
    }
    EXPECT_EQ(a.get(), b.get());
    ASSERT_EQ(a.refs(), b.refs());
    EXPECT_EQ(a.refs()->use_count, 2);
    EXPECT_EQ(a.refs()->weak_count, 2);

    RefsPtr<Node> c, d;
    {
        IStream i1(&first);
        ravel::io::read_refs(i1, c);
        IStream i2(&second);
        ravel::io::read_refs(i2, d);
    }
    EXPECT_NE(c.refs(), d.refs());
    EXPECT_EQ(c.use_count(), 1);
}

// The writer must not keep the Node alive, so alive is back at before once s goes. After loading,
// a and b share one count of 2, the Node goes only when both are reset, and the weak pointer then
// expires.
TEST(ObjectRefs, SharedPointersShareOneCountAndDeleteOnce)
{
    const int before = alive;
    std::stringbuf buf;
    {
        Shared s;
        s.a.reset(new Node(11));
        s.b = s.a;
        s.w = s.a;
        OStream os(&buf);
        os.save_object(&s);
        ASSERT_TRUE(os.good());
    }
    EXPECT_EQ(alive, before);
    {
        std::unique_ptr<Shared> back;
        {
            IStream is(&buf);
            back.reset(static_cast<Shared*>(is.load_object_as<Shared>()));
            ASSERT_TRUE(back && back->a);
        }
        EXPECT_EQ(back->a.get(), back->b.get());
        EXPECT_EQ(back->a.use_count(), 2);
        EXPECT_EQ(back->w.lock().get(), back->a.get());
        EXPECT_EQ(alive, before + 1);
        back->a.reset();
        EXPECT_EQ(alive, before + 1);
        back->b.reset();
        EXPECT_EQ(alive, before);
        EXPECT_TRUE(back->w.expired());
    }
    EXPECT_EQ(alive, before);
}

// The owner is gone before reading, so nothing in the loaded data owns the Node; the reader keeps
// it alive while the stream exists, and it expires once is is destroyed.
TEST(ObjectRefs, WeakPointerReadFirstLivesUntilTheStreamEnds)
{
    boost::shared_ptr<Node> owner(new Node(4));
    boost::weak_ptr<Node> weak = owner;
    std::stringbuf buf;
    {
        OStream os(&buf);
        ravel::io::write_weak_ptr(os, weak);
    }
    owner.reset();
    boost::weak_ptr<Node> back;
    {
        IStream is(&buf);
        ravel::io::read_weak_ptr(is, back);
        EXPECT_FALSE(back.expired());
        EXPECT_EQ(back.lock()->value, 4);
    }
    EXPECT_TRUE(back.expired());
}

namespace {
// Returns the log text of the first channel that knows its path, or an empty string when none has
// written yet; tests search it for messages written by a load.
std::string log_text()
{
    // Every channel writes to the one process log; a channel knows its path once it has written.
    for (const ravel::LogChannel* channel : {&ravel::log_error, &ravel::log_io_warning, &ravel::log_io_error}) {
        const std::string path = channel->log_file_path();
        if (path.empty())
            continue;
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    return {};
}
} // namespace

// Saves two Leafs under a name no factory has, then a Node. With exceptions limited to bad and
// fail, the reader skips each unknown body, returns null and sets skipped; the repeat of the
// skipped id also loads as null, and the Node after them still loads intact.
TEST(ObjectRefs, UnknownClassIsSkippedWithMaskFiveAndRaisesWithThirteen)
{
    Leaf leaf;
    Node node(12);
    std::stringbuf buf;
    {
        OStream os(&buf);
        os.save_object(&leaf, "class refs_test::NeverRegistered");
        os.save_object(&leaf, "class refs_test::NeverRegistered"); // a reference to the skipped id
        os.save_object(&node);
    }
    {
        std::stringbuf in(buf.str());
        IStream is(&in);
        is.exceptions(Stream::bad | Stream::fail);
        EXPECT_EQ(is.load_object(), nullptr);
        EXPECT_EQ(is.rdstate(), Stream::skipped);
        EXPECT_EQ(is.load_object(), nullptr);
        std::unique_ptr<Object> n(is.load_object());
        ASSERT_TRUE(n);
        EXPECT_EQ(static_cast<Node*>(n.get())->value, 12);
        EXPECT_TRUE(is.good());
    }
    EXPECT_NE(log_text().find("Object skipped."), std::string::npos);
    EXPECT_NE(log_text().find("`class refs_test::NeverRegistered' factory not found."), std::string::npos);
    {
        // A fresh stream with its default exception mask throws on the first unknown object.
        std::stringbuf in(buf.str());
        IStream is(&in);
        EXPECT_THROW(is.load_object(), Failure);
        // The body was skipped before raising: id, record of the 32-character name, length, body.
        EXPECT_EQ(is.rdstate(), Stream::skipped);
        EXPECT_EQ(is.tellg(), std::streampos(4 + 8 + 32 + 4 + 4));
    }
}

TEST(ObjectRefs, BodyLengthIsChecked)
{
    Skewed s;
    std::stringbuf buf;
    {
        OStream os(&buf);
        os.save_object(&s);
    }
    // The saved body is 8 bytes, and the reader asks for 5, then 11. Eight zero bytes are appended
    // so the longer read does not run out of input, which leaves the body length check as the
    // thing that fails each load.
    for (int k : {-3, 3}) {
        SCOPED_TRACE(k);
        skew = k;
        std::stringbuf in(buf.str() + std::string(8, '\0'));
        IStream is(&in);
        EXPECT_THROW(is.load_object(), Failure);
        // Both bad and fail must be set, whatever other bits are.
        EXPECT_EQ(is.rdstate() & (Stream::bad | Stream::fail), Stream::bad | Stream::fail);
    }
    // With no skew the same bytes load normally; the log is read afterwards, so it holds the
    // messages of both failed runs.
    skew = 0;
    std::stringbuf in(buf.str());
    IStream is(&in);
    std::unique_ptr<Object> ok(is.load_object());
    EXPECT_TRUE(ok);
    const std::string log = log_text();
    EXPECT_NE(log.find("Object: class refs_test::Skewed - loaded less than must"), std::string::npos);
    EXPECT_NE(log.find("Object: class refs_test::Skewed - loaded more than must"), std::string::npos);
}

// Damaged records: every one fails the stream (mask 13 raises) and leaves nothing behind.
TEST(ObjectRefs, DamagedRecordsFail)
{
    // node and leaf are each a complete first record of their class with id 2; each case appends
    // one damaged part to them or builds a damaged record alone.
    const std::string node_body = std::string(1, '\0') + u32le(1) + u32le(0);
    const std::string node = u32le(2) + record("class refs_test::Node") + u32le(9) + node_body;
    const std::string leaf = u32le(2) + record("class refs_test::Leaf") + u32le(4) + u32le(5);
    struct Case {
        const char* what;
        std::string input;
    };
    // In order: a count block whose body is 5 bytes, then 0x7fffffff bytes, where 4 are written; a
    // block recorded under a class name instead of "long"; a block id equal to the object's own
    // id; a Leaf where a Node is asked for; an index past the one name read; names of length 0 and
    // 4097; a body cut to 3 of its 9 bytes; and a body length past the end of the input.
    const std::vector<Case> cases = {
        {"count block of size 5", node + u32le(3) + record("long") + u32le(5) + u32le(0) + "x"},
        {"count block of size 0x7fffffff", node + u32le(3) + record("long") + u32le(0x7FFFFFFF) + u32le(0)},
        {"count block of another type name", node + u32le(3) + record("class refs_test::Leaf") + u32le(4) + u32le(0)},
        {"blob id naming the object", node + u32le(2)},
        {"object of another class", leaf + u32le(3) + record("long") + u32le(4) + u32le(0)},
        {"factory index beyond those read", u32le(2) + u32le(7)},
        {"factory name length 0", u32le(2) + u32le(0) + u32le(0)},
        {"factory name length 4097", u32le(2) + u32le(0) + u32le(4097) + std::string(4097, 'a')},
        {"truncated body", u32le(2) + record("class refs_test::Node") + u32le(9) + std::string(3, '\0')},
        {"body length larger than the input",
         u32le(2) + record("class refs_test::Node") + u32le(0x7FFFFFF0) + node_body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = alive;
        {
            std::stringbuf in(c.input);
            IStream is(&in);
            RefsPtr<Node> r;
            // Each case must throw from read_refs, leave r empty and free any Node made before the
            // failure.
            EXPECT_THROW(ravel::io::read_refs(is, r), Failure);
            EXPECT_FALSE(r);
        }
        EXPECT_EQ(alive, before);
    }
}

TEST(ObjectRefs, SecondBlockForOneObjectIsRefused)
{
    // The same object id paired with two different new count blocks would give it two owners.
    const std::string node_body = std::string(1, '\0') + u32le(1) + u32le(0);
    // After the first object (id 2) and its block (id 3), the second reference pairs id 2 with a
    // new block id 4 recorded under "long" by index 2; only this second read must throw.
    const std::string input = u32le(2) + record("class refs_test::Node") + u32le(9) + node_body + u32le(3) +
                              record("long") + u32le(4) + u32le(0) + u32le(2) + u32le(4) + u32le(2) + u32le(4) +
                              u32le(0);
    const int before = alive;
    {
        std::stringbuf in(input);
        IStream is(&in);
        RefsPtr<Node> a, b;
        ravel::io::read_refs(is, a);
        ASSERT_TRUE(a);
        EXPECT_THROW(ravel::io::read_refs(is, b), Failure);
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(alive, before);
}

TEST(FactoryRecords, NamesAreWrittenOnceThenByIndex)
{
    Leaf l1, l2;
    std::stringbuf buf;
    {
        OStream os(&buf);
        os.save_object(&l1);
        os.save_object(&l2);
    }
    // The first Leaf, id 2, brings in its name with a zero and the length; the second, id 3,
    // writes only the index 1 before its body length 4 and value 5.
    const std::string expected =
        u32le(2) + record("class refs_test::Leaf") + u32le(4) + u32le(5) + u32le(3) + u32le(1) + u32le(4) + u32le(5);
    EXPECT_EQ(buf.str(), expected);

    // Two classes taking turns each keep their own index.
    Leaf l3, l4;
    Skewed s1, s2;
    std::stringbuf mixed;
    {
        OStream os(&mixed);
        for (const Object* o : std::initializer_list<const Object*>{&l3, &s1, &l4, &s2})
            os.save_object(o);
    }
    // Skewed's body length 8, then its two values. Leaf and Skewed get indexes 1 and 2 in order of
    // first use, and l4 and s2, ids 4 and 5, refer to them by these.
    const std::string skewedBody = u32le(8) + u32le(1) + u32le(2);
    EXPECT_EQ(mixed.str(), u32le(2) + record("class refs_test::Leaf") + u32le(4) + u32le(5) + u32le(3) +
                               record("class refs_test::Skewed") + skewedBody + u32le(4) + u32le(1) + u32le(4) +
                               u32le(5) + u32le(5) + u32le(2) + skewedBody);
}

TEST(FactoryRecords, LegacyStreamsReadWithoutLengths)
{
    // No header: records are length + name for a new name and 0 + index for a known one; no body lengths.
    const std::string name = "class refs_test::Leaf";
    // Leaf id 2 with its name length and name, then value 6; id 3 naming the known Leaf as 0 and
    // index 1, then value 8; then id 4 with 0 and index 0.
    const std::string input = u32le(2) + u32le(static_cast<std::uint32_t>(name.size())) + name + u32le(6) + u32le(3) +
                              u32le(0) + u32le(1) + u32le(8) + u32le(4) + u32le(0) + u32le(0);
    std::stringbuf buf(input);
    IStream is(&buf);
    // read_header finds no header in these bytes and leaves the stream unframed, so the records
    // that follow are read in the legacy form.
    is.read_header();
    EXPECT_FALSE(is.is_framed());
    std::unique_ptr<Object> a(is.load_object());
    std::unique_ptr<Object> b(is.load_object());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<Leaf*>(a.get())->v, 6);
    EXPECT_EQ(static_cast<Leaf*>(b.get())->v, 8);
    // A legacy index 0 behind the marker is an invalid id.
    EXPECT_THROW(is.load_object(), Failure);
}

// A factory registered under a shortened name is found by the long form, so the lookup compares
// normalised names; an unrelated name still finds nothing.
TEST(FactoryRecords, NormalisedNamesAndShadowedFactories)
{
    ravel::Factory<Leaf, 3> shortened("class ravel::g::ShortLeaf");
    EXPECT_EQ(ravel::find_factory(std::string("class ravel::graphics::ShortLeaf")), &shortened);
    EXPECT_EQ(ravel::find_factory(std::string("class ravel::graphics::Other")), nullptr);
    EXPECT_EQ(ravel::normalize_factory_name("windows::graphics::mathematics::scene_graph::direct3d::x"),
              "win::g::math::sg::d3d::x");

    // A second factory under a name already taken shadows the first while it lives, its next()
    // leads to the shadowed one, and once it is destroyed the lookup returns the first again.
    const ravel::AbstractFactory* first = ravel::find_factory(std::string("class refs_test::Leaf"));
    ASSERT_EQ(first, &leaf_factory);
    {
        ravel::Factory<Leaf, 3> second("class refs_test::Leaf");
        EXPECT_EQ(ravel::find_factory(std::string("class refs_test::Leaf")), &second);
        EXPECT_EQ(second.next(), &leaf_factory);
    }
    EXPECT_EQ(ravel::find_factory(std::string("class refs_test::Leaf")), &leaf_factory);
}

TEST(FactoryRecords, EmptyNameRaisesBeforeWriting)
{
    Leaf l;
    std::stringbuf buf;
    OStream os(&buf);
    EXPECT_THROW(os.save_object(&l, std::string()), ravel::Exception);
    EXPECT_EQ(buf.str(), u32le(2)); // the id went out, no record
}

// A base and a derived class held through pointers of both types.
class Base : public Object {
public:
    void save(OStream& os) const override { os.write_i32(state); }
    void load(IStream& is) override { is.read_i32(state); }
    std::int32_t state = 0;
};
class Derived : public Base {};
// early is written before the owners and late after them, so the reader meets the weak pointer
// once before the object it names has an owner and once after; both point into all, which holds
// Derived objects as Base.
class Holder : public Object {
public:
    void save(OStream& os) const override
    {
        ravel::io::write_weak_ptr(os, early);
        os.write_count(all.size());
        for (const auto& p : all)
            ravel::io::write_shared_ptr(os, p);
        ravel::io::write_weak_ptr(os, late);
    }
    void load(IStream& is) override
    {
        ravel::io::read_weak_ptr(is, early);
        std::uint32_t n = 0;
        is.read_count(n, 8);
        for (std::uint32_t i = 0; i < n; ++i) {
            boost::shared_ptr<Base> p;
            ravel::io::read_shared_ptr(is, p);
            all.push_back(p);
        }
        ravel::io::read_weak_ptr(is, late);
    }
    boost::weak_ptr<Derived> early, late;
    std::vector<boost::shared_ptr<Base>> all;
};
ravel::Factory<Derived, 3> derived_factory("class refs_test::Derived");
ravel::Factory<Holder, 3> holder_factory("class refs_test::Holder");

TEST(ObjectRefs, WeakPointersOfADerivedTypeMeetTheirBaseOwners)
{
    std::stringbuf buf;
    {
        Holder h;
        boost::shared_ptr<Derived> d(new Derived());
        d->state = 9;
        h.all.push_back(d);
        h.all.push_back(boost::shared_ptr<Base>(new Derived()));
        h.early = d;
        h.late = d;
        OStream os(&buf);
        os.save_object(&h);
        ASSERT_TRUE(os.good());
    }
    std::unique_ptr<Holder> back;
    {
        IStream is(&buf);
        back.reset(is.load_object_as<Holder>());
    }
    ASSERT_TRUE(back);
    ASSERT_EQ(back->all.size(), 2u);
    EXPECT_EQ(back->all[0]->state, 9);
    // Both weak pointers lock to the first owner, and its use count of 1 shows that the reader
    // keeps no extra owner once the stream is gone.
    EXPECT_EQ(back->early.lock(), back->all[0]);
    EXPECT_EQ(back->late.lock(), back->all[0]);
    EXPECT_EQ(back->all[0].use_count(), 1);
}

// Saves the nodes as counted references into a fresh stream; the bytes.
std::string save_nodes(const std::vector<RefsPtr<Node>>& nodes)
{
    // Each call writes into a new OStream, so the bytes of separate calls can be compared whole.
    std::stringbuf buf;
    OStream os(&buf);
    os.write_count(nodes.size());
    for (const auto& n : nodes)
        ravel::io::write_refs(os, n);
    EXPECT_TRUE(os.good());
    return buf.str();
}

// A graph large enough that the writer's tables keep their arrays for the next save of the
// thread: the next save (taking those arrays over) and a save on a thread without any give the
// same bytes, and reading them back keeps every shared node shared.
TEST(ObjectRefs, LargeGraphsKeepTheirBytesAndSharingFromSaveToSave)
{
    const int before = alive;
    {
        // Every third node after the first, i, also holds node i / 2 as a child: i = 3 holds node
        // 1 and i = 6 holds node 3. Node 3 is then both a child and a top-level entry, and must
        // load as one object with one block.
        constexpr int count = 12000;
        std::vector<RefsPtr<Node>> nodes;
        for (int i = 0; i < count; ++i) {
            nodes.emplace_back(new Node(i));
            if (i > 0 && i % 3 == 0)
                nodes.back()->children.push_back(nodes[static_cast<std::size_t>(i / 2)]);
        }
        const std::string first = save_nodes(nodes);
        const std::string again = save_nodes(nodes);
        std::string elsewhere;
        // A save on a new thread, whose writer has no arrays kept from before, must give the same
        // bytes as the second save on this thread, which takes over kept arrays.
        std::thread([&] { elsewhere = save_nodes(nodes); }).join();
        EXPECT_EQ(again, first);
        EXPECT_EQ(elsewhere, first);

        std::stringbuf buf(again);
        IStream is(&buf);
        std::uint32_t n = 0;
        ASSERT_TRUE(is.read_count(n, 8));
        ASSERT_EQ(n, static_cast<std::uint32_t>(count));
        std::vector<RefsPtr<Node>> back(n);
        for (auto& b : back)
            ravel::io::read_refs(is, b);
        ASSERT_TRUE(is.good());
        // A child must come back as the very object and count block that were read at position i /
        // 2.
        for (int i = 0; i < count; ++i) {
            const auto& b = back[static_cast<std::size_t>(i)];
            ASSERT_TRUE(b) << i;
            ASSERT_EQ(b->value, i);
            ASSERT_EQ(b->children.size(), nodes[static_cast<std::size_t>(i)]->children.size()) << i;
            if (!b->children.empty()) {
                const auto& shared = back[static_cast<std::size_t>(i / 2)];
                ASSERT_EQ(b->children[0].get(), shared.get()) << i;
                ASSERT_EQ(b->children[0].refs(), shared.refs()) << i;
            }
        }
    }
    EXPECT_EQ(alive, before);
}

// Classes with a version byte alone, for records of three classes in turn.
class Twig : public Object {
public:
    // Saves only a version byte, so Twig and Sprig have one-byte bodies; load starts version at 1
    // and overwrites it from the stream.
    void save(OStream& os) const override { os.write_u8(0); }
    void load(IStream& is) override
    {
        std::uint8_t version = 1;
        is.read_u8(version);
    }
};
ravel::Factory<Twig, 3> twig_factory("class refs_test::Twig");
class Sprig : public Twig {};
ravel::Factory<Sprig, 3> sprig_factory("class refs_test::Sprig");

// A class with no factory until a test makes one.
class Late : public Twig {};

// The writer keeps the names it found last: three classes in every order, counted references
// (whose block records name "long") between them, each object read back as its own class.
TEST(FactoryRecords, ClassesInAnyOrderKeepTheirOwnRecords)
{
    // Orders that repeat and interleave the kinds: 0 is a Node written as a counted reference,
    // which adds a "long" block record after it; 1 is a Sprig and 2 a Twig, both saved untracked.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 0, 1, 2}, {0, 0, 1, 1, 2, 2, 0}, {2, 1, 0, 1, 2, 0, 2}, {0, 1, 0, 2, 0, 1, 2, 2, 1, 0}};
    for (const auto& order : orders) {
        // kept holds each written Node, so every Node stays alive, with an address of its own, for
        // the whole of the writing.
        std::vector<RefsPtr<Object>> kept;
        std::stringbuf buf;
        {
            OStream os(&buf);
            for (int kind : order) {
                if (kind == 0) {
                    RefsPtr<Node> n(new Node(kind));
                    ravel::io::write_refs(os, n);
                    kept.push_back(RefsPtr<Object>(n));
                } else if (kind == 1) {
                    Sprig l;
                    os.save_object(&l, true);
                } else {
                    Twig t;
                    os.save_object(&t, true);
                }
            }
            ASSERT_TRUE(os.good());
        }
        IStream is(&buf);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == 0) {
                RefsPtr<Node> n;
                ravel::io::read_refs(is, n);
                EXPECT_TRUE(n) << "object " << i;
            } else {
                std::unique_ptr<Object> o(is.load_object());
                ASSERT_TRUE(o) << "object " << i;
                if (order[i] == 1) {
                    EXPECT_NE(dynamic_cast<Sprig*>(o.get()), nullptr) << "object " << i;
                } else {
                    // Sprig derives from Twig, so a Twig must pass the Twig cast and fail the
                    // Sprig one; that shows its record named Twig and not Sprig.
                    EXPECT_NE(dynamic_cast<Twig*>(o.get()), nullptr) << "object " << i;
                    EXPECT_EQ(dynamic_cast<Sprig*>(o.get()), nullptr) << "object " << i;
                }
            }
            ASSERT_TRUE(is.good()) << "object " << i;
        }
    }
}

// Writers look the factory of an object's class up by its type: a factory made or gone after a
// lookup is seen by the next one.
TEST(FactoryRecords, TypeLookupFollowsFactoriesComingAndGoing)
{
    // Late derives from Twig, yet a lookup by its type must not return Twig's factory. Once
    // late_factory exists it is found, on repeated lookups too. After it is destroyed, Late has no
    // factory again and factory_name_of finds no name for it.
    EXPECT_EQ(ravel::find_factory(typeid(Late)), nullptr);
    EXPECT_EQ(ravel::find_factory(typeid(Twig)), &twig_factory);
    {
        ravel::Factory<Late, 3> late_factory("class refs_test::Late");
        EXPECT_EQ(ravel::find_factory(typeid(Late)), &late_factory);
        EXPECT_EQ(ravel::find_factory(typeid(Twig)), &twig_factory);
        EXPECT_EQ(ravel::find_factory(typeid(Late)), &late_factory);
        Late l;
        EXPECT_EQ(ravel::factory_name_of(&l), "class refs_test::Late");
    }
    EXPECT_EQ(ravel::find_factory(typeid(Late)), nullptr);
    Late l;
    EXPECT_EQ(ravel::factory_name_of(&l), "");
}

} // namespace refs_test
