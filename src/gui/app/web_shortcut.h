// Internet shortcut files ("play.url", "website.url"): the "URL=" line names a web address.
#pragma once

#include <string>

namespace ravel::gloam {

// The address of the file's first "URL=" line (a carriage return cut); empty when the file cannot
// be read or has no such line.
std::string read_web_shortcut(const std::string& path);
// Opens the shortcut's address in the browser when it is a web address; anything else is logged
// and left alone. True when the browser was asked.
bool open_web_shortcut(const std::string& path);

} // namespace ravel::gloam
