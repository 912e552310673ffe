/*
 * Reads typed configuration values through one process-wide source function, falling back to the
 * caller's default whenever no source is installed, the key is unset or its text does not convert
 * cleanly.
 */
#include "logic/config.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace ravel::gloam::logic::config {

namespace {

Source& current_source()
{
    // Built on first use and empty until set_source installs a function.
    static Source source;
    return source;
}

std::optional<std::string> lookup(const std::string& key)
{
    const Source& source = current_source();
    if (!source)
        return std::nullopt;
    return source(key);
}

} // namespace

Source set_source(Source source) { return std::exchange(current_source(), std::move(source)); }

bool get_bool(const std::string& key, bool def)
{
    const auto text = lookup(key);
    if (!text)
        return def;
    // Only these exact spellings count; "TRUE" or "yes" give the default.
    if (*text == "true" || *text == "1")
        return true;
    if (*text == "false" || *text == "0")
        return false;
    return def;
}

int get_int(const std::string& key, int def)
{
    const auto text = lookup(key);
    if (!text || text->empty())
        return def;
    // strtol sets errno only on failure, so it is cleared first; the range check matters where
    // long is wider than 32 bits.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return def;
    return static_cast<int>(value);
}

float get_float(const std::string& key, float def)
{
    const auto text = lookup(key);
    if (!text || text->empty())
        return def;
    char* end = nullptr;
    const float value = std::strtof(text->c_str(), &end);
    if (*end != '\0')
        return def;
    return value;
}

std::string get_string(const std::string& key, const std::string& def)
{
    const auto text = lookup(key);
    return text ? *text : def;
}

} // namespace ravel::gloam::logic::config
