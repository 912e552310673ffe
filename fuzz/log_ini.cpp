// fuzz-link: gloam_base
// Reads arbitrary bytes as the log settings file (".log.ini"): a bad line is skipped and
// reported, never a crash; the filters it leaves must answer every question.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every input starts from empty filters.
    ravel::log_settings_registry().clear();
    ravel::global_log_settings() = ravel::LogSettings();
    ravel::default_log_settings() = ravel::LogSettings();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ravel::parse_log_ini(in);
    for (const auto& [name, settings] : ravel::log_settings_registry())
        for (int kind = 0; kind < 3; ++kind)
            (void)ravel::log_enabled(name.c_str(), kind, settings.thresholds[kind]);
    return 0;
}
