// fuzz-link: gloam_wren
// Reads arbitrary bytes as a configuration file and as a property file, writes what was read and
// reads that again: stores whose names are plain words must come back the same, whatever their
// values hold. The files live in a memory folder and are removed at the end of the process.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "wren/config_file.h"
#include "wren/property_manager.h"

namespace {

bool plain(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

// Set names are plain words joined by "/".
bool plain_path(const std::string& path)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        if (!plain(path.substr(start, slash == std::string::npos ? slash : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

void config_round_trip(const std::string& input)
{
    ravel::wren::ConfigFile first;
    if (!first.load(input))
        return;
    for (const auto& [element, list] : first.elements()) {
        if (!plain(element))
            return;
        for (const auto& [name, value] : list)
            if (!plain(name))
                return;
    }
    const std::string& output = FuzzInputPath(".saved.cfg.xml");
    if (!first.save(output))
        return;
    ravel::wren::ConfigFile second;
    if (!second.load(output) || second.damaged())
        __builtin_trap();
    // Every key reads the same; a later attribute of a name that lookups never reach may be gone.
    if (second.elements().size() != first.elements().size())
        __builtin_trap();
    for (const auto& [element, list] : first.elements()) {
        for (const auto& [name, value] : list) {
            const ravel::wren::ConfigAttribute* other = second.find(element + "/@" + name);
            if (!other || other->text() != first.find(element + "/@" + name)->text())
                __builtin_trap();
        }
    }
}

using Content = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Content content_of(const ravel::wren::WrenPropertyManager& m)
{
    Content c;
    for (const auto& [name, set] : m.sets())
        for (const auto& p : set->property_list())
            c[name].emplace_back(p->name(), p->value());
    return c;
}

void properties_round_trip(const std::string& input)
{
    ravel::wren::WrenPropertyManager first;
    if (!first.load(input))
        return;
    const Content loaded = content_of(first);
    for (const auto& [name, list] : loaded) {
        if (!plain_path(name))
            return;
        for (const auto& [property, value] : list)
            if (!plain(property))
                return;
    }
    const std::string& output = FuzzInputPath(".saved.properties.xml");
    if (!first.write(output))
        return;
    ravel::wren::WrenPropertyManager second;
    if (!second.load(output) || content_of(second) != loaded)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet; // damaged files are reported: not the fuzzer's business
    const std::string& input = WriteFuzzInput(data, size, ".xml");
    config_round_trip(input);
    // The store may have set the damaged file aside; the property reader gets the same bytes.
    properties_round_trip(WriteFuzzInput(data, size, ".xml"));
    return 0;
}
