// fuzz-link: gloam_base
// Reads arbitrary bytes as a properties file, saves what loaded and loads that again: the sets
// and properties must come back the same. The files live in a memory folder and are removed at
// the end of the process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/properties.h"
#include "fuzz_input_file.h"

namespace {

using Content = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Content content_of(const ravel::properties::PropertyManager& m)
{
    Content c;
    for (const auto& [name, set] : m.sets())
        for (const auto& p : set->property_list())
            c[name].emplace_back(p->name(), p->value());
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet; // a damaged file is reported: not the fuzzer's business
    const std::string& input = WriteFuzzInput(data, size, ".properties");
    const std::string& output = FuzzInputPath(".saved.properties");
    ravel::properties::PropertyManager first;
    if (!first.load(input)) {
        // Damaged: it was set aside.
        std::error_code ec;
        std::filesystem::remove(input + ".damaged", ec);
        return 0;
    }
    const Content loaded = content_of(first);
    if (!first.save(output))
        return 0;
    ravel::properties::PropertyManager second;
    if (!second.load(output) || content_of(second) != loaded)
        __builtin_trap();
    return 0;
}
