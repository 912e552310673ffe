// fuzz-link: gloam_framework
// Walks arbitrary bytes as a source file with marked values: sites on every
// line up to the 64th, so every marker that the walk recognises is parsed.
// Whatever comes back, it is an error text or nothing; no value is stored for
// a site that does not exist.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/debug/live_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::int32_t> lines = [] {
        std::vector<std::int32_t> v;
        for (std::int32_t line = 1; line <= 64; ++line)
            v.push_back(line);
        return v;
    }();
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::size_t last = 0;
    bool first = true;
    const std::string error =
        Wren::ParseModValSource(source, "fuzz.cpp", lines, [&](std::size_t site, const Wren::ModValValue&) {
            if (site >= lines.size() || (!first && site <= last))
                __builtin_trap(); // sites are taken once each, in order
            last = site;
            first = false;
        });
    if (!error.empty() && error.rfind("ERROR in fuzz.cpp on line ", 0) != 0)
        __builtin_trap();
    return 0;
}
