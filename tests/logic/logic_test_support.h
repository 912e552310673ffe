// Helpers shared by the logic tests: in-memory object streams and a configuration fake.
#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/io_stream.h"
#include "logic/config.h"

namespace logic_test {

// Installs fixed configuration values for the life of the object.
class ConfigFake {
public:
    ConfigFake(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values)
    {
        previous_ =
            ravel::gloam::logic::config::set_source([this](const std::string& key) -> std::optional<std::string> {
                const auto it = values_.find(key);
                if (it == values_.end())
                    return std::nullopt;
                return it->second;
            });
    }
    ~ConfigFake() { ravel::gloam::logic::config::set_source(previous_); }
    ConfigFake(const ConfigFake&) = delete;
    ConfigFake& operator=(const ConfigFake&) = delete;

private:
    std::map<std::string, std::string> values_;
    ravel::gloam::logic::config::Source previous_;
};

// Writes with `fn` into a headerless framed stream and returns the bytes.
template <class Fn>
std::string write_bytes(Fn fn)
{
    std::stringbuf buf(std::ios::in | std::ios::out | std::ios::binary);
    ravel::io::OStream os(&buf);
    fn(os);
    EXPECT_TRUE(os.good());
    return buf.str();
}

// Reads the bytes with `fn` from a headerless framed stream.
template <class Fn>
void read_bytes(const std::string& bytes, Fn fn, int exceptions = ravel::io::Stream::default_exceptions)
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    ravel::io::IStream is(&buf);
    is.exceptions(exceptions);
    fn(is);
}

// Little-endian byte builders for hand-made stream contents.
inline std::string u8(unsigned v) { return std::string(1, static_cast<char>(v)); }
inline std::string u32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
inline std::string f32(float v)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
}
inline std::string str(const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())) + s; }

} // namespace logic_test
