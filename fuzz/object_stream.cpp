// fuzz-link: gloam_base
// Reads arbitrary bytes as an object-stream file: header, factory records, counted references,
// shared and weak pointers, strings and lists. Every damaged input must end in the stream's
// failure, never a crash, an overflow, a huge allocation or a leak.
#include "object_stream_classes.h"

#include "base/io_stream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void read_all(const std::string& bytes, int mask)
{
    using namespace fuzz_objects;
    std::vector<ravel::RefsPtr<Node>> roots;
    std::vector<boost::shared_ptr<Node>> owners;
    {
        std::stringbuf buffer(bytes);
        ravel::io::IStream is(&buffer);
        try {
            is.exceptions(mask);
            is.read_header();
            for (int i = 0; i < 8 && is.good(); ++i) {
                ravel::RefsPtr<Node> root;
                ravel::io::read_refs(is, root);
                roots.push_back(root);
                boost::shared_ptr<Node> sp;
                ravel::io::read_shared_ptr(is, sp);
                owners.push_back(sp);
            }
        } catch (const ravel::io::Failure&) {
        } catch (const ravel::Exception&) {
        }
    }
    roots.clear();
    owners.clear();
    collect_nodes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    read_all(bytes, ravel::io::Stream::default_exceptions);
    read_all(bytes, ravel::io::Stream::bad | ravel::io::Stream::fail);
    return 0;
}
