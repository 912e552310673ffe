// fuzz-link: gloam_framework
// Splits arbitrary bytes as the program's command line into options and values. Every option
// that comes out must be a non-empty name; the options themselves are recorded, not acted on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_base.h"

namespace {

class RecordingApp : public Wren::WrenAppBase {
public:
    void HandleCommandLineOption(const std::string& name, const std::string& value) override
    {
        options.emplace_back(name, value);
    }
    std::vector<std::pair<std::string, std::string>> options;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RecordingApp* app = new RecordingApp();
    app->options.clear();
    const std::string line(reinterpret_cast<const char*>(data), size);
    app->SplitCommandLine(line);
    std::size_t total = 0;
    for (const auto& [name, value] : app->options) {
        if (name.empty())
            __builtin_trap();
        total += name.size() + value.size();
    }
    if (total > line.size())
        __builtin_trap(); // nothing is made up
    return 0;
}
