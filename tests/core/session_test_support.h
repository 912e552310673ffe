// Helpers shared by the core data tests: whole-file reads and object streams in memory.
#pragma once

#include "base/io_stream.h"
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace coretest {

using testsupport::read_file;
using testsupport::write_file;

// An object stream written into memory (header first) and read back.
struct MemOut {
    std::stringbuf buf{std::ios::out | std::ios::binary};
    ravel::io::OStream os{&buf};
    MemOut() { os.write_header(); }
    std::string bytes() const { return buf.str(); }
};

struct MemIn {
    std::stringbuf buf;
    ravel::io::IStream is;
    explicit MemIn(const std::string& bytes) : buf(bytes, std::ios::in | std::ios::binary), is(&buf)
    {
        is.read_header();
    }
};

} // namespace coretest

#include "core/session_env.h"
#include "framework/graphics/memory_image.h"

#include <boost/make_shared.hpp>

namespace coretest {

// A skin made of maps: pictures by path (counting the requests), attributes by
// node + "/@" + name, offsets by node, texts by id.
class FakeSkin : public ravel::gloam::core::SkinAccess {
public:
    ravel::gloam::core::ImagePtr image_by_path(const std::string& path, bool not_kept) override
    {
        ++requests[path];
        last_not_kept = not_kept;
        auto it = images.find(path);
        return it == images.end() ? ravel::gloam::core::ImagePtr() : it->second;
    }
    bool attribute_exist(const std::string& node, const std::string& attribute) override
    {
        return attributes.count(node + "/@" + attribute) != 0;
    }
    int int_value(const std::string& node, const std::string& attribute) override
    {
        return std::stoi(attributes.at(node + "/@" + attribute));
    }
    ravel::math::Point2i offset(const std::string& node) override { return offsets.at(node); }
    std::wstring text(const std::string& id) override
    {
        auto it = texts.find(id);
        return it == texts.end() ? std::wstring(id.begin(), id.end()) : it->second;
    }

    // A picture of the size filled with one colour.
    static ravel::gloam::core::ImagePtr picture(int w, int h, std::uint32_t argb = 0xFFFF0000u)
    {
        auto image = boost::make_shared<Wren::MemoryImage>();
        image->Create(w, h);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < w * h; ++i)
            bits[i] = argb;
        image->MarkBitsChanged();
        return image;
    }

    std::map<std::string, ravel::gloam::core::ImagePtr> images;
    std::map<std::string, int> requests;
    std::map<std::string, std::string> attributes;
    std::map<std::string, ravel::math::Point2i> offsets;
    std::map<std::string, std::wstring> texts;
    bool last_not_kept = false;
};

// Installs a skin for the scope of a test.
struct SkinScope {
    explicit SkinScope(ravel::gloam::core::SkinAccess* s) { ravel::gloam::core::set_skin(s); }
    ~SkinScope() { ravel::gloam::core::set_skin(nullptr); }
};

} // namespace coretest
