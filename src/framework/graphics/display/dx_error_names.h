// Names of DirectDraw, Direct3D and DirectSound result codes, as the DirectX 7
// headers declare them, for the error texts that the display keeps and shows.
// The display reports its own failures with these codes (see dd_interface.h).
#pragma once

#include <cstdint>
#include <string>

namespace Wren {

// The code's name ("DDERR_SURFACELOST"); any other code, success included, as
// lower-case hexadecimal without prefix ("88760001", "0").
std::string GetDirectXErrorName(std::int32_t result);

// The table's names in order, for checks of its completeness.
struct DirectXErrorName {
    std::uint32_t code;
    const char* name;
};
const DirectXErrorName* GetDirectXErrorTable(int& count);

} // namespace Wren
