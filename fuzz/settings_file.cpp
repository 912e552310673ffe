// fuzz-link: gloam_platform
// Reads arbitrary bytes as the settings file. Whatever the text holds, what it reads as must be
// written and read back to the very same sections, names and values (in memory: no file).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::settings::Store first("");
    first.from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    platform::settings::Store second("");
    second.from_text(first.to_text());
    if (second.sections() != first.sections())
        __builtin_trap();
    return 0;
}
