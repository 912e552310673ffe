#pragma once
// Little-endian integers as bytes, for tests that build the project's binary formats by hand.
#include <cstdint>
#include <string>

namespace testsupport {

// The four bytes of `v`, lowest first.
inline std::string u32le(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

} // namespace testsupport
