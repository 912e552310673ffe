// Saved classes of the object-stream fuzz target and of the program that writes its seeds:
// a node with every kind of reference (counted, shared, weak, polymorphic) and a leaf.
// The seeds in fuzz/seeds/object_stream/ are written by the base_tests case
// ObjectStreamSeeds.WriteSeedsOnRequest (run with GLOAM_WRITE_SEEDS=1).
#pragma once

#include "base/factory.h"
#include "base/io_refs.h"
#include "base/io_stream.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <set>
#include <string>
#include <vector>

namespace fuzz_objects {

class Node;

// Every live node, so that a harness can break the cycles a stream may build.
inline std::set<Node*>& live_nodes()
{
    static std::set<Node*> nodes;
    return nodes;
}

class Leaf : public ravel::io::Object {
public:
    void save(ravel::io::OStream& os) const override
    {
        os.write_u8(0);
        os.write_i32(value);
        os.write_string_list(words);
    }
    void load(ravel::io::IStream& is) override
    {
        std::uint8_t version = 0;
        is.read_u8(version);
        is.read_i32(value);
        is.read_string_list(words);
    }
    std::int32_t value = 0;
    std::vector<std::string> words;
};

class Node : public ravel::io::Object {
public:
    Node() { live_nodes().insert(this); }
    ~Node() override { live_nodes().erase(this); }

    void save(ravel::io::OStream& os) const override
    {
        os.write_u8(1);
        os.write_i32(value);
        os.write_string(name);
        os.write_wstring(title);
        os.write_vec2f(position);
        os.write_count(children.size());
        for (const auto& c : children)
            ravel::io::write_refs(os, c);
        ravel::io::write_refs(os, extra);
        ravel::io::write_shared_ptr(os, shared);
        ravel::io::write_weak_ptr(os, back);
    }
    void load(ravel::io::IStream& is) override
    {
        std::uint8_t version = 0;
        is.read_u8(version);
        is.read_i32(value);
        is.read_string(name);
        is.read_wstring(title);
        is.read_vec2f(position);
        std::uint32_t n = 0;
        if (!is.read_count(n, 8))
            return;
        for (std::uint32_t i = 0; i < n && is.good(); ++i) {
            ravel::RefsPtr<Node> c;
            ravel::io::read_refs(is, c);
            children.push_back(c);
        }
        if (version >= 1) {
            ravel::io::read_refs(is, extra);
            ravel::io::read_shared_ptr(is, shared);
            ravel::io::read_weak_ptr(is, back);
        }
    }

    std::int32_t value = 0;
    std::string name;
    std::wstring title;
    ravel::math::Point2f position;
    std::vector<ravel::RefsPtr<Node>> children;
    ravel::RefsPtr<ravel::io::Object> extra;
    boost::shared_ptr<Node> shared;
    boost::weak_ptr<Node> back;
};

inline ravel::Factory<Node, 3> node_factory("class ravel::fuzz::Node");
inline ravel::Factory<Leaf, 3> leaf_factory("class ravel::fuzz::Leaf");

// Drops every reference held by live nodes, then deletes the nodes nothing owns any more
// (reference cycles, which counted references cannot free by themselves).
inline void collect_nodes()
{
    std::vector<ravel::RefsPtr<Node>> children;
    std::vector<ravel::RefsPtr<ravel::io::Object>> extras;
    std::vector<boost::shared_ptr<Node>> shared;
    const std::vector<Node*> snapshot(live_nodes().begin(), live_nodes().end());
    for (Node* n : snapshot) {
        for (auto& c : n->children)
            children.push_back(std::move(c));
        n->children.clear();
        extras.push_back(std::move(n->extra));
        shared.push_back(std::move(n->shared));
        n->back.reset();
    }
    children.clear();
    extras.clear();
    shared.clear();
    const std::vector<Node*> left(live_nodes().begin(), live_nodes().end());
    for (Node* n : left)
        delete n;
}

} // namespace fuzz_objects
