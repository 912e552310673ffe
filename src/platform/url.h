// Opening web addresses in the user's browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::url {

// Whether `address` may be handed to the browser: it starts with "http://" or
// "https://" (scheme in any case), has something after that, and holds no
// blank or control character.
bool is_web_address(std::string_view address);

// Hands a web address to the desktop's opener ("xdg-open", started directly,
// never through a shell; the address is its single argument). False when the
// address is not a web address or the opener could not be started.
bool open(std::string_view address);

// Replaces the program started by open() (tests); "" restores "xdg-open".
// The program is looked up on PATH when it holds no "/".
void set_opener(std::string_view program);

} // namespace platform::url
